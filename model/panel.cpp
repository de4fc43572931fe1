/*
 * Builds, copies and tears down panels, and keeps lists of them for copying. The constructor takes
 * number, duration and captions from whatever storyboard and services are current, and clone()
 * goes through it too. Sketches, notes and transitions are shared by reference count, while
 * captions belong to their panel alone. The setters for scene, number, notes and duration emit
 * propertiesChanged only when the value really changes.
 */
#include "model/panel.h"

#include "model/camera.h"
#include "model/caption.h"
#include "model/framemapdeferral.h"
#include "model/layer.h"
#include "model/modelservices.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/transition.h"

namespace {
// Puts a counted object into a slot: takes a reference on the new one, drops the old one.
template <class T> void replaceCounted(T *&slot, T *value) {
  // Setting the same object again must not touch its count. Otherwise the new reference is taken
  // before the old one is dropped, in case the old object was what kept the new one alive.
  if (slot == value) return;
  if (value) value->addRef();
  if (slot) slot->release();
  slot = value;
}
} // namespace

namespace Larkmere {

Panel::Panel(Scene *scene, bool withSketch) : m_scene(scene) {
  StoryBoard *sb = currentStoryBoard();
  // A provisional number counted over the whole storyboard: with 7 panels it is 8. If a scene is
  // given, addPanel() below replaces it with the position in that scene.
  setNumber((sb ? sb->getPanelCount() : 0) + 1);
  if (scene) scene->addPanel(this);
  // Assigned directly rather than through setTime(), so constructing a panel does not update the
  // storyboard.
  m_time = std::max(1, ModelServices::instance()->defaultPanelDuration());
  if (withSketch) createSketch();
  if (sb) {
    for (int i = 0; i < sb->getCaptionCount(); ++i)
      m_captions.append(new Caption(sb->getCaptionTitle(i), QString()));
  }
}

Panel::~Panel() {
  // Announced first, while the sketch, captions and transitions are still there for whoever drops
  // its pointers.
  ModelServices::instance()->panelDestroyed(this);
  resetCaptions();
  if (m_sketch) m_sketch->release();
  if (m_hasSketchNote && m_sketchNote) m_sketchNote->release();
  // A two-panel transition also sits in the neighbour's slot: it must not keep pointing here.
  for (Transition *t : {m_startTransition, m_endTransition}) {
    // Has to come before the releases below, which may destroy the transition.
    if (t) t->forgetPanel(this);
  }
  if (m_startTransition) m_startTransition->release();
  if (m_endTransition) m_endTransition->release();
}

// The copy's captions come from the current storyboard's titles, and only the texts are carried
// over, matched by index. Its number is the constructor's provisional one, not the original's.
Panel *Panel::clone() const {
  auto *p = new Panel(nullptr, false);
  if (m_sketch) p->setSketch(m_sketch->clone(p));
  p->setNote1(m_note1);
  p->setNote2(m_note2);
  p->setTime(m_time);
  for (int i = 0; i < m_captions.size(); ++i)
    p->setTextCaption(i, m_captions[i]->getText());
  return p;
}

void Panel::setScene(Scene *scene) {
  if (scene == m_scene) return;
  m_scene = scene;
  emit propertiesChanged();
}

void Panel::setNumber(int number) {
  if (number == m_number) return;
  m_number = number;
  emit propertiesChanged();
}

void Panel::setNote1(const QString &note) {
  if (note == m_note1) return;
  m_note1 = note;
  emit propertiesChanged();
}

void Panel::setNote2(const QString &note) {
  if (note == m_note2) return;
  m_note2 = note;
  emit propertiesChanged();
}

void Panel::setTime(int frames) {
  // The frame map needs every panel to last at least one frame.
  const int time = std::max(1, frames);
  if (time == m_time) return;
  m_time = time;
  // Under a deferral its holder updates the storyboard once all durations are set.
  if (!FrameMapDeferral::isActive())
    if (StoryBoard *sb = currentStoryBoard()) sb->update();
  // Emitted after the storyboard update, so that listeners do not run ahead of it.
  emit propertiesChanged();
}

void Panel::setSketch(Sketch *sketch) { replaceCounted(m_sketch, sketch); }

void Panel::createSketch() {
  auto *sketch = new Sketch(this);
  auto *bg = new Layer(true);
  bg->setName(QStringLiteral("BG"));
  sketch->addLayer(bg);
  auto *camera = new Camera();
  camera->setStartPos(Camera::getDefaultRect().center());
  sketch->setCamera(camera);
  setSketch(sketch);
}

void Panel::addSketchNote() {
  if (m_hasSketchNote) return;
  auto *note = new Sketch(this);
  note->addLayer(new Layer(true));
  // The panel's own reference, given back by removeSketchNote(), setSketchNote() or the
  // destructor.
  note->addRef();
  m_sketchNote = note;
  m_hasSketchNote = true;
}

void Panel::setSketchNote(Sketch *sketch) {
  // Null does not clear the note; removeSketchNote() does that.
  if (!sketch || sketch == m_sketchNote) return;
  sketch->addRef();
  if (m_hasSketchNote && m_sketchNote) m_sketchNote->release();
  m_sketchNote = sketch;
  m_hasSketchNote = true;
}

void Panel::removeSketchNote() {
  if (!m_hasSketchNote) return;
  if (m_sketchNote) m_sketchNote->release();
  m_sketchNote = nullptr;
  m_hasSketchNote = false;
}

void Panel::setStartTransition(Transition *transition) {
  replaceCounted(m_startTransition, transition);
}

void Panel::setEndTransition(Transition *transition) {
  replaceCounted(m_endTransition, transition);
}

// The start transition is tested first, so it wins where the two overlap in a short panel.
Transition *Panel::transitionAt(int frame) const {
  if (!hasTransition()) return nullptr;
  if (m_startTransition && frame <= m_startTransition->getLengthInSlot(true))
    return m_startTransition;
  if (!m_endTransition) return nullptr;
  // Counted back from the panel's end: with 12 frames and an end share of 4, frames 8 to 11 are
  // affected.
  return frame >= m_time - m_endTransition->getLengthInSlot(false) ? m_endTransition : nullptr;
}

// In a scene of four panels, indices 0 to 3 give 1, 3, 3 and 2.
int Panel::getPanelPosition() const {
  if (!m_scene || m_scene->getPanelCount() <= 1) return 0;
  const int index = m_scene->getPanelIndex(this);
  if (index == 0) return 1;
  if (index == m_scene->getPanelCount() - 1) return 2;
  return 3;
}

Caption *Panel::getCaption(int index) const {
  return index >= 0 && index < m_captions.size() ? m_captions[index] : nullptr;
}

void Panel::setTextCaption(int index, const QString &text) {
  if (Caption *c = getCaption(index)) c->setText(text);
}

void Panel::renameCaption(int index, const QString &title) {
  if (Caption *c = getCaption(index)) c->setTitle(title);
}

void Panel::addTextCaption(int index, const QString &text) {
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > m_captions.size()) return;
  // The given text becomes the caption's title, and its content starts empty.
  m_captions.insert(index, new Caption(text.isEmpty() ? tr("Text") : text, QString()));
}

