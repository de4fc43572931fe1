#include "commands/panelcmd.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "commands/cameracmd.h"
#include "commands/cameralinks.h"
#include "commands/layercmd.h"
#include "commands/panelselection.h"
#include "commands/scratcheditor.h"
#include "commands/transitioncmd.h"
#include "commands/undo.h"
#include "model/camera.h"
#include "model/caption.h"
#include "model/layer.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/transition.h"

#include "tsmartobject.h"

#include <QCoreApplication>
#include <QUndoCommand>

#include <algorithm>
#include <vector>

namespace {
using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;
using PanelCmd::Position;

QString trCmd(const char *text) { return QCoreApplication::translate("PanelCmd", text); }

PanelSelection *panelSelection() { return TApp::instance()->getPanelSelection(); }
PanelHandle *panelHandle() { return TApp::instance()->getPanelHandle(); }

Panel *panelAt(const StoryBoard *sb, const Position &pos) {
  Scene *scene = sb->getScene(pos.first);
  return scene ? scene->getPanel(pos.second) : nullptr;
}

Position positionOf(const StoryBoard *sb, Panel *panel) {
  Scene *scene = panel->getScene();
  return {sb->getSceneIndex(scene), scene ? scene->getPanelIndex(panel) : -1};
}

// Whether a panel may be put at the position: an index from 0 to the scene's panel count.
bool isInsertPlace(const StoryBoard *sb, const Position &pos) {
  const Scene *scene = sb->getScene(pos.first);
  return scene && pos.second >= 0 && pos.second <= scene->getPanelCount();
}

// --- Panels

// The new panel selected alone, made the current selection and the current panel.
void selectAlone(PanelSelection *selection, Panel *panel) {
  selection->selectNone(false);
  selection->select({panel}, true);
  selection->makeCurrent();
  panelHandle()->setPanel(panel);
}

// Puts a panel into a scene at a position and takes it out again: creating a panel has put as
// its redo, deleting one has take. Who is current after a panel left is the step's to say
// (StepPlaces), not this record's.
class UndoPanelEntry : public QUndoCommand {
public:
  UndoPanelEntry(const QString &text, StoryBoard *sb, const Position &pos, Panel *panel, bool add)
      : QUndoCommand(text), m_storyBoard(sb), m_pos(pos), m_panel(panel), m_add(add) {}
  void redo() override { m_add ? put() : take(); }
  void undo() override { m_add ? take() : put(); }

protected:
  void put() {
    Scene *scene = m_storyBoard->getScene(m_pos.first);
    if (scene && !m_panel->getScene()) scene->insertPanel(m_panel.getPointer(), m_pos.second);
    m_storyBoard->update();
  }
  // By identity: whatever else stands at the position stays.
  void take() {
    if (Scene *scene = m_panel->getScene()) scene->removePanel(m_panel.getPointer());
    m_storyBoard->update();
  }

  StoryBoard *m_storyBoard;
  Position m_pos;
  TSmartPointerT<Panel> m_panel;
  bool m_add;
};

// Adds a panel that then is the selection and the current panel. The panels selected and the
// panel current before come back with the step's Undo (StepPlaces).
class UndoInsertPanel : public UndoPanelEntry {
public:
  UndoInsertPanel(StoryBoard *sb, const Position &pos, Panel *panel)
      : UndoPanelEntry(trCmd("Add Panel"), sb, pos, panel, true) {}

  void redo() override {
    put();
    selectAlone(panelSelection(), m_panel.getPointer());
  }

  void undo() override {
    take();
    panelSelection()->makeCurrent();
  }
};

// Moves a panel from a position to an index of the destination scene and back.
class UndoMovePanel : public QUndoCommand {
public:
  UndoMovePanel(StoryBoard *sb, const Position &from, const Position &to, Panel *panel)
      : QUndoCommand(trCmd("Move Panel")), m_from(from), m_to(to), m_storyBoard(sb), m_panel(panel),
        m_fromScene(sb->getScene(from.first)), m_toScene(sb->getScene(to.first)) {}

