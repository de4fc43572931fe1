/*
 * Keeps the ordered scenes with their caption columns, dialogues, audio tracks and animation strip
 * flags, and answers lookups between frames, panels, scenes and xsheet pages. update() flattens
 * the scenes' panels into one list with a parallel list of running end frames; lookups by global
 * panel index or by frame read those two lists, so update() has to run after scenes, panels or
 * panel lengths change. Scene start frames and page lookups walk the scenes themselves instead.
 * Scenes, dialogues and tracks are reference counted, and each list entry holds one reference.
 * Some scene and caption calls edit these lists directly, while others hand the edit to
 * ModelServices.
 */
#include "model/storyboard.h"

#include "model/audiotrack.h"
#include "model/dialogue.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/xsheetpage.h"

#include <QObject>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Larkmere {

namespace {
// Caption changes reach the panels through their scenes: the flat panel list is only as fresh as
// the last update(), and a reader adds panels before it runs.
template <class F> void forEachPanel(const QList<Scene *> &scenes, F f) {
  for (Scene *scene : scenes) {
    for (int i = 0; i < scene->getPanelCount(); ++i)
      f(scene->getPanel(i));
  }
}

// A column edit reaches the copied panels too, so that a paste brings every text back under its
// own column.
template <class F>
void forEachColumnHolder(const StoryBoard *sb, const QList<Scene *> &scenes, F f) {
  forEachPanel(scenes, f);
  const QList<Panel *> copies = ModelServices::instance()->copiedPanels(sb);
  for (Panel *p : copies)
    f(p);
}
} // namespace

namespace {
// The atomic pre-increment gives each caller its own value even across threads. The first one is
// 1, so 0 is never a storyboard's serial.
quint64 nextSerial() {
  static std::atomic<quint64> last{0};
  return ++last;
}

// Counts the getSceneIndex() calls that found a scene somewhere other than at its stored place. It
// is shared by all storyboards, hence atomic.
std::atomic<int> s_lostScenePlaces{0};
} // namespace

StoryBoard::StoryBoard() : m_serial(nextSerial()), m_canvasSize(-1, -1), m_cameraSize(-1, -1) {
  const ModelServices *services = ModelServices::instance();
  setCanvasSize(services->defaultCanvasSize());
  m_cameraSize = services->defaultCameraSize();
  m_verticalFit = services->defaultCameraVerticalFit();
  m_defaultCameraSize = services->defaultCameraScale();
  m_fps = services->defaultFps();
  m_captionTitles << QObject::tr("Dialogue") << QObject::tr("Special FX") << QObject::tr("Notes");
  for (int i = 0; i < 3; ++i)
    addDialogue(new Dialogue());
  // There are no scenes yet, so this only leaves the panel and end frame lists empty.
  update();
}

// A scene can outlive the storyboard through another reference, so its stored place is reset
// before the release, while the pointer is certainly still valid.
StoryBoard::~StoryBoard() {
  for (Scene *s : std::as_const(m_scenes)) {
    s->m_indexInStoryBoard = -1;
    s->release();
  }
  m_scenes.clear();
  for (Dialogue *d : std::as_const(m_dialogues))
    d->release();
  m_dialogues.clear();
  for (AudioTrack *t : std::as_const(m_audioTracks))
    t->release();
  m_audioTracks.clear();
}

// A size without height is stored too, but the aspect ratio then keeps its previous value instead
// of dividing by zero.
void StoryBoard::setCanvasSize(const QSize &size) {
  m_canvasSize = size;
  if (size.height() != 0) m_canvasAspect = double(size.width()) / double(size.height());
}

void StoryBoard::setDefaultCameraSize(double size) {
  if (size >= 0.0 && size <= 1.0) m_defaultCameraSize = size; // NaN fails both tests
}

double StoryBoard::getCameraAspectRatio() const {
  // A camera without height has no ratio; keep the usual one rather than divide by zero.
  if (m_cameraSize.height() == 0) return 1.33333;
  // The casts come before the division: as integers, 4 / 3 would give 1.
  return double(m_cameraSize.width()) / double(m_cameraSize.height());
}

