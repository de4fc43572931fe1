// A few hundred seeded random edits with the structure commands, the layer, audio-track, clip,
// transition and object commands, and the Delete, Cut, Copy and Paste of every selection, among
// clicks that select panels, layers, clips, a transition or objects (or turn to another panel),
// some undone and redone on the way; after each one the storyboard must be consistent and its
// current panel in it. Every selection is checked by who it holds, not where they stand, through
// what it reports at each index: a command keeps what the user selected that stays (wherever it
// now stands: clips put in before the selected one, a track moved or removed, a clip dragged),
// unless it selects its own (a new panel, the merged one, the follower of a delete, what was
// pasted, the separated ones) or empties it. Each Undo and Redo gives back the storyboard its
// step found or left, object for object, and the place of the user: the current panel and what
// every selection held when the step found or left it, when the step moved the user, else where
// the user was (or, when that panel leaves with the step, the panel at its place, else the one
// before it; and what was selected but what left). Undoing everything gives back the first
// storyboard, and redoing everything the last one.

#include "testmain.h"

#include "structuretext.h"

#include "soundfixture.h"

#include "app/clipboard.h"
#include "app/selectionhandle.h"
#include "app/toolhandle.h"
#include "commands/groupdata.h"
#include "commands/layercmd.h"
#include "commands/layerselection.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "commands/soundcmd.h"
#include "commands/soundselection.h"
#include "commands/transitioncmd.h"
#include "commands/transitionselection.h"
#include "commands/undo.h"
#include "commands/vectorobjectdata.h"
#include "commands/vectorobjectselection.h"
#include "model/arrow.h"
#include "model/audiotrack.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"

#include <QRandomGenerator>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QUndoCommand>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <map>
#include <set>

using namespace structure;

namespace {
// Links the cameras of the panels at global index i and i + 1, as the camera tool would; undo
// unlinks them. Only for two panels without links on those sides.
class UndoTestLink : public QUndoCommand {
public:
  UndoTestLink(Panel *a, Panel *b) : m_a(a->getSketch()), m_b(b->getSketch()) {}
  void redo() override { set(true); }
  void undo() override { set(false); }

private:
  void set(bool on) {
    m_a->getCamera()->endCameraLinked = on;
    m_b->getCamera()->startCameraLinked = on;
  }
  TSmartPointerT<Sketch> m_a, m_b;
};

// Puts a transition into empty slots; undo empties them again.
class UndoTestTransition : public QUndoCommand {
public:
  UndoTestTransition(Transition *t, Panel *start, Panel *end)
      : m_t(t), m_start(start), m_end(end) {}
  void redo() override { set(m_t.getPointer()); }
  void undo() override { set(nullptr); }

private:
  void set(Transition *t) {
    if (m_start) m_start->setStartTransition(t);
    if (m_end) m_end->setEndTransition(t);
  }
  TSmartPointerT<Transition> m_t;
  TSmartPointerT<Panel> m_start, m_end;
};

// Puts an arrow on top of a sketch's objects; undo takes it out, as the arrow tool's drawing does.
class UndoTestArrow : public QUndoCommand {
public:
  UndoTestArrow(Sketch *sketch, Arrow *arrow) : m_sketch(sketch), m_arrow(arrow) {}
  void redo() override {
    m_sketch->insertObject(m_sketch->getVectorObjectCount(), m_arrow.getPointer());
    m_sketch->notifySketchModified();
  }
  void undo() override {
    m_sketch->removeObject(m_arrow.getPointer());
    m_sketch->notifySketchModified();
  }

private:
  TSmartPointerT<Sketch> m_sketch;
  TSmartPointerT<Arrow> m_arrow;
};

Camera *cameraOf(Panel *p) { return p->getSketch() ? p->getSketch()->getCamera() : nullptr; }

const int Fps = 24;

// The kinds of things the selections hold.
enum Kind { Panels, Layers, Clips, Transitions, Objects, KindCount };
const char *const kindNames[] = {"panels", "layers", "clips", "transition", "objects"};

// Things by identity. The references keep a thing's address from being taken by a new one while
// a record of the test still names it.
struct Things {
  std::map<const TSmartObject *, TSmartPointerT<TSmartObject>> held;
  void add(TSmartObject *t) {
    if (t) held.emplace(t, TSmartPointerT<TSmartObject>(t));
  }
  bool has(const TSmartObject *t) const { return held.count(t) > 0; }
  bool empty() const { return held.empty(); }
  bool operator==(const Things &o) const {
    return held.size() == o.held.size() &&
           std::equal(held.begin(), held.end(), o.held.begin(),
                      [](const auto &a, const auto &b) { return a.first == b.first; });
  }
  bool operator!=(const Things &o) const { return !(*this == o); }
};

// Where the user is: the current panel, where it stands, what each selection shows selected and
// the selection shown.
struct Place {
  TSmartPointerT<Panel> panel;
  int index = -1;
  std::array<Things, KindCount> seen;
  const Selection *shown = nullptr;
  bool sameAs(const Place &o) const { return panel == o.panel && seen == o.seen; }
  bool samePlace(const Place &o) const { return sameAs(o) && shown == o.shown; }
};

// What a command may leave selected, kind by kind.
enum class Selects {
  Kept,    // what was selected before that stays
  New,     // things it brought in (none of them there before)
  Chosen,  // exactly the things it chose
  Unknown, // Undo and Redo among the edits, clicks: checked on their own
};

// A step pushed alone, with the storyboard and the place it found and left.
struct Done {
  QString before, after;
  Place found, left;
};
} // namespace