  void redo() override { move(m_fromScene.getPointer(), m_toScene.getPointer(), m_to.second); }
  void undo() override { move(m_toScene.getPointer(), m_fromScene.getPointer(), m_from.second); }

private:
  void move(Scene *from, Scene *to, int index) {
    from->removePanel(m_panel.getPointer());
    to->insertPanel(m_panel.getPointer(), index);
    m_storyBoard->update();
  }

  Position m_from;
  Position m_to; // the index the panel gets in the destination scene
  StoryBoard *m_storyBoard;
  TSmartPointerT<Panel> m_panel;
  TSmartPointerT<Scene> m_fromScene;
  TSmartPointerT<Scene> m_toScene;
};

class UndoSetTime : public QUndoCommand {
public:
  UndoSetTime(Panel *panel, int frames)
      : QUndoCommand(trCmd("Set Panel Duration")), m_panel(panel), m_oldTime(panel->getTime()),
        m_newTime(frames) {}
  void redo() override { m_panel->setTime(m_newTime); }
  void undo() override { m_panel->setTime(m_oldTime); }

private:
  TSmartPointerT<Panel> m_panel;
  int m_oldTime;
  int m_newTime;
};

// Caption texts of panels replaced; undo puts the earlier texts back.
class UndoSetCaptions : public QUndoCommand {
public:
  struct Entry {
    TSmartPointerT<Panel> panel;
    int index;
    QString before;
    QString after;
  };
  UndoSetCaptions(const QString &text, std::vector<Entry> entries)
      : QUndoCommand(text), m_entries(std::move(entries)) {}
  void redo() override {
    for (const Entry &e : m_entries)
      e.panel->setTextCaption(e.index, e.after);
  }
  void undo() override {
    for (auto e = m_entries.rbegin(); e != m_entries.rend(); ++e)
      e->panel->setTextCaption(e->index, e->before);
  }

private:
  std::vector<Entry> m_entries;
};

// After panels changed places: dissolves, wipes and camera links hold only between neighbours.
void checkNeighbours(const StoryBoard *sb) {
  TransitionCmd::deleteInvalidDissolveTransitions();
  CameraLinks::unlinkSeparated(sb);
}

void deleteTwoPanelTransition(Transition *transition) {
  if (transition && transition->isTwoPanel()) TransitionCmd::deleteTransition(transition);
}

// The index in the destination scene a move puts the panel at: in front of the panel that stands
// at the destination before the move. -1 when there is no such panel or place, or when the panel
// would stay where it is.
int moveTarget(const StoryBoard *sb, const Position &from, const Position &to) {
  const Scene *toScene = sb->getScene(to.first);
  if (!panelAt(sb, from) || !toScene || from == to) return -1;
  const bool sameScene = from.first == to.first;
  const int index = sameScene && from.second < to.second ? to.second - 1 : to.second;
  if (index < 0 || index > toScene->getPanelCount() - (sameScene ? 1 : 0)) return -1;
  return sameScene && index == from.second ? -1 : index;
}

// Whether moving the panels one by one into the scene, from the index on, moves any of them.
bool movesAny(const StoryBoard *sb, const QList<Panel *> &panels, int toScene, int index) {
  for (Panel *panel : panels) {
    const Position from = positionOf(sb, panel);
    if (moveTarget(sb, from, {toScene, index}) >= 0) return true;
    if (!(from.first == toScene && from.second < index)) ++index;
  }
  return false;
}

// The global index a panel gets from a move to (scene, index) in the destination scene.
int globalIndexAfterMove(const StoryBoard *sb, const Position &from, int toScene, int index) {
  int global = index;
  for (int s = 0; s < toScene; ++s)
    global += sb->getScene(s)->getPanelCount() - (s == from.first ? 1 : 0);
  return global;
}

// Pushes the move of the panel at `from` to the place `to` of the destination scene (a place
// moveTarget gives). A panel that gets other neighbours never keeps its camera links, whatever
// the caller asked.
void pushMove(StoryBoard *sb, const Position &from, const Position &to, bool unlinkCameras) {
  Panel *panel = panelAt(sb, from);
  if (unlinkCameras ||
      globalIndexAfterMove(sb, from, to.first, to.second) != panel->getGlobalIndex())
    CameraLinks::unlinkRun(sb, panel, panel);
  Undo::push(new UndoMovePanel(sb, from, to, panel));
}

// --- Panel durations

// A camera or layer timing longer than the duration is cleared; the record takes the values
// from before.
template <class T>
void clearTiming(Sketch *sketch, T *object, void (*record)(Sketch *, T *, int, int, int, int)) {
  const MotionTiming old = object->motionTiming();
  object->startOffset = object->endOffset = object->easeIn = object->easeOut = 0;
  record(sketch, object, old.startOffset, old.endOffset, old.easeIn, old.easeOut);
}

void fitTimings(Sketch *sketch, int duration) {
  if (!sketch) return;
  Camera *camera = sketch->getCamera();
  if (camera && duration < camera->startOffset + camera->endOffset)
    clearTiming(sketch, camera, &CameraCmd::setCameraParams);
  for (int i = 1; i < sketch->getLayerCount(); ++i) {
    Layer *layer = sketch->getLayer(i);
    if (layer->hasAnimation() && layer->startOffset + layer->endOffset > duration)
      clearTiming(sketch, layer, &PanelCmd::setLayerParams);
  }
}

// The frames of a transition inside the panel: a fade's duration, or the part of a dissolve or
// wipe on this side (its end duration in the start slot, its start duration in the end slot).
int partIn(const Transition *t, bool startSlot) {
  if (!t) return 0;
  if (!t->isTwoPanel()) return t->getDuration();
  return startSlot ? t->getEndDuration() : t->getStartDuration();
}

// Shortens the transition to at most the frames given; below one frame it is deleted.
void fitTransition(Transition *t, bool startSlot, int frames) {
  const int old = partIn(t, startSlot);
  if (!t || old <= frames) return;
  if (frames < 1) {
    TransitionCmd::deleteTransition(t);
    return;
  }
  // The recorders take the change already made back before recording it.
  if (!t->isTwoPanel()) {
    t->setDuration(frames);
    TransitionCmd::changeTransitionDuration(t, frames - old);
  } else if (startSlot) {
    t->setEndDuration(frames);
    TransitionCmd::changeDissolveDuration(t, frames - old, false);
  } else {
    t->setStartDuration(frames);
    TransitionCmd::changeDissolveDuration(t, frames - old, true);
  }
}

void fitTransitions(Panel *panel, int duration) {
  Transition *start = panel->getStartTransition();
  Transition *end = panel->getEndTransition();
  fitTransition(start, true, duration - partIn(end, false));
  // A start transition deleted just now still counts with the part it had.
  fitTransition(end, false, duration - partIn(start, true));
}

// --- Caption texts

QString captionText(const Panel *panel, int index) {
  const Caption *caption = panel->getCaption(index);
  return caption ? caption->getText() : QString();
}

// The panels at the indices in ascending order, every panel for an empty set.
QList<Panel *> panelsOf(const StoryBoard *sb, const std::set<int> &indices) {
  QList<Panel *> panels;
  if (indices.empty()) {
    for (int i = 0; i < sb->getPanelCount(); ++i)
      panels << sb->getPanel(i);
  }
  for (int index : indices) {
    if (Panel *panel = sb->getPanel(index)) panels << panel;
  }
  return panels;
}

// Each caption of the target becomes the captions of the panels at that index, in order, each
// followed by a line break.
std::vector<UndoSetCaptions::Entry> mergedCaptions(const StoryBoard *sb, Panel *target,
                                                   const QList<Panel *> &panels) {
  ScratchEditor editor;
  std::vector<UndoSetCaptions::Entry> entries;
  for (int i = 0; i < sb->getCaptionCount(); ++i) {
    QString merged;
    for (const Panel *panel : panels)
      merged = editor.append(merged, captionText(panel, i));
    entries.push_back({target, i, captionText(target, i), merged});
  }
  return entries;
}

// --- Scenes

// Puts a scene into the storyboard; its first panel, if it has one, then is the selection and the
// current panel. The panels selected and the panel current before come back with the step's Undo
// (StepPlaces).
class UndoCreateScene : public QUndoCommand {
public:
  UndoCreateScene(Scene *scene, int index, StoryBoard *sb)
      : QUndoCommand(trCmd("Add Scene")), m_scene(scene),
        m_index(std::clamp(index, 0, sb->getSceneCount())), m_storyBoard(sb) {}

