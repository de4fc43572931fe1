#include "mainwindow/unfinishedwork.h"

#include "app/tapp.h"
#include "app/toolhandle.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/typing.h"
#include "model/sketch.h"
#include "tools/selectiontool.h"
#include "xsheet/xsheetwindow.h"

namespace {
// The history of the window that shows the sketch: the exposure sheet's for a page drawing, the
// main window's for a panel's.
QUndoStack *historyOf(const Sketch *sketch) {
  MainWindow *main = MainWindow::current();
  if (!main || !sketch) return nullptr;
  XSheetWindow *sheets = main->getXSheetWindow();
  return sketch->isXSheetSketch() && sheets ? sheets->getUndoStack() : main->getUndoStack();
}

void pasteDownFloatingPixels() {
  TApp *app = TApp::instance();
  auto *tool =
      dynamic_cast<SelectionTool *>(app->getToolHandle()->getTool(QStringLiteral("Selection")));
  if (!tool || !tool->getSelection()->isFloating()) return;
  QUndoStack *workedIn = app->undoStack();
  if (QUndoStack *history = historyOf(tool->getSelection()->getCurrentSketch()))
    app->setUndoStack(history);
  tool->confirmSelection();
  app->setUndoStack(workedIn);
}
} // namespace

void UnfinishedWork::finish() {
  // A selection dragged when the command came is left floating where it was shown, then put down.
  TApp::instance()->getToolHandle()->requestGestureEnd();
  Typing::end();
  pasteDownFloatingPixels();
}
