#include "mainwindow/unfinishedwork.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/floatingpixelsonlayer.h"
#include "mainwindow/typing.h"
#include "tools/selectiontool.h"

namespace {
SelectionTool *selectionTool() {
  return dynamic_cast<SelectionTool *>(
      TApp::instance()->getToolHandle()->getTool(QStringLiteral("Selection")));
}

void pasteDownFloatingPixels() {
  SelectionTool *tool = selectionTool();
  if (tool && tool->getSelection()->isFloating()) tool->confirmSelection();
}
} // namespace

void UnfinishedWork::end() {
  // A selection dragged when the command came is left floating where it was shown.
  TApp::instance()->getToolHandle()->requestGestureEnd();
  Typing::end();
}

void UnfinishedWork::finish() {
  end();
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  const bool saved = !handle->isModified();
  pasteDownFloatingPixels();
  if (saved) handle->setModified(false);
}

UnfinishedWork::AsShown::AsShown() {
  end();
  SelectionTool *tool = selectionTool();
  m_pixels = std::make_unique<FloatingPixelsOnLayer>(tool ? tool->getSelection() : nullptr);
}

UnfinishedWork::AsShown::~AsShown() = default;