  void redo() override {
    m_storyBoard->insertSceneEntry(std::min(m_index, m_storyBoard->getSceneCount()),
                                   m_scene.getPointer());
    m_storyBoard->renumberScenes();
    m_storyBoard->update();
    if (Panel *first = m_scene->getPanel(0)) selectAlone(panelSelection(), first);
  }

  void undo() override {
    // Taken out by identity: whatever stands at the index, only this scene may go.
    m_storyBoard->removeSceneEntry(m_storyBoard->getSceneIndex(m_scene.getPointer()));
    m_storyBoard->renumberScenes();
    m_storyBoard->update();
    if (m_scene->getPanel(0)) panelSelection()->makeCurrent();
  }

private:
  TSmartPointerT<Scene> m_scene;
  int m_index;
  StoryBoard *m_storyBoard;
};

// Made only for an index that names a scene.
class UndoDeleteScene : public QUndoCommand {
public:
  UndoDeleteScene(int index, StoryBoard *sb)
      : QUndoCommand(trCmd("Delete Scene")), m_scene(sb->getScene(index)), m_index(index),
        m_storyBoard(sb) {}

  void redo() override {
    if (m_storyBoard->getScene(m_index) == m_scene.getPointer())
      m_storyBoard->removeSceneEntry(m_index);
    m_storyBoard->renumberScenes();
    m_storyBoard->update();
  }

