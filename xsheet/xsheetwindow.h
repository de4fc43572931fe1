#pragma once

#include <QMainWindow>

class QUndoStack;
class XSheetViewer;

// The exposure-sheet window, with its own undo stack and row of colour swatches: while it is
// shown it is the window the user edits in, and has the tools to itself; the main window gets
// back its tool, its stack and its colour when it closes. Its page viewer shows the current
// exposure-sheet page.
class XSheetWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit XSheetWindow(QWidget *parent);
  ~XSheetWindow() override;

  QUndoStack *getUndoStack() const { return m_undoStack; }
  XSheetViewer *getViewer() const { return m_viewer; }
  // Back to scene 0, page 0, with no drawing shown.
  void reset();

public slots:
  // Page by page within the current scene, or to the first page of the scene before or after.
  void onPreviousSceneTriggered();
  void onNextSceneTriggered();
  void onPreviousPageTriggered();
  void onNextPageTriggered();
  void onPageSwitched();

protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  void stepScene(int step);
  void stepPage(int step);

  QUndoStack *m_undoStack;
  XSheetViewer *m_viewer;
};
