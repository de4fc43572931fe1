#include "mainwindow/unfinishedwork.h"

#include "app/tapp.h"
#include "app/toolhandle.h"
#include "mainwindow/typing.h"
#include "tools/selectiontool.h"

namespace {
void pasteDownFloatingPixels() {
  auto *tool = dynamic_cast<SelectionTool *>(
      TApp::instance()->getToolHandle()->getTool(QStringLiteral("Selection")));
  if (tool && tool->getSelection()->isFloating()) tool->confirmSelection();
}
} // namespace

void UnfinishedWork::finish() {
  // A selection dragged when the command came is left floating where it was shown, then put down.
  TApp::instance()->getToolHandle()->requestGestureEnd();
  Typing::end();
  pasteDownFloatingPixels();
}
