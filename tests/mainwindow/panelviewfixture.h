#pragma once
// A storyboard of named panels on the application's handles, for the panel view and frame tests.

#include "commands/structuretext.h"

#include "app/selectionhandle.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "storyboardfixture.h"

#include <QStringList>

namespace fixture {

// Every push, undo and redo announces a storyboard change, as the main window has it.
inline void announceStackChanges(QUndoStack *stack) {
  QObject::connect(stack, &QUndoStack::indexChanged, TApp::instance()->getStoryBoardHandle(),
                   &StoryBoardHandle::notifyStoryBoardChanged);
}

// The panels' names in global order, scenes ignored.
inline QString order(const Larkmere::StoryBoard *sb) {
  QStringList names;
  for (int i = 0; i < sb->getPanelCount(); ++i)
    names << structure::name(sb->getPanel(i));
  return names.join(QString());
}

// Makes the panel named current (none for "-") and selects the indices.
inline void selectPanels(const Larkmere::StoryBoard *sb, const QString &current,
                         const std::set<int> &indices) {
  TApp *app = TApp::instance();
  app->getPanelHandle()->setPanel(structure::panel(sb, current));
  app->getPanelSelection()->setIndices(indices);
  app->getPanelSelection()->makeCurrent();
}

// The names of the panels shown by the views, '-' for an empty view.
template <class Views> QString shown(const Views &views) {
  QString out;
  for (const auto *view : views)
    out += structure::name(view->getPanel());
  return out;
}

} // namespace fixture
