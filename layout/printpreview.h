#pragma once

#include <QMainWindow>

class QUndoStack;

// The page-layout window, with its own undo stack: current while the window is shown; closing
// the window makes the main window's stack current again. Until its pages are built it shows an
// empty page area.
class PrintPreview : public QMainWindow {
  Q_OBJECT
public:
  explicit PrintPreview(QWidget *parent);
  ~PrintPreview() override;

  QUndoStack *getUndoStack() const { return m_undoStack; }

protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  QUndoStack *m_undoStack;
};