class TestPanelCmdRandom : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  // Owns the clips' and the transition's selections, and is where clips are pasted.
  std::unique_ptr<TimeLine> m_timeLine;
  // An object tool's selection.
  std::unique_ptr<VectorObjectSelection> m_objects;
  StoryBoard *m_sb = nullptr;
  QRandomGenerator m_rng;
  int m_names = 0;
  // By the step's place on the stack.
  std::map<int, Done> m_done;
  int m_travels = 0;
  std::array<Selects, KindCount> m_selects{};
  std::array<Things, KindCount> m_chosen;
  std::array<int, KindCount> m_selectionChecks{};

  int pick(int n) { return n > 0 ? int(m_rng.bounded(n)) : 0; }
  bool chance(int percent) { return pick(100) < percent; }
  int panelCount() const { return m_sb->getPanelCount(); }
  int trackCount() const { return m_sb->getAudioTrackCount(); }
  bool pushed(int index) const { return m_stack->index() != index; }
  QString nextName(const char *prefix) { return QString("%1%2").arg(prefix).arg(++m_names); }
  Panel *current() const { return TApp::instance()->getPanelHandle()->getPanel(); }

  Panel *named(Panel *p) {
    if (p) p->setNote1(QString("N%1").arg(++m_names));
    return p;
  }

  PanelCmd::Position anyPanel() {
    Panel *p = m_sb->getPanel(pick(panelCount()));
    return p ? PanelCmd::Position{m_sb->getSceneIndex(p->getScene()),
                                  p->getScene()->getPanelIndex(p)}
             : PanelCmd::Position{0, 0};
  }
  PanelCmd::Position anyPlace() {
    const int s = pick(m_sb->getSceneCount());
    const Scene *scene = m_sb->getScene(s);
    return {s, scene ? pick(scene->getPanelCount() + 1) : 0};
  }
  std::set<int> anySet() {
    std::set<int> set;
    const int n = 1 + pick(4);
    const int first = pick(panelCount());
    for (int i = 0; i < n; ++i)
      set.insert(std::min(panelCount() - 1, first + pick(3 * n)));
    return set;
  }
  AudioTrack *anyTrack() { return m_sb->getAudioTrack(pick(trackCount())); }

  // --- The selections, and what each shows selected

  Selection *selectionOf(Kind kind) const {
    TApp *app = TApp::instance();
    switch (kind) {
    case Panels: return app->getPanelSelection();
    case Layers: return app->getLayerSelection();
    case Clips: return m_timeLine->getSoundSelection();
    case Transitions: return m_timeLine->getTransitionSelection();
    default: return m_objects.get();
    }
  }
  const Selection *shown() const {
    return TApp::instance()->getSelectionHandle()->getSelectionOf(
        EditingWindowHandle::MainEditingWindow);
  }
  // As the window's keys: a selection's Delete, Cut, Copy and Paste act only while it is shown.
  bool isShown(Kind kind) const { return shown() == selectionOf(kind); }

  // What the selection reports selected, index by index, as the views draw it and the commands
  // read it: by identity.
  Things seen(Kind kind) const {
    Things out;
    TApp *app = TApp::instance();
    if (kind == Panels) {
      for (int i = 0; i < panelCount(); ++i)
        if (app->getPanelSelection()->isPanelSelected(i)) out.add(m_sb->getPanel(i));
    } else if (kind == Layers) {
      LayerSelection *layers = app->getLayerSelection();
      const Sketch *sketch = layers->getSketch();
      for (int i = 0; sketch && i < sketch->getLayerCount(); ++i)
        if (layers->isLayerSelected(i)) out.add(sketch->getLayer(i));
    } else if (kind == Clips) {
      const SoundSelection *clips = m_timeLine->getSoundSelection();
      for (int t = 0; t < trackCount(); ++t) {
        const AudioTrack *track = m_sb->getAudioTrack(t);
        for (int k = 0; k < track->getSoundSequenceCount(); ++k)
          if (clips->isSelectedAt({t, k})) out.add(track->getSoundSequence(k));
      }
    } else if (kind == Transitions) {
      out.add(m_timeLine->getTransitionSelection()->getTransition());
    } else {
      const Sketch *sketch = m_objects->getSketch();
      for (int i = 0; sketch && i < sketch->getVectorObjectCount(); ++i)
        if (m_objects->isSelectedAt(i)) out.add(sketch->getVectorObject(i));
    }
    return out;
  }

  // Everything of the kind in the storyboard.
  Things present(Kind kind) const {
    Things out;
    for (int i = 0; i < panelCount(); ++i) {
      Panel *p = m_sb->getPanel(i);
      const Sketch *sketch = p->getSketch();
      if (kind == Panels) out.add(p);
      for (int l = 0; kind == Layers && sketch && l < sketch->getLayerCount(); ++l)
        out.add(sketch->getLayer(l));
      for (int o = 0; kind == Objects && sketch && o < sketch->getVectorObjectCount(); ++o)
        out.add(sketch->getVectorObject(o));
      if (kind == Transitions) {
        out.add(p->getStartTransition());
        out.add(p->getEndTransition());
      }
    }
    for (int t = 0; kind == Clips && t < trackCount(); ++t)
      for (int k = 0; k < m_sb->getAudioTrack(t)->getSoundSequenceCount(); ++k)
        out.add(m_sb->getAudioTrack(t)->getSoundSequence(k));
    return out;
  }

  Things stayed(Kind kind, const Things &things) const {
    const Things now = present(kind);
    Things out;
    for (const auto &[thing, held] : things.held)
      if (now.has(thing)) out.add(held.getPointer());
    return out;
  }

  bool inStoryBoard(const Panel *p) const { return m_sb->containsPanel(p); }

  // Where the user is: the current panel, where it stands, what each selection shows selected
  // and the selection shown.
  Place here() const {
    Place place;
    Panel *p = current();
    place.panel = p;
    place.index = p ? p->getGlobalIndex() : -1;
    for (int k = 0; k < KindCount; ++k)
      place.seen[k] = seen(Kind(k));
    place.shown = shown();
    return place;
  }

  static QString thingName(const TSmartObject *t) {
    if (const auto *p = dynamic_cast<const Panel *>(t)) return name(p);
    if (const auto *l = dynamic_cast<const Layer *>(t)) return l->getName();
    if (const auto *c = dynamic_cast<const SoundSequence *>(t)) return c->fileName;
    if (const auto *a = dynamic_cast<const Arrow *>(t)) return a->text;
    if (dynamic_cast<const Camera *>(t)) return "camera";
    if (const auto *tr = dynamic_cast<const Transition *>(t))
      return QString("T%1@%2").arg(tr->getType()).arg(name(tr->getFirstPanel()));
    return "?";
  }

  static QString namesOf(const Things &things) {
    QStringList names;
    for (const auto &entry : things.held)
      names << thingName(entry.first);
    names.sort();
    return "{" + names.join(',') + "}";
  }

  QString placeText(const Place &p) const {
    QString shownText = "none shown";
    for (int k = 0; k < KindCount; ++k)
      if (p.shown == selectionOf(Kind(k))) shownText = QString(kindNames[k]) + " shown";
    QStringList parts{QString("%1%2 at %3")
                          .arg(name(p.panel.getPointer()),
                               !p.panel || inStoryBoard(p.panel.getPointer()) ? "" : " (gone)")
                          .arg(p.index)};
    for (int k = 0; k < KindCount; ++k)
      if (!p.seen[k].empty()) parts << QString(kindNames[k]) + " " + namesOf(p.seen[k]);
    parts << shownText;
    return parts.join(", ");
  }

  // --- What a command may select

  void selects(Kind kind, Selects rule) { m_selects[kind] = rule; }
  void chose(Kind kind, const Things &things) {
    m_selects[kind] = Selects::Chosen;
    m_chosen[kind] = things;
  }
  void chose(Kind kind, const Panel *p) {
    Things things;
    things.add(const_cast<Panel *>(p));
    chose(kind, things);
  }
  // A click selects: nothing to check against.
  void looked() { m_selects.fill(Selects::Unknown); }

  // What each selection shows after a command, by identity, against what it may select. The one
  // shown before, when the command shows another, was emptied by the switch.
  QString selectionProblem(const Place &before, const std::array<Things, KindCount> &was) {
    const Place after = here();
    QStringList out;
    for (int k = 0; k < KindCount; ++k) {
      Selects rule = m_selects[k];
      if (rule == Selects::Kept && before.shown == selectionOf(Kind(k)) &&
          after.shown != before.shown) {
        chose(Kind(k), Things());
        rule = Selects::Chosen;
      }
      const Things &got = after.seen[k];
      bool right = true;
      switch (rule) {
      case Selects::Kept: right = got == stayed(Kind(k), before.seen[k]); break;
      case Selects::Chosen: right = got == m_chosen[k]; break;
      case Selects::New:
        right = std::none_of(got.held.begin(), got.held.end(),
                             [&](const auto &e) { return was[k].has(e.first); });
        break;
      case Selects::Unknown: break;
      }
      // The checks that met something selected.
      if (rule != Selects::Unknown && (!got.empty() || !before.seen[k].empty()))
        ++m_selectionChecks[k];
      if (!right)
        out << QString("the %1 selected %2 (before %3)")
                   .arg(kindNames[k], namesOf(got), namesOf(before.seen[k]));
    }
    return out.join("; ");
  }

  // --- Clicks: what the views do when the user selects, no step

  // Another panel clicked, and some panels selected, as the views do it. Now and then the panels
  // are selected while the layers' selection is the one shown.
  void look() {
    if (panelCount() == 0) return;
    TApp *app = TApp::instance();
    Panel *p = m_sb->getPanel(pick(panelCount()));
    app->getPanelHandle()->setPanel(p);
    PanelSelection *selection = app->getPanelSelection();
    if (chance(30)) {
      LayerSelection *layers = app->getLayerSelection();
      layers->makeCurrent();
      layers->selectNone(false);
      layers->selectLayers(p->getSketch(), {0});
    } else {
      selection->makeCurrent();
    }
    selection->selectNone(false);
    for (int i : chance(70) ? anySet() : std::set<int>())
      selection->selectPanel(i, true);
    looked();
  }

  // Layer tabs of a panel clicked, as the tabs take them; now and then a turn to another panel
  // follows, the layers staying selected.
  void lookLayers() {
    Panel *p = m_sb->getPanel(pick(panelCount()));
    Sketch *sketch = p ? p->getSketch() : nullptr;
    if (!sketch) return;
    TApp *app = TApp::instance();
    app->getPanelHandle()->setPanel(p);
    LayerSelection *layers = app->getLayerSelection();
    layers->setSketch(sketch);
    layers->makeCurrent();
    layers->selectNone(false);
    for (int n = 1 + pick(3); n > 0; --n)
      layers->selectAt({pick(sketch->getLayerCount())}, true);
    if (chance(40)) app->getPanelHandle()->setPanel(m_sb->getPanel(pick(panelCount())));
    looked();
  }

  // Clips clicked on a track, now and then added to those selected (Ctrl), as the track does.
  void lookClips() {
    const AudioTrack *track = anyTrack();
    if (!track) return;
    SoundSelection *clips = m_timeLine->getSoundSelection();
    if (chance(70)) clips->selectNone(false);
    const int t = m_sb->getAudioTrackIndex(const_cast<AudioTrack *>(track));
    for (int n = 1 + pick(3); n > 0 && track->getSoundSequenceCount() > 0; --n)
      clips->selectAt({{t, pick(track->getSoundSequenceCount())}}, true);
    clips->makeCurrent();
    looked();
  }

  // A transition clicked on the panel strip.
  void lookTransition() {
    std::vector<Transition *> all;
    for (int i = 0; i < panelCount(); ++i)
      for (Transition *t :
           {m_sb->getPanel(i)->getStartTransition(), m_sb->getPanel(i)->getEndTransition()})
        if (t) all.push_back(t);
    if (all.empty()) return;
    TransitionSelection *selection = m_timeLine->getTransitionSelection();
    selection->selectTransition(all[pick(int(all.size()))]);
    selection->makeCurrent();
    looked();
  }

  // Objects of a panel clicked with the object tool, the panel made current: mostly a panel
  // with arrows.
  void lookObjects() {
    std::vector<Panel *> withArrows;
    for (int i = 0; i < panelCount(); ++i)
      if (m_sb->getPanel(i)->getSketch()->getVectorObjectCount() > 1)
        withArrows.push_back(m_sb->getPanel(i));
    Panel *p = !withArrows.empty() && chance(90) ? withArrows[pick(int(withArrows.size()))]
                                                 : m_sb->getPanel(pick(panelCount()));
    Sketch *sketch = p ? p->getSketch() : nullptr;
    if (!sketch) return;
    TApp::instance()->getPanelHandle()->setPanel(p);
    m_objects->makeCurrent();
    m_objects->selectNone(false);
    m_objects->setSketch(sketch);
    const int count = sketch->getVectorObjectCount();
    // Mostly arrows: the camera deletes box by box.
    for (int n = 1 + pick(2); n > 0 && count > 1; --n)
      m_objects->selectObject(chance(90) ? 1 + pick(count - 1) : 0, sketch, true);
    looked();
  }

  // --- Commands of the selections, as the window's keys call them

  // The panel selection's Delete, Cut, Copy or Paste.
  void panelSelectionCommand() {
    if (!isShown(Panels)) return;
    PanelSelection *selection = TApp::instance()->getPanelSelection();
    const int which = pick(4);
    const int index = m_stack->index();
    switch (which) {
    case 0: selection->doDelete(); break;
    case 1: selection->doCut(); break;
    case 2: selection->doCopy(); break;
    default: selection->doPaste(); break;
    }
    if (!pushed(index)) return;
    // A delete selects the panel that follows, now current.
    if (which < 2) chose(Panels, current());
    if (which == 3) selects(Panels, Selects::New);
  }

  // The layer selection's Delete, Cut, or Copy and Paste; or Merge Layers of the main window,
  // which merges the layers selected in the panel they lie in.
  void layerSelectionCommand() {
    if (!isShown(Layers)) return;
    LayerSelection *layers = TApp::instance()->getLayerSelection();
    const int which = pick(4);
    const int index = m_stack->index();
    if (which == 0) layers->doDelete();
    if (which == 1) layers->doCut();
    if (which == 2) {
      layers->doCopy();
      layers->doPaste();
    }
    if (which == 3) {
      Sketch *sketch = layers->getSketch();
      const std::set<int> indices = layers->getIndices();
      if (sketch && indices.size() >= 2) PanelCmd::mergeLayers(sketch->getPanel(), indices);
    }
    if (!pushed(index)) return;
    if (which < 2) chose(Layers, Things());
    if (which == 2) selects(Layers, Selects::New);
  }

  // The clip selection's Delete, Cut, Copy, or Paste at a frame and a track.
  void clipSelectionCommand() {
    if (!isShown(Clips)) return;
    SoundSelection *clips = m_timeLine->getSoundSelection();
    const int which = pick(4);
    const int index = m_stack->index();
    if (which == 0) clips->doDelete();
    if (which == 1) clips->doCut();
    if (which == 2) clips->doCopy();
    if (which == 3) {
      if (chance(50) || !clipboardDataOf<SoundGroupData>()) clips->doCopy();
      const int frame = pick(60), track = pick(trackCount());
      m_timeLine->setCurrentFrame(frame);
      m_timeLine->setCurrentStripIndex(track);
      clips->doPaste();
    }
    if (!pushed(index)) return;
    if (which < 2) chose(Clips, Things());
    if (which == 3) selects(Clips, Selects::New);
  }

  // The transition selection's Delete.
  void transitionSelectionCommand() {
    if (!isShown(Transitions)) return;
    const int index = m_stack->index();
    m_timeLine->getTransitionSelection()->doDelete();
    if (pushed(index)) chose(Transitions, Things());
  }

  // The object selection's Delete, Cut, Copy, or Copy and Paste.
  void objectSelectionCommand() {
    if (!isShown(Objects)) return;
    const int which = pick(4);
    const int index = m_stack->index();
    if (which == 0) m_objects->doDelete();
    if (which == 1) m_objects->doCut();
    if (which == 2) m_objects->doCopy();
    bool camera = false;
    if (which == 3) {
      if (chance(50) || !clipboardDataOf<VectorObjectData>()) m_objects->doCopy();
      if (const auto *data = clipboardDataOf<VectorObjectData>())
        camera =
            TSmartPointerT<VectorObject>(data->getObject())->getType() == VectorObject::CameraType;
      m_objects->doPaste();
    }
    if (!pushed(index)) return;
    if (which < 2) chose(Objects, Things());
    // A pasted camera selects nothing; the camera it replaced drops out.
    if (which == 3 && !camera) selects(Objects, Selects::New);
  }

  // --- Commands on tracks, clips, transitions, objects and layers

  void importClip() {
    AudioTrack *track = anyTrack();
    if (!track) return;
    const int first = pick(60), frames = 2 + pick(8);
    SoundCmd::addSound(track, newClip(first, frames), first);
  }

  SoundSequence *newClip(int first, int frames) {
    SoundSequence *clip = fixture::makeClip(first, frames, Fps);
    clip->fileName = nextName("c");
    return clip;
  }

  void trackCommand() {
    AudioTrack *track = anyTrack();
    switch (pick(4)) {
    case 0:
      if (track) SoundCmd::moveAudioTrackUp(track);
      break;
    case 1:
      if (track) SoundCmd::moveAudioTrackDown(track);
      break;
    case 2:
      if (track && trackCount() > 1) SoundCmd::removeAudioTrack(track);
      break;
    default:
      if (trackCount() < 4) SoundCmd::addAudioTrack(pick(trackCount() + 1));
      break;
    }
  }

  // The selected clips dragged along their tracks and across them, as the track's drop moves
  // them: in an order in which none lands on a dragged clip that has not moved yet.
  void dragClips() {
    if (!isShown(Clips)) return;
    const std::unique_ptr<SoundGroup> group(m_timeLine->getSoundSelection()->selectedSounds(false));
    const int frames = pick(16) - 5, tracks = pick(3) - 1;
    if (group->size() == 0 || (frames == 0 && tracks == 0)) return;
    std::vector<std::pair<AudioTrack *, SoundSequence *>> pairs;
    for (int i = 0; i < group->size(); ++i)
      pairs.emplace_back(group->getAudioTrack(i), group->getSound(i));
    const auto first = [](const auto &p) { return p.second->startFrame + p.second->startOffset; };
    std::stable_sort(pairs.begin(), pairs.end(), [&](const auto &a, const auto &b) {
      return frames > 0 ? first(a) > first(b) : first(a) < first(b);
    });
    if (tracks != 0)
      std::stable_sort(pairs.begin(), pairs.end(), [&](const auto &a, const auto &b) {
        const int ia = m_sb->getAudioTrackIndex(a.first), ib = m_sb->getAudioTrackIndex(b.first);
        return tracks > 0 ? ia > ib : ia < ib;
      });
    Undo::MacroGuard macro("Move Audio Clip");
    for (const auto &[from, clip] : pairs) {
      AudioTrack *to = m_sb->getAudioTrack(m_sb->getAudioTrackIndex(from) + tracks);
      if (!to) continue;
      if (tracks != 0)
        SoundCmd::moveSound(from, to, clip, frames);
      else
        SoundCmd::moveSound(from, clip, frames);
    }
  }

  void splitClip() {
    AudioTrack *track = anyTrack();
    if (!track || track->getSoundSequenceCount() == 0) return;
    SoundSequence *clip = track->getSoundSequence(pick(track->getSoundSequenceCount()));
    const int first = clip->startFrame + clip->startOffset;
    const int end = clip->startFrame + clip->getFrameCount() - clip->endOffset;
    SoundCmd::splitSound(track, clip, first + 1 + pick(std::max(1, end - first - 1)));
  }

  // A fade in or out, now and then over the transition selected, which it replaces.
  void addFade() {
    Panel *p = m_sb->getPanel(pick(panelCount()));
    const Transition *selected = m_timeLine->getTransitionSelection()->getTransition();
    if (selected && chance(50)) p = selected->getFirstPanel();
    const QColor colour = chance(50) ? Qt::white : Qt::black;
    if (chance(50))
      TransitionCmd::addFadeInTransition(p, colour);
    else
      TransitionCmd::addFadeOutTransition(p, colour);
  }

  void addArrow() {
    Panel *p = current() ? current() : m_sb->getPanel(pick(panelCount()));
    if (!p || !p->getSketch()) return;
    const QPointF a(pick(40), pick(30)), b(pick(40), pick(30));
    auto *arrow = new Arrow(a, b);
    arrow->text = nextName("O");
    Undo::push(new UndoTestArrow(p->getSketch(), arrow));
  }

  // Add, Delete and Move Layer on the current panel.
  void layerCommand() {
    Panel *p = current();
    const int count = p && p->getSketch() ? p->getSketch()->getLayerCount() : 0;
    if (count == 0) return;
    switch (pick(3)) {
    case 0:
      if (count < 6) PanelCmd::addLayer(p, nextName("L"), QPixmap());
      break;
    case 1: PanelCmd::deleteLayer(p, pick(count)); break;
    default: {
      const int from = pick(count), to = pick(count);
      PanelCmd::moveLayer(p, from, to);
      break;
    }
    }
  }

  // --- The structure commands' own

  // Merging into another panel than the current one, which goes with the merge.
  void mergeAwayTheCurrentPanel() {
    const Panel *p = current();
    if (!p || panelCount() < 2) return;
    std::set<int> set = anySet();
    set.insert(p->getGlobalIndex());
    int target = pick(panelCount());
    if (target == p->getGlobalIndex()) target = (target + 1) % panelCount();
    set.insert(target);
    merge(m_sb->getPanel(target), set);
  }

  // The merged panel alone is selected afterwards.
  void merge(Panel *target, const std::set<int> &set) {
    PanelCmd::mergePanels(target, set);
    chose(Panels, target);
  }

  void deleteTheCurrentScene() {
    if (const Panel *p = current()) PanelCmd::deleteScene(m_sb->getSceneIndex(p->getScene()));
  }

  void addTestLink() {
    const int i = pick(panelCount() - 1);
    Panel *a = m_sb->getPanel(i), *b = m_sb->getPanel(i + 1);
    if (!a || !b || !cameraOf(a) || !cameraOf(b)) return;
    if (cameraOf(a)->endCameraLinked || cameraOf(b)->startCameraLinked) return;
    Undo::push(new UndoTestLink(a, b));
  }

  void addTestTransition() {
    const int i = pick(panelCount());
    Panel *a = m_sb->getPanel(i), *b = m_sb->getPanel(i + 1);
    if (!a) return;
    const int kind = pick(3);
    if (kind == 0 && !a->getStartTransition()) {
      Undo::push(new UndoTestTransition(new FadeInTransition(a, Qt::white), a, nullptr));
    } else if (kind == 1 && !a->getEndTransition()) {
      Undo::push(new UndoTestTransition(new FadeOutTransition(a, Qt::black), nullptr, a));
    } else if (kind == 2 && b && !a->getEndTransition() && !b->getStartTransition()) {
      Transition *t = chance(50) ? new DissolveTransition(a, b) : new WipeTransition(a, b, true);
      t->setStartDuration(1 + pick(4));
      t->setEndDuration(1 + pick(4));
      Undo::push(new UndoTestTransition(t, b, a));
    }
  }

  void restyle() {
    QTextCharFormat format;
    if (chance(50)) format.setFontWeight(chance(50) ? QFont::Bold : QFont::Normal);
    if (chance(50)) format.setForeground(QColor(pick(256), 0, 0));
    QTextBlockFormat block;
    block.setAlignment(chance(50) ? Qt::AlignLeft : Qt::AlignRight);
    const std::set<int> panels = chance(50) ? std::set<int>() : anySet();
    PanelCmd::mergeCaptionCharFormat(format, block, panels, chance(50));
  }

  // --- Undo and Redo

  // The storyboard, its tracks and clips and its panels' objects, by address.
  QString document() const {
    QStringList out{storyboard(m_sb)};
    for (int t = 0; t < trackCount(); ++t) {
      const AudioTrack *track = m_sb->getAudioTrack(t);
      QStringList clips;
      for (int k = 0; k < track->getSoundSequenceCount(); ++k) {
        const SoundSequence *c = track->getSoundSequence(k);
        clips << QString("%1 %2+%3-%4")
                     .arg(quintptr(c), 0, 16)
                     .arg(c->startFrame)
                     .arg(c->startOffset)
                     .arg(c->endOffset);
      }
      out << QString("track %1: %2").arg(quintptr(track), 0, 16).arg(clips.join(' '));
    }
    for (int i = 0; i < panelCount(); ++i) {
      const Sketch *sketch = m_sb->getPanel(i)->getSketch();
      QStringList objects;
      for (int o = 0; sketch && o < sketch->getVectorObjectCount(); ++o)
        objects << QString::number(quintptr(sketch->getVectorObject(o)), 16);
      out << "objects " + objects.join(' ');
    }
    return out.join('\n');
  }

  // What an Undo or Redo of the step must give: the storyboard the step found or left, and the
  // place the step found or left when it moved the user, else the user's place before it (the
  // panel at that place when the current one went with the step, and what was selected but
  // what left).
  QString travelled(const Done &done, bool isUndo, const Place &pre) const {
    if (document() != (isUndo ? done.before : done.after)) return "the storyboard";
    const Place got = here();
    Place want = isUndo ? done.found : done.left;
    if (done.found.sameAs(done.left)) {
      want = pre;
      if (pre.panel && !inStoryBoard(pre.panel.getPointer()))
        want.panel = m_sb->getPanel(std::clamp(pre.index, 0, panelCount() - 1));
      for (int k = 0; k < KindCount; ++k)
        want.seen[k] = stayed(Kind(k), pre.seen[k]);
    }
    if (!got.samePlace(want))
      return QString("the place\n  %1\nfor\n  %2\n(found %3,\nleft %4,\nbefore %5)")
          .arg(placeText(got), placeText(want), placeText(done.found), placeText(done.left),
               placeText(pre));
    return QString();
  }

  // An Undo or Redo, checked against the step's own record when it was pushed alone.
  void travel(bool isUndo) {
    const int k = isUndo ? m_stack->index() - 1 : m_stack->index();
    const Place pre = here();
    isUndo ? m_stack->undo() : m_stack->redo();
    const auto it = m_done.find(k);
    if (it == m_done.end()) return;
    ++m_travels;
    const QString problem = travelled(it->second, isUndo, pre);
    if (!problem.isEmpty())
      QFAIL(qPrintable(QString("%1 of step %2 \"%3\": %4")
                           .arg(isUndo ? "Undo" : "Redo")
                           .arg(k)
                           .arg(m_stack->text(k), problem)));
  }

  void undoRedoSome() {
    for (int n = pick(4); n > 0 && m_stack->canUndo() && !QTest::currentTestFailed(); --n)
      travel(true);
    for (int n = pick(4); n > 0 && m_stack->canRedo() && !QTest::currentTestFailed(); --n)
      travel(false);
  }

  // One random edit, kept with what it found and left when it pushed one step.
  void edit() {
    const Place found = here();
    const QString before = document();
    const int index = m_stack->index();
    // A Redo among the edits brings this one back: no new step.
    const QUndoCommand *redone = index < m_stack->count() ? m_stack->command(index) : nullptr;
    std::array<Things, KindCount> was;
    for (int k = 0; k < KindCount; ++k)
      was[k] = present(Kind(k));
    m_selects.fill(Selects::Kept);
    step();
    // A command that could not act selects nothing new.
    for (Selects &rule : m_selects)
      if (!pushed(index) && rule == Selects::New) rule = Selects::Kept;
    const QString problem = selectionProblem(found, was);
    if (!problem.isEmpty())
      QFAIL(qPrintable(QString("\"%1\": %2").arg(m_stack->undoText(), problem)));
    if (m_stack->index() != index + 1 || m_stack->count() != index + 1 ||
        m_stack->command(index) == redone)
      return;
    // A push drops the steps that were on the Redo list.
    m_done.erase(m_done.lower_bound(index), m_done.end());
    m_done[index] = {before, document(), found, here()};
  }

  // Now and then what the user does next is about what is selected: a command of its own, or one
  // that changes the tracks, clips, transitions, objects or layers around it. False when the
  // panels are shown, or nothing.
  bool stepOnTheShown() {
    const int which = pick(4);
    if (isShown(Clips)) {
      const std::function<void()> ops[] = {[this] { clipSelectionCommand(); },
                                           [this] { importClip(); }, [this] { trackCommand(); },
                                           [this] { dragClips(); }};
      ops[which]();
    } else if (isShown(Transitions)) {
      which < 2 ? transitionSelectionCommand() : addFade();
    } else if (isShown(Objects)) {
      which < 2 ? objectSelectionCommand() : which == 2 ? addArrow() : deleteTheCurrentScene();
    } else if (isShown(Layers)) {
      which < 2 ? layerSelectionCommand() : layerCommand();
    } else {
      return false;
    }
    return true;
  }

  // One random edit; the storyboard is kept between a few and some thirty panels. Values drawn
  // for one call are drawn into locals first, in order: the order a call's arguments are
  // evaluated in is the compiler's, and a seed must give the same run with every compiler.
  void step() {
    if (chance(35) && stepOnTheShown()) return;
    int op = pick(64);
    if (panelCount() < 4 && chance(70)) op = pick(2) ? 0 : 5;
    if (panelCount() > 30 && chance(70)) op = pick(2) ? 9 : 16;
    if (panelCount() == 0) op = 5;
    const int scenes = m_sb->getSceneCount();
    switch (op) {
    case 0: named(PanelCmd::createPanel(anyPlace())); break;
    case 1:
      PanelCmd::insertPanel(anyPlace(), named(new Panel(nullptr, true)));
      selects(Panels, Selects::New);
      break;
    case 2: PanelCmd::deletePanel(anyPanel()); break;
    case 3: {
      const PanelCmd::Position from = anyPanel(), to = anyPlace();
      PanelCmd::movePanel(from, to, chance(50));
      break;
    }
    case 4: {
      Panel *p = m_sb->getPanel(pick(panelCount()));
      PanelCmd::setTime(p, pick(12));
      break;
    }
    case 5:
      named(PanelCmd::createScene(pick(scenes + 1))->getPanel(0));
      selects(Panels, Selects::New);
      break;
    case 6: PanelCmd::createEmptyScene(pick(scenes + 1)); break;
    case 7: {
      auto *scene = new Scene(true);
      scene->addPanel(named(m_sb->getPanel(pick(panelCount()))->clone()));
      PanelCmd::insertScene(scene, pick(scenes + 1));
      selects(Panels, Selects::New);
      break;
    }
    case 8: PanelCmd::deleteScene(pick(scenes + 2) - 1); break;
    case 9: PanelCmd::deletePanels(anySet()); break;
    case 10: {
      const std::set<int> set = anySet();
      Scene *scene = m_sb->getScene(pick(scenes));
      PanelCmd::movePanels(set, scene, anyPlace().second);
      break;
    }
    case 11: PanelCmd::movePanels(anySet(), pick(panelCount() + 1)); break;
    case 12: PanelCmd::splitScene(anyPlace()); break;
    case 13: {
      // The separated panels are selected.
      const std::set<int> set = anySet();
      Things chosen;
      for (int i : set)
        chosen.add(m_sb->getPanel(i));
      PanelCmd::separatePanels(set);
      chose(Panels, chosen);
      break;
    }
    case 14: PanelCmd::joinPanels(anySet()); break;
    case 15: {
      const int at[] = {pick(panelCount()), pick(3), pick(8)};
      PanelCmd::splitPanel(m_sb->getPanel(at[0]), at[1], at[2]);
      break;
    }
    case 16: {
      Panel *target = m_sb->getPanel(pick(panelCount()));
      merge(target, anySet());
      break;
    }
    case 17: {
      const int from = pick(3), to = pick(3);
      PanelCmd::moveCaption(from, to);
      break;
    }
    case 18: {
      const int index = pick(3);
      PanelCmd::renameCaption(index, QString("T%1").arg(pick(9)));
      break;
    }
    case 19: restyle(); break;
    case 20: addTestLink(); break;
    case 21: addTestTransition(); break;
    case 22:
      undoRedoSome();
      looked();
      break;
    case 23:
    case 24: look(); break;
    case 25:
    case 26: panelSelectionCommand(); break;
    case 27: mergeAwayTheCurrentPanel(); break;
    case 28: deleteTheCurrentScene(); break;
    case 29:
    case 30: lookClips(); break;
    case 31: lookTransition(); break;
    case 32: lookObjects(); break;
    case 33:
    case 34: lookLayers(); break;
    case 35: importClip(); break;
    case 36:
    case 37:
    case 38: clipSelectionCommand(); break;
    case 39:
    case 40: trackCommand(); break;
    case 41: dragClips(); break;
    case 42: splitClip(); break;
    case 43: addFade(); break;
    case 44: transitionSelectionCommand(); break;
    case 45:
    case 46: objectSelectionCommand(); break;
    case 47: addArrow(); break;
    case 48:
    case 49: layerSelectionCommand(); break;
    case 50: layerCommand(); break;
    case 51:
    case 52: lookObjects(); break;
    case 53:
    case 54: objectSelectionCommand(); break;
    case 55: addArrow(); break;
    case 56:
    case 57: lookTransition(); break;
    case 58: transitionSelectionCommand(); break;
    case 59: addFade(); break;
    case 60: dragClips(); break;
    case 61: lookClips(); break;
    default: op % 2 ? addTestLink() : addTestTransition(); break;
    }
  }

  // What every command leaves: scenes and panels numbered by their places, every dissolve and
  // wipe between neighbours in both slots, links only between neighbours, every panel and
  // transition part at least one frame, one caption per title, and the clips of each track in
  // order, none over another.
  QString problems() const {
    QStringList out;
    const QString s = scenes(m_sb), t = transitions(m_sb), l = links(m_sb);
    if (s.contains('!')) out << s;
    if (t.contains('!')) out << t;
    if (l.contains('?')) out << l;
    for (int i = 0; i < panelCount(); ++i) {
      const Panel *p = m_sb->getPanel(i);
      if (p->getTime() < 1) out << name(p) + " lasts no frame";
      if (p->getCaptionCount() != m_sb->getCaptionCount()) out << name(p) + " captions";
      for (int c = 0; c < p->getCaptionCount(); ++c)
        if (p->getCaption(c)->getTitle() != m_sb->getCaptionTitle(c)) out << name(p) + " titles";
      for (const Transition *tr : {p->getStartTransition(), p->getEndTransition()}) {
        if (!tr) continue;
        const bool tooShort = tr->isTwoPanel()
                                  ? tr->getStartDuration() < 1 || tr->getEndDuration() < 1
                                  : tr->getDuration() < 1;
        if (tooShort) out << name(p) + " transition shorter than a frame";
      }
    }
    for (int i = 0; i < trackCount(); ++i) {
      const AudioTrack *track = m_sb->getAudioTrack(i);
      int end = INT_MIN;
      for (int k = 0; k < track->getSoundSequenceCount(); ++k) {
        const SoundSequence *c = track->getSoundSequence(k);
        const int first = c->startFrame + c->startOffset;
        if (first < end) out << QString("%1 over the clip before it").arg(c->fileName);
        end = c->startFrame + c->getFrameCount() - c->endOffset;
        if (end <= first) out << QString("%1 shorter than a frame").arg(c->fileName);
      }
    }
    return out.join('\n');
  }

  // A storyboard with a bit of everything: several scenes, durations, captions, fades, a
  // dissolve, a wipe, links across a scene border, camera and layer timings, layers and arrows on
  // some panels, and three audio tracks of three clips each.
  void buildFirst() {
    build(m_sb, "ABC|DE|F|GHI");
    for (int i = 0; i < panelCount(); ++i) {
      Panel *p = m_sb->getPanel(i);
      p->setTime(2 + i % 5);
      p->setTextCaption(0, "say " + p->getNote1());
      p->setTextCaption(1, "<b>fx</b> " + p->getNote1());
      Camera *c = cameraOf(p);
      c->startOffset = i % 3;
      c->endOffset = i % 2;
      for (int n = i % 3; n > 0; --n) {
        auto *arrow = new Arrow(QPointF(3 * n, 2), QPointF(20, 4 * n));
        arrow->text = nextName("O");
        p->getSketch()->addArrow(arrow);
        auto *layer = new Layer(false);
        layer->setName(nextName("L"));
        p->getSketch()->addLayer(layer);
      }
    }
    link(m_sb, 1);
    link(m_sb, 2);
    link(m_sb, 4);
    dissolve(m_sb, 2);
    Panel *g = panel(m_sb, "G");
    g->setStartTransition(new FadeInTransition(g, Qt::black));
    panel(m_sb, "D")->getSketch()->addLayer(movingLayer(QPointF(30, 10), 2, 2));
    for (int t = 0; t < 3; ++t) {
      AudioTrack *track = m_timeLine->addAudioStrip("", true, true, 1.0)->getTrack();
      for (int c = 0; c < 3; ++c) {
        const TSmartPointerT<SoundSequence> clip(newClip(4 + 12 * c + 3 * t, 6));
        track->insertSoundSequence(track->getSoundSequenceCount(), clip.getPointer());
      }
    }
  }