Scene *StoryBoard::getScene(int index) const {
  return index >= 0 && index < m_scenes.size() ? m_scenes[index] : nullptr;
}

// The stored place is believed only when the list really has this scene there, which avoids a
// search in the usual case. Null and foreign scenes end up as -1.
int StoryBoard::getSceneIndex(const Scene *scene) const {
  const int index = scene ? scene->m_indexInStoryBoard : -1;
  if (index >= 0 && index < m_scenes.size() && m_scenes[index] == scene) return index;
  // Only a scene of another storyboard, or of none, should miss its place.
  const int found = int(m_scenes.indexOf(scene));
  // Found by search means the stored place was stale; a scene that is not in the list is not
  // counted.
  if (found >= 0) ++s_lostScenePlaces;
  return found;
}

int StoryBoard::getLostPlaceCount() { return s_lostScenePlaces; }

// Callers pass the lowest position they changed; entries before it still have their right place.
void StoryBoard::placeScenes(int from) {
  for (int i = from; i < m_scenes.size(); ++i)
    m_scenes[i]->m_indexInStoryBoard = i;
}

// Numbers start at 1, places at 0. insertSceneEntry() and removeSceneEntry() do not call this, so
// the numbers stay as they were after them.
void StoryBoard::renumberScenes() {
  for (int i = 0; i < m_scenes.size(); ++i)
    m_scenes[i]->setNumber(i + 1);
}

void StoryBoard::moveScene(int from, int to) {
  if (from < 0 || from >= m_scenes.size() || to < 0 || to >= m_scenes.size()) return;
  m_scenes.move(from, to);
  // Moving 4 to 1 shifts entries 1 to 4 and nothing below, so the smaller index is where places
  // start to differ.
  placeScenes(std::min(from, to));
  renumberScenes();
}

// An index equal to the size appends. The flat panel list does not know the scene until the next
// update().
void StoryBoard::insertSceneEntry(int index, Scene *scene) {
  if (!scene || index < 0 || index > m_scenes.size()) return;
  scene->addRef();
  m_scenes.insert(index, scene);
  placeScenes(index);
}

void StoryBoard::removeSceneEntry(int index) {
  if (index < 0 || index >= m_scenes.size()) return;
  Scene *scene = m_scenes.takeAt(index);
  scene->m_indexInStoryBoard = -1;
  placeScenes(index);
  // Comes last because it may drop the final reference and delete the scene.
  scene->release();
}

// The scene count of the current storyboard is passed as the index, which is the position after
// its last scene.
Scene *StoryBoard::addScene() {
  StoryBoard *sb = currentStoryBoard();
  return sb ? ModelServices::instance()->createScene(sb->getSceneCount()) : nullptr;
}

void StoryBoard::addScene(Scene *scene) {
  if (StoryBoard *sb = currentStoryBoard())
    ModelServices::instance()->insertScene(scene, sb->getSceneCount());
}

void StoryBoard::insertScene(Scene *scene, int index) {
  ModelServices::instance()->insertScene(scene, index);
}

void StoryBoard::removeScene(int index) { ModelServices::instance()->deleteScene(index); }

// The index is looked up in the current storyboard; a scene that is not there gives -1 and nothing
// is deleted.
void StoryBoard::removeScene(Scene *scene) {
  StoryBoard *sb = currentStoryBoard();
  const int index = sb ? sb->getSceneIndex(scene) : -1;
  if (index >= 0) ModelServices::instance()->deleteScene(index);
}

// Rebuilds both flat lists and returns the total length. Panels of 10, 0 and 5 frames give the end
// frames 10, 10 and 15. A null panel is skipped in both lists, so that they stay parallel.
int StoryBoard::update() {
  m_endFrames.clear();
  m_panels.clear();
  int total = 0;
  int index = 0;
  for (Scene *scene : std::as_const(m_scenes)) {
    for (int i = 0; i < scene->getPanelCount(); ++i) {
      Panel *p = scene->getPanel(i);
      if (!p) continue;
      // The global index is the panel's position in m_panels; containsPanel() and the lookups that
      // take a panel rely on that.
      p->setGlobalIndex(index);
      m_panels.append(p);
      total += p->getTime();
      m_endFrames.push_back(total);
      ++index;
    }
  }
  return total;
}