  void undo() override {
    if (m_storyBoard->getSceneIndex(m_scene.getPointer()) < 0)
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

bool isCaptionIndex(const StoryBoard *sb, int index) {
  return index >= 0 && index < sb->getCaptionCount();
}

// Groups of the panels to move into new scenes: each entry is a panel and whether it starts a
// new group (another scene than the previous entry's panel, or not its global successor).
std::vector<std::pair<Panel *, bool>> groupsOf(const StoryBoard *sb, const std::set<int> &indices) {
  std::vector<std::pair<Panel *, bool>> entries;
  Panel *previous = nullptr;
  for (int index : indices) {
    Panel *panel = sb->getPanel(index);
    if (!panel) continue;
    const bool starts = previous && (panel->getScene() != previous->getScene() ||
                                     index != previous->getGlobalIndex() + 1);
    entries.emplace_back(panel, starts);
    previous = panel;
  }
  return entries;
}

// The new scene the first group of panels moved in front of the panel at a global index goes to.
Scene *sceneInFrontOf(const StoryBoard *sb, int globalIndex) {
  Panel *panel = sb->getPanel(globalIndex);
  if (!panel) return PanelCmd::createEmptyScene(sb->getSceneCount());
  const Position pos = positionOf(sb, panel);
  if (pos.second == 0) return PanelCmd::createEmptyScene(pos.first);
  PanelCmd::splitScene(pos);
  return PanelCmd::createEmptyScene(pos.first + 1);
}

// The panels of the run from global index first to last, all in one scene, given a scene of
// their own.
void separateRun(const StoryBoard *sb, int first, int last) {
  Panel *firstPanel = sb->getPanel(first);
  Panel *lastPanel = sb->getPanel(last);
  const Position lastPos = positionOf(sb, lastPanel);
  if (lastPos.second + 1 < lastPanel->getScene()->getPanelCount())
    PanelCmd::splitScene({lastPos.first, lastPos.second + 1});
  const Position firstPos = positionOf(sb, firstPanel);
  if (firstPos.second > 0) PanelCmd::splitScene(firstPos);
}
} // namespace

namespace PanelCmd {

Larkmere::Panel *createPanel(const Position &pos) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb || !isInsertPlace(sb, pos)) return nullptr;
  TSmartPointerT<Panel> panel(new Panel(nullptr, true));
  Undo::MacroGuard macro(trCmd("Create Panel"));
  Undo::push(new UndoPanelEntry(trCmd("Create Panel"), sb, pos, panel.getPointer(), true));
  checkNeighbours(sb);
  return panel.getPointer();
}

void insertPanel(const Position &pos, Larkmere::Panel *panel) {
  // Held from the start, so that a new panel refused here is freed, not lost.
  TSmartPointerT<Panel> keep(panel);
  StoryBoard *sb = currentStoryBoard();
  if (!sb || !panel || panel->getScene() || !isInsertPlace(sb, pos)) return;
  Undo::MacroGuard macro(trCmd("Add Panel"));
  CameraLinks::unlinkArriving(panel, panel);
  Undo::push(new UndoInsertPanel(sb, pos, panel));
  checkNeighbours(sb);
}

void deletePanel(const Position &pos) {
  StoryBoard *sb = currentStoryBoard();
  Panel *panel = sb ? panelAt(sb, pos) : nullptr;
  if (!panel) return;
  Undo::MacroGuard macro(trCmd("Delete Panel"));
  // Fades stay on the panel and come back with it.
  deleteTwoPanelTransition(panel->getStartTransition());
  deleteTwoPanelTransition(panel->getEndTransition());
  CameraLinks::unlinkRun(sb, panel, panel);
  Undo::push(new UndoPanelEntry(trCmd("Delete Panel"), sb, pos, panel, false));
}

void movePanel(const Position &from, const Position &to, bool unlinkCameras) {
  StoryBoard *sb = currentStoryBoard();
  const int index = sb ? moveTarget(sb, from, to) : -1;
  if (index < 0) return;
  Undo::MacroGuard macro(trCmd("Move Panel"));
  pushMove(sb, from, {to.first, index}, unlinkCameras);
  checkNeighbours(sb);
}

void setTime(Larkmere::Panel *panel, int frames) {
  const int duration = std::max(1, frames);
  if (!panel || duration == panel->getTime()) return;
  Undo::MacroGuard macro(trCmd("Set Panel Time"));
  Undo::push(new UndoSetTime(panel, duration));
  fitTimings(panel->getSketch(), duration);
  fitTransitions(panel, duration);
}

Larkmere::Scene *createScene(int index) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb) return nullptr;
  TSmartPointerT<Scene> scene(new Scene(false));
  Undo::MacroGuard macro(trCmd("Add Scene"));
  Undo::push(new UndoCreateScene(scene.getPointer(), index, sb));
  checkNeighbours(sb);
  return scene.getPointer();
}

