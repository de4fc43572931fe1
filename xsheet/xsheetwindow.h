#pragma once

#include <QMainWindow>

class QUndoStack;

// The exposure-sheet window, with its own undo stack and row of colour swatches: while it is
// shown it is the window the user edits in, and has the tools to itself; the main window gets
// back its tool, its stack and its colour when it closes. Until its page viewer is built it
// shows an empty page area.
class XSheetWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit XSheetWindow(QWidget *parent);

  QUndoStack *getUndoStack() const { return m_undoStack; }
  // Back to scene 0, page 0, with no drawing shown.
  void reset();

protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  QUndoStack *m_undoStack;
};