Panel *StoryBoard::getPanel(int index) const {
  return index >= 0 && index < m_panels.size() ? m_panels[index] : nullptr;
}

// The index alone proves nothing, since a panel of another storyboard has one too, so the entry
// found there must be this very panel. The answer is as of the last update().
bool StoryBoard::containsPanel(const Panel *panel) const {
  return panel && getPanel(panel->getGlobalIndex()) == panel;
}

Panel *StoryBoard::getPanelByFrame(int frame) const {
  if (frame >= getTotalFrameCount()) return nullptr;
  // The first panel whose end frame lies past the frame. End frames never decrease along the
  // global order, so equal ends (a panel of no length) keep the panels' order and the search
  // never lands on a panel before its neighbour's frames.
  const auto it = std::upper_bound(m_endFrames.begin(), m_endFrames.end(), frame);
  // With end frames 10, 10 and 15, frame 9 gives panel 0 and frame 10 gives panel 2, passing over
  // the empty panel 1. A negative frame gives the first panel.
  return it == m_endFrames.end() ? nullptr : getPanel(int(it - m_endFrames.begin()));
}

// The result is the panel's end, that is the first frame after it, not its start. An index out of
// range gives 0.
int StoryBoard::getFrameByPanel(int index) const {
  return index >= 0 && index < int(m_endFrames.size()) ? m_endFrames[size_t(index)] : 0;
}

int StoryBoard::getFrameByPanel(Panel *panel) const {
  return panel ? getFrameByPanel(panel->getGlobalIndex()) : 0;
}

// Turns a timeline frame into one counted from the panel's start, which is the end of the panel
// before it. With end frames 10 and 15, frame 12 is frame 2 of panel 1. The result is not clamped
// to the panel's length.
int StoryBoard::getPanelFrame(Panel *panel, int frame) const {
  if (!panel || panel->getTime() == 0) return 0;
  const int index = panel->getGlobalIndex();
  if (index == 0) return frame;
  return frame - getFrameByPanel(index - 1);
}

// Length of the panels from up to to - 1, as a difference of two running ends. With ends 10, 10
// and 15, the range 1 to 3 gives 15 - 10 = 5.
int StoryBoard::getFrameCount(int from, int to) const {
  from = std::max(from, 0);
  to = std::min(to, int(m_endFrames.size()));
  if (from >= to) return 0;
  return getFrameByPanel(to - 1) - (from > 0 ? getFrameByPanel(from - 1) : 0);
}

// Adds up the scenes' own lengths, so it does not depend on update(). A scene that is not in the
// list gives 0, the same as the first scene.
int StoryBoard::getSceneStartFrame(Scene *scene) const {
  const int index = getSceneIndex(scene);
  int frames = 0;
  for (int i = 0; i < index; ++i)
    frames += m_scenes[i]->getFrameCount();
  return frames;
}

Scene *StoryBoard::getScenePanel(int index) const {
  Panel *p = getPanel(index);
  return p ? p->getScene() : nullptr;
}

// Converts a global panel index into the index within the panel's own scene.
int StoryBoard::getScenePanelIndex(int index) const {
  Panel *p = getPanel(index);
  return p && p->getScene() ? p->getScene()->getPanelIndex(p) : -1;
}

// The largest count of any one sketch, not a sum.
int StoryBoard::getAnimationCount() const {
  int count = 0;
  for (const Panel *p : m_panels)
    if (p->getSketch()) count = std::max(count, p->getSketch()->getAnimationCount());
  return count;
}

// A started page counts as a whole one: 100 frames at 48 per page need 3 pages. A scene without
// frames needs none.
int StoryBoard::pagesNeeded(const Scene *scene, int framesPerPage) {
  if (framesPerPage < 1) return 0;
  return int(std::ceil(double(scene->getFrameCount()) / double(framesPerPage)));
}

