#include "commands/panelcmd.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/panelselection.h"
#include "commands/transitioncmd.h"
#include "commands/undo.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/modelservices.h"
#include "model/storyboard.h"

#include "tsmartobject.h"

#include <QCoreApplication>
#include <QUndoCommand>

#include <algorithm>
#include <set>

namespace {
using Larkmere::Scene;
using Larkmere::StoryBoard;

QString trCmd(const char *text) { return QCoreApplication::translate("PanelCmd", text); }

// Puts a scene into the storyboard; undo takes it out and brings back the panel selection and
// current panel of the moment the record was made.
class UndoCreateScene : public QUndoCommand {
public:
  UndoCreateScene(Scene *scene, int index, StoryBoard *sb)
      : QUndoCommand(trCmd("Add Scene")), m_scene(scene),
        m_index(std::clamp(index, 0, sb->getSceneCount())), m_storyBoard(sb),
        m_selection(TApp::instance()->getPanelSelection()),
        m_selectedIndices(m_selection->getIndices()) {}

  void redo() override {
    m_storyBoard->insertSceneEntry(std::min(m_index, m_storyBoard->getSceneCount()),
                                   m_scene.getPointer());
    m_storyBoard->renumberScenes();
    m_storyBoard->update();
    if (Larkmere::Panel *first = m_scene->getPanel(0)) {
      m_selection->selectNone(false);
      m_selection->selectPanel(first->getGlobalIndex(), true);
      m_selection->makeCurrent();
      TApp::instance()->getPanelHandle()->setPanel(first);
    }
  }

  void undo() override {
    // Taken out by identity: whatever stands at the index, only this scene may go.
    m_storyBoard->removeSceneEntry(m_storyBoard->getSceneIndex(m_scene.getPointer()));
    m_storyBoard->renumberScenes();
    m_storyBoard->update();
    m_selection->selectNone(false);
    m_selection->setIndices(m_selectedIndices);
    m_selection->makeCurrent();
    TApp::instance()->getPanelHandle()->setPanel(
        m_selectedIndices.empty() ? nullptr : m_storyBoard->getPanel(*m_selectedIndices.begin()));
  }

private:
  TSmartPointerT<Scene> m_scene;
  int m_index;
  StoryBoard *m_storyBoard;
  PanelSelection *m_selection;
  std::set<int> m_selectedIndices;
};

class UndoDeleteScene : public QUndoCommand {
public:
  UndoDeleteScene(int index, StoryBoard *sb)
      : QUndoCommand(trCmd("Delete Scene")), m_scene(sb->getScene(index)), m_index(index),
        m_storyBoard(sb) {}

  void redo() override {
    if (m_scene && m_storyBoard->getScene(m_index) == m_scene.getPointer())
      m_storyBoard->removeSceneEntry(m_index);
    m_storyBoard->renumberScenes();
    m_storyBoard->update();
  }

  void undo() override {
    if (m_scene && m_storyBoard->getSceneIndex(m_scene.getPointer()) < 0)
      m_storyBoard->insertSceneEntry(std::min(m_index, m_storyBoard->getSceneCount()),
                                     m_scene.getPointer());
    m_storyBoard->renumberScenes();
    m_storyBoard->update();
  }

private:
  TSmartPointerT<Scene> m_scene;
  int m_index;
  StoryBoard *m_storyBoard;
};

bool isCaptionIndex(const StoryBoard *sb, int index) {
  return index >= 0 && index < sb->getCaptionCount();
}

class UndoMoveCaption : public QUndoCommand {
public:
  UndoMoveCaption(int from, int to, StoryBoard *sb)
      : QUndoCommand(QStringLiteral("Move Caption")), m_from(from), m_to(to), m_storyBoard(sb) {}
  void redo() override { m_storyBoard->moveCaptionTitle(m_from, m_to); }
  void undo() override { m_storyBoard->moveCaptionTitle(m_to, m_from); }

private:
  int m_from;
  int m_to;
  StoryBoard *m_storyBoard;
};

class UndoRenameCaption : public QUndoCommand {
public:
  UndoRenameCaption(StoryBoard *sb, int index, const QString &title)
      : QUndoCommand(QStringLiteral("Rename Caption")), m_storyBoard(sb), m_index(index),
        m_newTitle(title), m_oldTitle(sb->getCaptionTitle(index)) {}
  void redo() override { m_storyBoard->renameCaptionTitle(m_index, m_newTitle); }
  void undo() override { m_storyBoard->renameCaptionTitle(m_index, m_oldTitle); }

private:
  StoryBoard *m_storyBoard;
  int m_index;
  QString m_newTitle;
  QString m_oldTitle;
};
} // namespace

namespace PanelCmd {

Larkmere::Scene *createScene(int index) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb) return nullptr;
  auto *scene = new Scene(false);
  // Holds the scene should the command not take it.
  TSmartPointerT<Scene> keep(scene);
  {
    Undo::MacroGuard macro(trCmd("Add Scene"));
    Undo::push(new UndoCreateScene(scene, index, sb));
    TransitionCmd::deleteInvalidDissolveTransitions();
  }
  return scene;
}

void insertScene(Larkmere::Scene *scene, int index) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb || !scene) return;
  Undo::MacroGuard macro(trCmd("Insert Scene"));
  Undo::push(new UndoCreateScene(scene, index, sb));
  TransitionCmd::deleteInvalidDissolveTransitions();
}

void deleteScene(int index) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  Undo::push(new UndoDeleteScene(index, sb));
}

void moveCaption(int from, int to) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb || !isCaptionIndex(sb, from) || !isCaptionIndex(sb, to)) return;
  Undo::push(new UndoMoveCaption(from, to, sb));
}

void renameCaption(int index, const QString &title) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb || !isCaptionIndex(sb, index)) return;
  Undo::push(new UndoRenameCaption(sb, index, title));
}

} // namespace PanelCmd