private Q_SLOTS:
  void initTestCase() {
    // The object tool at work selects what was pasted, as the arrow tool does.
    connect(TApp::instance()->getToolHandle(), &ToolHandle::objectPasted, this,
            [this](int type, int index) {
              if (type != VectorObject::ArrowType) return;
              m_objects->makeCurrent();
              m_objects->selectNone(false);
              m_objects->selectObject(index, m_objects->getSketch(), true);
            });
  }
  void cleanup() {
    if (m_stack) m_stack->clear();
    m_objects.reset();
    TApp::instance()->setTimeLine(nullptr);
    m_timeLine.reset();
  }

  void randomEdits_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    for (quint32 seed : {1u, 7u, 42u, 2024u, 65537u, 99u, 314u, 2718u})
      QTest::addRow("seed %u", seed) << seed << 600;
  }
  void randomEdits() {
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    m_sb = fixture::freshStoryBoard(m_stack);
    TApp::instance()->getStoryBoardHandle()->setFPS(Fps);
    m_timeLine = std::make_unique<TimeLine>();
    TApp::instance()->setTimeLine(m_timeLine.get());
    m_objects = std::make_unique<VectorObjectSelection>();
    m_done.clear();
    m_travels = 0;
    m_selectionChecks.fill(0);
    Clipboard::instance()->setData(nullptr, std::string(), false);
    m_rng.seed(seed);
    buildFirst();
    QCOMPARE(problems(), QString());
    look();
    const QString first = document();
    for (int i = 0; i < steps; ++i) {
      edit();
      if (chance(25)) undoRedoSome();
      if (QTest::currentTestFailed()) return;
      QString found = problems();
      if (current() && !inStoryBoard(current())) found += "\nthe current panel has left";
      if (!found.isEmpty()) QFAIL(qPrintable(QString("step %1: %2").arg(i).arg(found)));
    }
    QStringList checks;
    for (int k = 0; k < KindCount; ++k)
      checks << QString("%1 %2").arg(m_selectionChecks[k]).arg(kindNames[k]);
    qInfo("seed %u: %d Undo and Redo; selections checked: %s", seed, m_travels,
          qPrintable(checks.join(", ")));
    QVERIFY(m_travels > 100);
    for (int k = 0; k < KindCount; ++k)
      QVERIFY2(m_selectionChecks[k] > 5, kindNames[k]);
    const QString last = document();
    const int index = m_stack->index();
    while (m_stack->canUndo()) {
      m_stack->undo();
      QCOMPARE(problems(), QString());
    }
    QCOMPARE(document(), first);
    while (m_stack->index() < index) {
      m_stack->redo();
      QCOMPARE(problems(), QString());
    }
    QCOMPARE(document(), last);
  }
};

PLOTVANE_TEST_MAIN(TestPanelCmdRandom)
#include "test_panelcmdrandom.moc"