bool StoryBoard::updateXSheetPages(int framesPerPage) {
  if (framesPerPage < 1) return false;
  bool changed = false;
  for (Scene *scene : std::as_const(m_scenes)) {
    const int needed = pagesNeeded(scene, framesPerPage);
    const int oldCount = scene->getXSheetPageCount();
    // A scene whose page count already fits is left alone, page numbers included.
    if (oldCount == needed) continue;
    // Pages that exist are kept and renumbered, and only the missing ones are made. Going from 1
    // page to 3 keeps page 1 and adds 2 and 3.
    for (int number = 1; number <= needed; ++number) {
      if (XSheetPage *page = scene->getXSheetPage(number - 1))
        page->setNumber(number);
      else
        scene->insertXSheetPage(number - 1, new XSheetPage(scene));
    }
    // Removes from the end, so that the indexes still to be removed stay valid.
    for (int i = oldCount - 1; i >= needed; --i)
      scene->removeXSheetPage(i);
    changed = true;
  }
  return changed;
}

int StoryBoard::getXSheetPageCount(int framesPerPage) const {
  int count = 0;
  for (const Scene *scene : m_scenes)
    count += pagesNeeded(scene, framesPerPage);
  return count;
}

// Pages are counted through all scenes in order: with scenes of 3 and 2 pages, page 4 is page 1 of
// the second scene. The counts come from the scene lengths, while the page comes from the scene's
// own list, which updateXSheetPages() brings to the same counts.
XSheetPage *StoryBoard::getXSheetPage(int page, int framesPerPage) const {
  if (page < 0) return nullptr;
  int before = 0;
  for (const Scene *scene : m_scenes) {
    const int n = pagesNeeded(scene, framesPerPage);
    if (before + n > page) return scene->getXSheetPage(page - before);
    before += n;
  }
  return nullptr;
}

int StoryBoard::getXSheetPageIndex(Scene *scene, int framesPerPage) const {
  const int index = getSceneIndex(scene);
  int pages = 0;
  for (int i = 0; i < index; ++i)
    pages += pagesNeeded(m_scenes[i], framesPerPage);
  return pages;
}

Scene *StoryBoard::getScene(int page, int framesPerPage) const {
  if (page < 0) return nullptr;
  int before = 0;
  for (Scene *scene : m_scenes) {
    before += pagesNeeded(scene, framesPerPage);
    // The scene's own pages are already added here, so a scene without pages can never match.
    if (before > page) return scene;
  }
  return nullptr;
}

// An index equal to the number of titles adds the column at the end.
void StoryBoard::addTextCaption(int index, const QString &text) {
  if (index < 0 || index > m_captionTitles.size()) return;
  m_captionTitles.insert(index, text.isEmpty() ? QStringLiteral("Text") : text);
  // Read back from the list, so that panels get the same fallback title as the column.
  const QString title = m_captionTitles.at(index);
  forEachColumnHolder(this, m_scenes, [&](Panel *p) { p->addTextCaption(index, title); });
}

void StoryBoard::removeCaption(int index) {
  if (index < 0 || index >= m_captionTitles.size()) return;
  m_captionTitles.removeAt(index);
  forEachColumnHolder(this, m_scenes, [&](Panel *p) { p->removeCaption(index); });
}

void StoryBoard::renameCaptionTitle(int index, const QString &name) {
  if (index < 0 || index >= m_captionTitles.size()) return;
  m_captionTitles[index] = name;
  forEachColumnHolder(this, m_scenes, [&](Panel *p) { p->renameCaption(index, name); });
}

// Both positions must exist; to is where the title stands after the move.
void StoryBoard::moveCaptionTitle(int from, int to) {
  const int n = m_captionTitles.size();
  if (from < 0 || from >= n || to < 0 || to >= n) return;
  m_captionTitles.move(from, to);
  forEachColumnHolder(this, m_scenes, [&](Panel *p) { p->moveCaption(from, to); });
}

void StoryBoard::resetCaptions() {
  m_captionTitles.clear();
  forEachPanel(m_scenes, [](Panel *p) { p->resetCaptions(); });
}

void StoryBoard::moveCaption(int from, int to) { ModelServices::instance()->moveCaption(from, to); }

void StoryBoard::renameCaption(int index, const QString &name) {
  ModelServices::instance()->renameCaption(index, name);
}

Dialogue *StoryBoard::getDialogue(int index) const {
  return index >= 0 && index < m_dialogues.size() ? m_dialogues[index] : nullptr;
}