Larkmere::Scene *createEmptyScene(int index) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb) return nullptr;
  TSmartPointerT<Scene> scene(new Scene(true));
  Undo::push(new UndoCreateScene(scene.getPointer(), index, sb));
  return scene.getPointer();
}

void insertScene(Larkmere::Scene *scene, int index) {
  // Held from the start, so that a new scene refused here is freed, not lost.
  TSmartPointerT<Scene> keep(scene);
  StoryBoard *sb = currentStoryBoard();
  if (!sb || !scene || sb->getSceneIndex(scene) >= 0) return;
  Undo::MacroGuard macro(trCmd("Insert Scene"));
  if (scene->getPanelCount() > 0)
    CameraLinks::unlinkArriving(scene->getPanel(0), scene->getPanel(scene->getPanelCount() - 1));
  Undo::push(new UndoCreateScene(scene, index, sb));
  checkNeighbours(sb);
}

void deleteScene(int index) {
  StoryBoard *sb = currentStoryBoard();
  Scene *scene = sb ? sb->getScene(index) : nullptr;
  if (!scene) return;
  if (scene->getPanelCount() == 0) {
    Undo::push(new UndoDeleteScene(index, sb));
    return;
  }
  // Its panels leave together: what joins them to the panels around the scene goes first.
  Undo::MacroGuard macro(trCmd("Delete Scene"));
  Panel *first = scene->getPanel(0);
  Panel *last = scene->getPanel(scene->getPanelCount() - 1);
  deleteTwoPanelTransition(first->getStartTransition());
  deleteTwoPanelTransition(last->getEndTransition());
  CameraLinks::unlinkRun(sb, first, last);
  Undo::push(new UndoDeleteScene(index, sb));
}

void deleteEmptyScenes() {
  StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  for (int i = sb->getSceneCount() - 1; i >= 0; --i) {
    if (sb->getScene(i)->getPanelCount() == 0) deleteScene(i);
  }
}

