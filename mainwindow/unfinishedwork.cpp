/*
 * Settles what is still under way in a fixed order: the gesture, then the typing, then the
 * floating pixels, since a released drag may itself leave pixels floating. Both finish() and
 * AsShown start with end() for that reason.
 */
#include "mainwindow/unfinishedwork.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/floatingpixelsonlayer.h"
#include "mainwindow/typing.h"
#include "tools/selectiontool.h"

namespace {
// Each window's Selection tool.
QList<SelectionTool *> selectionTools() {
  QList<SelectionTool *> found;
  for (TTool *tool : TApp::instance()->getToolHandle()->getToolsTable())
    if (auto *selection = dynamic_cast<SelectionTool *>(tool)) found.append(selection);
  return found;
}

void pasteDownFloatingPixels() {
  for (SelectionTool *tool : selectionTools())
    if (tool->getSelection()->isFloating()) tool->confirmSelection();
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
  // Read after end() and before the paste: a finished stroke or typed text still counts as a
  // change, the paste alone does not.
  const bool saved = !handle->isModified();
  pasteDownFloatingPixels();
  if (saved) handle->setModified(false);
}

UnfinishedWork::AsShown::AsShown() {
  end();
  for (SelectionTool *tool : selectionTools())
    m_pixels.push_back(std::make_unique<FloatingPixelsOnLayer>(tool->getSelection()));
}

// Defined here, where FloatingPixelsOnLayer is a complete type, as the unique_ptr elements need
// for deletion.
UnfinishedWork::AsShown::~AsShown() = default;