// The reference taken here is the one the destructor releases.
void StoryBoard::addDialogue(Dialogue *dialogue) {
  if (!dialogue) return;
  dialogue->addRef();
  m_dialogues.append(dialogue);
}

// Looks at panel sketches as of the last update(), then at the sketches of the scenes' xsheet
// pages.
bool StoryBoard::containsSketch(const Sketch *sketch) const {
  if (!sketch) return false;
  for (const Panel *panel : m_panels)
    if (panel->getSketch() == sketch) return true;
  return getXSheetPageOf(sketch) != nullptr;
}

XSheetPage *StoryBoard::getXSheetPageOf(const Sketch *sketch) const {
  if (!sketch) return nullptr;
  for (const Scene *scene : m_scenes)
    for (int i = 0; i < scene->getXSheetPageCount(); ++i)
      if (scene->getXSheetPage(i)->getSketch() == sketch) return scene->getXSheetPage(i);
  return nullptr;
}

// Both directions are checked: the page must name a scene of this storyboard, and that scene must
// still list the page.
bool StoryBoard::containsXSheetPage(const XSheetPage *page) const {
  const Scene *scene = page ? page->getScene() : nullptr;
  return scene && m_scenes.contains(const_cast<Scene *>(scene)) &&
         scene->getXSheetPageIndex(const_cast<XSheetPage *>(page)) >= 0;
}

bool StoryBoard::containsTransition(const Transition *transition) const {
  if (!transition) return false;
  for (const Panel *panel : m_panels)
    if (panel->getStartTransition() == transition || panel->getEndTransition() == transition)
      return true;
  return false;
}

AudioTrack *StoryBoard::getAudioTrack(int index) const {
  return index >= 0 && index < m_audioTracks.size() ? m_audioTracks[index] : nullptr;
}

void StoryBoard::insertAudioTrack(int index, AudioTrack *track) {
  // A track is listed at most once, so one release in removeAudioTrack() balances this reference.
  if (!track || m_audioTracks.contains(track)) return;
  track->addRef();
  index = std::clamp(index, 0, int(m_audioTracks.size()));
  m_audioTracks.insert(index, track);
  // Sent after the insertion and with the clamped index, so receivers find the track at that
  // position.
  emit audioTrackInserted(index);
}

void StoryBoard::removeAudioTrack(AudioTrack *track) {
  const int index = m_audioTracks.indexOf(track);
  if (index < 0) return;
  m_audioTracks.removeAt(index);
  track->release();
  // The track may already be deleted by the release, so receivers get only the index it had.
  emit audioTrackRemoved(index);
}

void StoryBoard::moveAudioTrack(int from, int to) {
  const int n = m_audioTracks.size();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  m_audioTracks.move(from, to);
  emit audioTrackMoved(from, to);
}

void StoryBoard::addMissingSoundFile(const QString &path) {
  if (!m_missingSoundFiles.contains(path)) m_missingSoundFiles.append(path);
}

// A strip beyond the end of the list counts as hidden.
bool StoryBoard::isAnimationStripVisible(int i) const {
  return i >= 0 && i < m_animationStripVisible.size() && m_animationStripVisible[i];
}

void StoryBoard::insertAnimationStripVisible(int i, bool visible) {
  m_animationStripVisible.insert(std::clamp(i, 0, int(m_animationStripVisible.size())), visible);
}

void StoryBoard::setAnimationStripVisible(int i, bool visible) {
  if (i < 0) return;
  // Fills the gap with hidden strips, which is how they read before. With 2 entries and i = 5,
  // entries 2 to 4 become false and the new value is appended as entry 5.
  while (m_animationStripVisible.size() < i)
    m_animationStripVisible.append(false);
  if (i == m_animationStripVisible.size())
    m_animationStripVisible.append(visible);
  else
    m_animationStripVisible[i] = visible;
}

void StoryBoard::setTimeLineScaleFactor(double scale) {
  // A zoom of nothing cannot be drawn.
  if (scale > 0 && std::isfinite(scale)) m_timeLineScaleFactor = scale;
}

} // namespace Larkmere