int deletePanels(const std::set<int> &panels) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb || panels.empty()) return -1;
  Undo::MacroGuard macro(trCmd("Delete Panel"));
  int last = -1;
  // From the highest index, so the lower ones stay valid.
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
    last = *it;
    Panel *panel = sb->getPanel(*it);
    if (!panel) continue;
    Scene *scene = panel->getScene();
    deletePanel(positionOf(sb, panel));
    if (scene->getPanelCount() == 0) deleteScene(sb->getSceneIndex(scene));
  }
  return last;
}

void movePanels(const std::set<int> &panels, Larkmere::Scene *scene, int index) {
  StoryBoard *sb = currentStoryBoard();
  const int toScene = sb && scene ? sb->getSceneIndex(scene) : -1;
  if (panels.empty() || toScene < 0) return;
  const QList<Panel *> moving = panelsOf(sb, panels);
  // Panels dropped where they stand leave no empty step behind.
  if (!movesAny(sb, moving, toScene, index)) return;
  Undo::MacroGuard macro(trCmd("Move Panel"));
  for (Panel *panel : moving) {
    const Position from = positionOf(sb, panel);
    movePanel(from, {toScene, index}, true);
    // Taken from in front of the place, the panel left a gap the place moved back into.
    if (!(from.first == toScene && from.second < index)) ++index;
  }
  deleteEmptyScenes();
}

void movePanels(const std::set<int> &panels, int globalIndex) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb || panels.empty()) return;
  const auto groups = groupsOf(sb, panels);
  if (groups.empty()) return;
  TSmartPointerT<Panel> current(panelHandle()->getPanel());
  Undo::MacroGuard macro(trCmd("Move Panel"));
  Position to{sb->getSceneIndex(sceneInFrontOf(sb, globalIndex)), 0};
  for (const auto &[panel, startsGroup] : groups) {
    if (startsGroup) {
      createEmptyScene(++to.first);
      to.second = 0;
    }
    movePanel(positionOf(sb, panel), to, true);
    ++to.second;
  }
  deleteEmptyScenes();
  panelHandle()->setPanel(current.getPointer());
}

void splitScene(const Position &pos) {
  StoryBoard *sb = currentStoryBoard();
  Scene *scene = sb ? sb->getScene(pos.first) : nullptr;
  if (!scene || pos.second < 0 || pos.second > scene->getPanelCount()) return;
  Undo::MacroGuard macro(trCmd("Split Scene"));
  const int newScene = sb->getSceneIndex(createEmptyScene(pos.first + 1));
  // From the back, each to the front of the new scene: the order and the neighbours stay, so
  // what joins neighbours is checked once, not after each of the panels.
  for (int i = scene->getPanelCount() - 1; i >= pos.second; --i) {
    Undo::MacroGuard move(trCmd("Move Panel"));
    pushMove(sb, {pos.first, i}, {newScene, 0}, false);
  }
  checkNeighbours(sb);
}

void separatePanels(const std::set<int> &panels) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb || panels.empty()) return;
  Undo::MacroGuard macro(trCmd("Separate Panels"));
  // Runs of consecutive indices within one scene, from the highest down: splits keep the global
  // order, so the lower runs' indices stay valid.
  for (auto it = panels.rbegin(); it != panels.rend();) {
    const int last = *it;
    int first = last;
    const Panel *lastPanel = sb->getPanel(last);
    for (++it; it != panels.rend() && *it == first - 1; ++it) {
      const Panel *panel = sb->getPanel(*it);
      if (!panel || !lastPanel || panel->getScene() != lastPanel->getScene()) break;
      first = *it;
    }
    if (lastPanel && sb->getPanel(first)) separateRun(sb, first, last);
  }
  // Part of the step, so that its Undo and Redo give back who is selected and current.
  panelSelection()->setIndices(panels);
  panelHandle()->setPanel(sb->getPanel(*panels.begin()));
}