void Panel::removeCaption(int index) {
  if (index < 0 || index >= m_captions.size()) return;
  delete m_captions.takeAt(index);
}

void Panel::moveCaption(int from, int to) {
  if (from < 0 || from >= m_captions.size() || to < 0 || to >= m_captions.size()) return;
  m_captions.move(from, to);
}

void Panel::resetCaptions() {
  qDeleteAll(m_captions);
  // qDeleteAll() leaves the dead pointers in the list, so it must be cleared as well.
  m_captions.clear();
}

} // namespace Larkmere

PanelGroup::~PanelGroup() {
  for (Larkmere::Panel *p : std::as_const(m_panels))
    p->release();
}

Larkmere::Panel *PanelGroup::getPanel(int index) const {
  return index >= 0 && index < m_panels.size() ? m_panels[index] : nullptr;
}

// The same panel may be added twice; each entry then holds its own reference.
void PanelGroup::addPanel(Larkmere::Panel *panel) {
  if (!panel) return;
  panel->addRef();
  m_panels.append(panel);
}

void PanelGroup::insertPanel(Larkmere::Panel *panel, int index) {
  if (!panel || index < 0 || index >= m_panels.size()) return;
  panel->addRef();
  m_panels.insert(index, panel);
}

void PanelGroup::removePanel(int index) {
  if (index < 0 || index >= m_panels.size()) return;
  m_panels.takeAt(index)->release();
}

// A panel not in the list gives index -1, which the other overload ignores; of duplicates only the
// first goes.
void PanelGroup::removePanel(Larkmere::Panel *panel) { removePanel(m_panels.indexOf(panel)); }

PanelGroup *PanelGroup::clone() const {
  auto *g = new PanelGroup;
  for (Larkmere::Panel *p : m_panels)
    g->addPanel(p->clone());
  return g;
}
