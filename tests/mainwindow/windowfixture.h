#pragma once

// Helpers of the tests that edit a storyboard through the main window: a storyboard of given
// scenes on a small canvas with the window's undo stack, index sets written as text, and the
// window closed with every handle let go.

#include "storyboardfixture.h"

#include "app/selectionhandle.h"
#include "commands/panelselection.h"
#include "mainwindow/mainwindow.h"

#include <QStringList>
#include <QUndoStack>

#include <memory>
#include <set>

namespace fixture {

// "1,2" as a set of indices.
inline std::set<int> indexSet(const QString &text) {
  std::set<int> set;
  for (const QString &part : text.split(',', Qt::SkipEmptyParts))
    set.insert(part.toInt());
  return set;
}

// A storyboard on a 320x180 canvas with a scene of the given panel durations per list, current
// in the window: its undo stack current and empty, no current panel, no panel selected.
inline Larkmere::StoryBoard *openStoryBoard(MainWindow *w, const QList<QList<int>> &scenes) {
  TApp *app = TApp::instance();
  auto *sb = new Larkmere::StoryBoard();
  app->getStoryBoardHandle()->setStoryBoard(sb);
  app->getStoryBoardHandle()->setCanvasSize(QSize(320, 180));
  for (const QList<int> &durations : scenes)
    addScene(sb, durations);
  app->setUndoStack(w->getUndoStack());
  app->getPanelHandle()->setPanel(nullptr);
  app->getPanelSelection()->selectNone(false);
  app->getStoryBoardHandle()->notifyStoryBoardChanged();
  w->getUndoStack()->clear();
  return sb;
}

// Makes the panels the current selection, and only them.
inline void selectPanels(const QString &indices) {
  PanelSelection *s = TApp::instance()->getPanelSelection();
  s->selectNone(false);
  TApp::instance()->getSelectionHandle()->setSelection(s);
  for (int i : indexSet(indices))
    s->selectPanel(i, true);
}

inline void closeWindow(std::unique_ptr<MainWindow> &w) {
  w.reset();
  TApp::instance()->getPanelHandle()->setPanel(nullptr);
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
}

} // namespace fixture
