#pragma once

#include <QColor>
#include <QMainWindow>

class QUndoStack;

// The exposure-sheet window, with its own undo stack: current while the window is shown; closing
// the window makes the main window's stack current again. While shown it has the tools to
// itself: the main window stops following tool switches, and gets back the tool and the colour
// it had when the window closes. Until its page viewer is built it shows an empty page area.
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
  QString m_mainToolName;
  QColor m_mainColor;
};