void joinPanels(const std::set<int> &panels) {
  StoryBoard *sb = currentStoryBoard();
  Panel *first = sb && !panels.empty() ? sb->getPanel(*panels.begin()) : nullptr;
  if (!first) return;
  Scene *scene = first->getScene();
  const int a = scene->getPanelIndex(first);
  const bool wasLast = scene->isLastPanel(first);
  QList<Panel *> others = panelsOf(sb, panels);
  others.removeOne(first);

  Undo::MacroGuard macro(trCmd("Join Panels"));
  Position to{sb->getSceneIndex(scene), a + 1};
  for (Panel *panel : others) {
    movePanel(positionOf(sb, panel), to, true);
    to = {sb->getSceneIndex(scene), to.second + 1};
  }
  deleteEmptyScenes();
  if (!wasLast) splitScene({sb->getSceneIndex(scene), to.second});
  if (a != 0) {
    splitScene({sb->getSceneIndex(scene), a});
    deleteEmptyScenes();
  } else if (!wasLast) {
    deleteEmptyScenes();
  }
  sb->renumberScenes();
}

void splitPanel(Larkmere::Panel *panel, int captionIndex, int position) {
  StoryBoard *sb = currentStoryBoard();
  const Position pos = sb && panel ? positionOf(sb, panel) : Position{-1, -1};
  if (pos.first < 0) return;
  Undo::MacroGuard macro(trCmd("Split Panel"));
  Panel *copy = createPanel({pos.first, pos.second + 1});
  if (!copy) return;
  // The copy is new: it takes the panel's sketch, notes and captions without records.
  if (Sketch *sketch = panel->getSketch()) copy->setSketch(sketch->clone(copy));
  copy->setNote1(panel->getNote1());
  copy->setNote2(panel->getNote2());
  for (int i = 0; i < panel->getCaptionCount(); ++i)
    copy->setTextCaption(i, captionText(panel, i));
  const QString text = captionText(panel, captionIndex);
  ScratchEditor editor;
  const QString head = editor.subHtmlText(text, position, false);
  const QString tail = editor.subHtmlText(text, position, true);
  Undo::push(new UndoSetCaptions(
      trCmd("Split Panel"), {{panel, captionIndex, text, head}, {copy, captionIndex, text, tail}}));
}

void mergePanels(Larkmere::Panel *target, const std::set<int> &panels) {
  StoryBoard *sb = currentStoryBoard();
  const QList<Panel *> merged =
      sb && target && !panels.empty() ? panelsOf(sb, panels) : QList<Panel *>();
  if (merged.isEmpty()) return;
  int frames = 0;
  for (const Panel *panel : merged)
    frames += panel->getTime();
  Undo::MacroGuard macro(trCmd("Merge Panels"));
  // While every merged panel is still there; undo runs after their deletions are undone.
  Undo::push(new UndoSetCaptions(trCmd("Merge Panels"), mergedCaptions(sb, target, merged)));
  setTime(target, frames);
  for (auto it = merged.rbegin(); it != merged.rend(); ++it) {
    if (*it == target) continue;
    Scene *scene = (*it)->getScene();
    deletePanel(positionOf(sb, *it));
    if (scene->getPanelCount() == 0) deleteScene(sb->getSceneIndex(scene));
  }
  // What the merge made is what the user goes on with; the step's Undo gives back the panels
  // selected before.
  if (sb->containsPanel(target)) selectAlone(panelSelection(), target);
}

void moveCaption(int from, int to) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb || !isCaptionIndex(sb, from) || !isCaptionIndex(sb, to)) return;
  Undo::push(new UndoMoveCaption(from, to, sb));
}

// A title left as it was (also one typed back to it) is no step of the storyboard's.
void renameCaption(int index, const QString &title) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb || !isCaptionIndex(sb, index) || sb->getCaptionTitle(index) == title) return;
  Undo::push(new UndoRenameCaption(sb, index, title));
}

void mergeCaptionCharFormat(const QTextCharFormat &charFormat, const QTextBlockFormat &blockFormat,
                            const std::set<int> &panels, bool mergeBlock) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  ScratchEditor editor;
  std::vector<UndoSetCaptions::Entry> entries;
  for (Panel *panel : panelsOf(sb, panels)) {
    for (int i = 0; i < sb->getCaptionCount(); ++i) {
      const QString text = captionText(panel, i);
      entries.push_back(
          {panel, i, text, editor.mergeFormats(text, charFormat, blockFormat, mergeBlock)});
    }
  }
  if (!entries.empty())
    Undo::push(new UndoSetCaptions(trCmd("Set Captions Style"), std::move(entries)));
}

} // namespace PanelCmd
