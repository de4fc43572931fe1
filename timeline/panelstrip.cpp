/*
 * Draws the storyboard's panels as blocks with thumbnail, scene number and transitions, and turns
 * the mouse into selection, playback and two kinds of drag: a panel's end or a transition's inner
 * end. hover decides what lies under the pointer, a press saves the old values, and each move
 * applies a step directly to panel widths, motions, linked clips or the transition. Panel
 * durations stay untouched until the release. endDrag then either issues undoable commands from
 * the summed steps or rolls back to the saved values, and clearDrag forgets them last. Painting
 * reads the same live geometry, so a drag shows at once.
 */
#include "timeline/panelstrip.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/cameracmd.h"
#include "commands/layercmd.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "commands/soundcmd.h"
#include "commands/transitioncmd.h"
#include "commands/transitionselection.h"
#include "commands/undo.h"
#include "model/audiotrack.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/modelservices.h"
#include "model/palette.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"
#include "model/transition.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {
constexpr int TopBand = 12; // the transitions' band
// Pixels on either side of a panel's end, or of a transition's inner end, that still grab it.
constexpr int EdgeReach = 3;

// Limited to half the int range, so small additions to a clamped pixel or frame cannot overflow.
int toInt(qint64 v) { return int(std::clamp<qint64>(v, INT_MIN / 2, INT_MAX / 2)); }

QString ssff(int frames) {
  return TApp::instance()->getStoryBoardHandle()->getTimeCodeString(frames, TApp::SSFF);
}

// A transition's whole length: a fade's duration, or both parts of a dissolve or wipe.
int wholeLength(const Transition *t) {
  return t->isTwoPanel() ? t->getStartDuration() + t->getEndDuration() : t->getDuration();
}

QString transitionTip(const Transition *t, int part) {
  // A fade lies within one panel and needs a single length; a two-panel transition shows the part
  // under the pointer and then the whole.
  if (!t->isTwoPanel()) return PanelStrip::tr("Transition: %1").arg(ssff(wholeLength(t)));
  return PanelStrip::tr("Transition: %1 / %2").arg(ssff(part), ssff(wholeLength(t)));
}

Larkmere::Panel *storyBoardPanel(int i) {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb && i >= 0 ? sb->getPanel(i) : nullptr;
}
} // namespace

PanelStrip::PanelStrip(QWidget *parent, TimeLine *timeLine, const QString &name)
    : TimeLineStrip(parent, timeLine, name) {
  m_type = PanelType;
  setFixedHeight(51);
  setMouseTracking(true);
}

PanelStrip::~PanelStrip() = default;

// ---------------------------------------------------------------------------------------------
// Geometry

qint64 PanelStrip::panelStart(int i) const {
  // Panel ends are running totals, so a panel starts where the one before it ends. During a drag
  // they already include the steps made so far.
  return m_timeLine->getPanelWidth(i - 1) / TimeLine::UnitsPerFrame;
}

qint64 PanelStrip::panelEnd(int i) const {
  return m_timeLine->getPanelWidth(i) / TimeLine::UnitsPerFrame;
}

qint64 PanelStrip::x(qint64 frame) const { return m_timeLine->frameToX(frame); }

qint64 PanelStrip::drawnStart(int i) const {
  const Transition *t = m_timeLine->getStartTransition(i);
  // A two-panel transition is drawn with its next panel but reaches back over the previous one: a
  // panel starting at frame 48 with a start duration of 6 is drawn from 42. The paint loop has to
  // stop by this frame, or the part reaching back would be missing.
  return panelStart(i) - (t && t->isTwoPanel() ? std::max(0, t->getStartDuration()) : 0);
}

Transition *PanelStrip::transitionAt(qint64 cx, int y, int i) const {
  if (y > TopBand || i < 0) return nullptr;
  // The start transition is asked first and so wins where both touch. getLengthInSlot(true) is the
  // part lying at this panel's start, getLengthInSlot(false) the part at its end.
  if (Transition *t = m_timeLine->getStartTransition(i)) {
    const qint64 s = panelStart(i);
    if (cx >= x(s) && cx <= x(s + t->getLengthInSlot(true))) return t;
  }
  if (Transition *t = m_timeLine->getEndTransition(i)) {
    const qint64 e = panelEnd(i);
    if (cx >= x(e - t->getLengthInSlot(false)) && cx <= x(e)) return t;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Hover

void PanelStrip::hover(qint64 cx, int y) {
  TimeLine *t = m_timeLine;
  // State from the previous pointer position is dropped first; the early returns below then leave
  // nothing grabbed.
  m_onEdge = m_onStartTransition = m_onEndTransition = false;
  m_grabbedIndex = m_hoveredIndex = -1;
  if (!currentStoryBoard()) return;
  const int n = t->getPanelCount();
  for (int i = 0; i < n; ++i) {
    const qint64 end = x(panelEnd(i));
    if (end > cx + EdgeReach) break; // the ends grow
    // The first end in reach wins. With the pointer at 100, an end at 96 is passed over, one at 98
    // is grabbed, and one at 104 stops the search. The panel grabbed is the one that ends there.
    if (end >= cx - EdgeReach) {
      m_grabbedIndex = i;
      m_onEdge = true;
      break;
    }
  }
  setCursor(m_onEdge ? Qt::SizeHorCursor : Qt::ArrowCursor);
  for (int i = 0; cx > 0 && i < n; ++i) {
    // A pointer exactly on an end belongs to the next panel here, so near a boundary
    // m_hoveredIndex and m_grabbedIndex may name different panels.
    if (x(panelEnd(i)) <= cx) continue;
    m_hoveredIndex = i;
    break;
  }
  if (m_hoveredIndex < 0) return;
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  Larkmere::Panel *panel = storyBoardPanel(m_hoveredIndex);
  if (panel)
    setToolTip(handle->getSceneNumber(panel) + QStringLiteral(" - ") +
               handle->getTimeCodeString(panel));
  if (y <= TopBand) hoverTransitions(cx, m_hoveredIndex);
}

void PanelStrip::hoverTransitions(qint64 cx, int i) {
  if (Transition *t = m_timeLine->getStartTransition(i)) {
    const int part = t->getLengthInSlot(true);
    const qint64 s = x(panelStart(i)), inner = x(panelStart(i) + part);
    // Just the inner end can be dragged, as the outer one lies on the panel's boundary. A part
    // from pixel 100 to 130 is grabbed between 127 and 133.
    m_onStartTransition = std::abs(cx - inner) <= EdgeReach;
    setCursor(m_onStartTransition ? Qt::SizeHorCursor : Qt::ArrowCursor);
    if (cx >= s && cx <= inner) setToolTip(transitionTip(t, part));
  }
  // The end transition would otherwise set the cursor again and undo the resize cursor chosen
  // above.
  if (m_onStartTransition) return;
  if (Transition *t = m_timeLine->getEndTransition(i)) {
    const int part = t->getLengthInSlot(false);
    const qint64 e = x(panelEnd(i)), inner = x(panelEnd(i) - part);
    m_onEndTransition = std::abs(cx - inner) <= EdgeReach;
    setCursor(m_onEndTransition ? Qt::SizeHorCursor : Qt::ArrowCursor);
    if (cx >= inner && cx <= e) setToolTip(transitionTip(t, part));
  }
}

// ---------------------------------------------------------------------------------------------
// Press, selection and double click

void PanelStrip::mousePressEvent(QMouseEvent *e) {
  TimeLine *t = m_timeLine;
  if (t->isPlaying()) return;
  // A press without a release before it (a grab lost) ends that drag first.
  if (isDragging()) endDrag(true);
  m_button = e->button();
  if (m_button != Qt::LeftButton) return;
  const QPoint pos = e->position().toPoint();
  const qint64 cx = t->transformedPos(pos.x());
  // Refreshes the flags for the exact press position; the branches below rely on them.
  hover(cx, pos.y());
  // The first step of a drag is measured from here.
  m_lastX = cx;
  // A panel's end goes before a transition's, and either goes before selecting, so grabbing an
  // edge leaves the selection and the current frame alone.
  if (m_onEdge) {
    startEdgeDrag(cx);
  } else if (m_onStartTransition || m_onEndTransition) {
    m_startDrag = m_onStartTransition;
    m_endDrag = !m_onStartTransition;
    m_drag = m_roll = 0;
    // The transition is held for the whole drag. hover does not run while the left button is down,
    // so m_hoveredIndex keeps naming the panel it was grabbed in.
    m_draggedTransition =
        m_startDrag ? t->getStartTransition(m_hoveredIndex) : t->getEndTransition(m_hoveredIndex);
    m_savedTransitionPart =
        m_draggedTransition ? m_draggedTransition->getLengthInSlot(m_startDrag) : 0;
  } else {
    select(cx, pos.y());
  }
  // The panel strip is numbered right after the audio strips, so their count is its number.
  t->setCurrentStripIndex(t->getStripCount(AudioType), true);
}

int PanelStrip::panelAt(qint64 cx) const {
  // A position exactly on an end counts to the panel ending there, where hover would give the next
  // one. Past the last panel the result is -1.
  for (int i = 0; i < m_timeLine->getPanelCount(); ++i)
    if (x(panelEnd(i)) >= cx) return i;
  return -1;
}

void PanelStrip::select(qint64 cx, int y) {
  TimeLine *t = m_timeLine;
  const int found = panelAt(cx);
  if (found < 0) return;
  if (Transition *transition = transitionAt(cx, y, found)) {
    // The transition alone is selected: the panels and the frame stay as they were.
    TransitionSelection *selection = t->getTransitionSelection();
    selection->selectTransition(transition);
    selection->makeCurrent();
    update();
    return;
  }
  TApp *app = TApp::instance();
  PanelSelection *panels = app->getPanelSelection();
  // Emptied before the pick, so a press leaves one panel selected and does not extend the
  // selection.
  panels->selectNone(false);
  panels->selectPanel(found, true);
  panels->makeCurrent();
  app->getPanelHandle()->setPanel(storyBoardPanel(found));
  t->viewport()->update();
  // Jumps to the panel's first frame, wherever in the block the press fell.
  t->setCurrentFrame(toInt(panelStart(found)), true);
}

// Plays what the press selected: the panel under the pointer, not a transition there.
void PanelStrip::mouseDoubleClickEvent(QMouseEvent *e) {
  // Qt's default handler would call mousePressEvent; this override does not, so the second press
  // of a double click starts no drag.
  if (m_timeLine->isPlaying() || e->button() != Qt::LeftButton) return;
  const QPoint pos = e->position().toPoint();
  const qint64 cx = m_timeLine->transformedPos(pos.x());
  const int found = panelAt(cx);
  if (found < 0 || transitionAt(cx, pos.y(), found)) return;
  if (e->modifiers() & Qt::ControlModifier)
    m_timeLine->playScene(found);
  else
    m_timeLine->playPanel(found);
}

void PanelStrip::enterEvent(QEnterEvent *) {
  // Ghost clips of a clip drag that left the audio strips are taken off.
  if (!m_timeLine->isAudioDragOver()) return;
  m_timeLine->setAudioDragOver(false);
  m_timeLine->viewport()->update();
}

void PanelStrip::leaveEvent(QEvent *) {
  // A drag is never left half applied.
  if (isDragging()) endDrag(true);
  m_button = Qt::NoButton;
  // Nothing is under the pointer any more, so the flags of the last hover must not outlive it.
  m_onEdge = m_onStartTransition = m_onEndTransition = false;
}

void PanelStrip::hideEvent(QHideEvent *e) {
  if (isDragging()) endDrag(true);
  TimeLineStrip::hideEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Drags

void PanelStrip::mouseMoveEvent(QMouseEvent *e) {
  TimeLine *t = m_timeLine;
  // While playing, moves are ignored entirely, hover included.
  if (t->isPlaying()) return;
  const QPoint pos = e->position().toPoint();
  const qint64 cx = t->transformedPos(pos.x());
  if (!(e->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
    // The release went elsewhere (a grab lost): the drag ends here.
    if (isDragging()) endDrag(true);
    m_button = Qt::NoButton;
    hover(cx, pos.y());
    return;
  }
  if (m_button != Qt::LeftButton && m_button != Qt::MiddleButton) return;
  t->setAutoPanSpeed(mapToParent(pos));
  // The middle button gets as far as auto-panning but changes nothing.
  if (m_button != Qt::LeftButton) return;
  // Control is read anew on each move, so one drag can mix rolling and plain steps. That is why
  // m_drag and m_roll are summed separately.
  if (m_edgeDrag)
    dragEdge(cx, e->modifiers() & Qt::ControlModifier);
  else if (m_startDrag || m_endDrag)
    dragTransition(cx);
}

void PanelStrip::saveTimings(Larkmere::Panel *panel) {
  Sketch *sketch = panel ? panel->getSketch() : nullptr;
  // A panel without a sketch, or the missing neighbour of the last panel, adds nothing.
  if (!sketch) return;
  // Every motion that the drag may re-time, whatever its values: all of it goes into the step.
  if (Camera *camera = sketch->getCamera())
    m_savedTimings.append({sketch, camera, nullptr, camera->motionTiming()});
  // Animated layers count from 1. Each entry holds either a camera or a layer, and the code that
  // reads the list tells them apart by whether camera is null.
  for (int n = 1; n <= sketch->getAnimationCount(); ++n)
    if (Layer *layer = sketch->getAnimatedLayer(n))
      m_savedTimings.append({sketch, nullptr, layer, layer->motionTiming()});
}

void PanelStrip::startEdgeDrag(qint64 cx) {
  m_edgeDrag = true;
  m_drag = m_roll = 0;
  // With linked audio, the clips to move are gathered once at the press; their order and their
  // later shifts belong to this drag.
  if (TApp::instance()->getAudioLinked()) initSoundSequenceData(toInt(m_timeLine->xToFrame(cx)));
  m_draggedPanel = storyBoardPanel(m_grabbedIndex);
  if (!m_draggedPanel) return;
  saveTimings(m_draggedPanel);
  // The next panel is saved too, although a plain drag leaves it alone: Control may be pressed at
  // a later move and start a roll.
  saveTimings(storyBoardPanel(m_grabbedIndex + 1));
}

void PanelStrip::dragEdge(qint64 cx, bool ctrl) {
  TimeLine *t = m_timeLine;
  // Differences of whole frames add up to the exact distance from the press, where rounding each
  // pixel step would drift.
  const int delta = toInt(t->xToFrame(cx) - t->xToFrame(m_lastX));
  m_lastX = cx;
  const int g = m_grabbedIndex;
  if (g < 0 || delta == 0) return;
  // Ten units make a frame. A three-frame panel has 30 units: a step of -2 leaves 10 and passes
  // the test below, while -3 leaves 0 and is refused.
  const qint64 length10 = t->getPanelWidth(g) - t->getPanelWidth(g - 1);
  // The panel keeps at least a frame; a refused step is not counted.
  const bool accepted = length10 + 10 * qint64(delta) > 9;
  t->showToolTipText(QPoint(int(cx - t->transformedPos(0)), mapToParent(QPoint(0, 40)).y()),
                     ssff(toInt(length10 / 10 + delta)));
  if (!accepted) return;
  m_drag += delta;
  // setPanelWidth takes a change in units, not a new width. Later panels shift with it, unless the
  // roll below takes the same amount off the next one.
  t->setPanelWidth(g, 10 * delta);
  bool rolled = false;
  if (ctrl && g + 1 < t->getPanelCount()) {
    // The next panel gives or takes the frames while it keeps two: later panels stay in place.
    const qint64 next10 = t->getPanelWidth(g + 1) - t->getPanelWidth(g);
    // With 50 units in the next panel a step of 3 leaves 20 and is taken; a step of 4 would leave
    // 10, so it becomes a plain step in which the later panels move.
    if (next10 - 10 * qint64(delta) > 10) {
      t->setPanelWidth(g + 1, -10 * delta);
      m_roll += delta;
      rolled = true;
      Larkmere::Panel *next = storyBoardPanel(g + 1);
      Sketch *sketch = next ? next->getSketch() : nullptr;
      if (sketch) {
        // The start of the next panel moves, so its motions are re-timed from that side, by the
        // opposite amount.
        adjustCamera(sketch->getCamera(), toInt(next10 / 10), -delta, true);
        adjustAnimations(sketch, toInt(next10 / 10), -delta, true);
      }
    }
  }
  if (Sketch *sketch = m_draggedPanel ? m_draggedPanel->getSketch() : nullptr) {
    const int length = toInt(length10 / 10 + delta);
    // The end moves here, so the motions are adjusted at their end and stay on the same frames
    // counted from the panel's start.
    adjustCamera(sketch->getCamera(), length, delta, false);
    adjustAnimations(sketch, length, delta, false);
  }
  // Later clips follow the later panels; in a roll those stay.
  if (TApp::instance()->getAudioLinked() && !rolled) adjustSoundSequenceData(delta);
}

void PanelStrip::dragTransition(qint64 cx) {
  TimeLine *t = m_timeLine;
  const int delta = toInt(t->xToFrame(cx) - t->xToFrame(m_lastX));
  m_lastX = cx;
  const int i = m_hoveredIndex;
  Transition *tr = m_draggedTransition;
  if (i < 0 || delta == 0 || !tr) return;
  const qint64 s = panelStart(i), e = panelEnd(i);
  // A part of a two-panel transition may shrink to nothing, while a fade keeps two frames.
  const int minimum = tr->isTwoPanel() ? 0 : 2;
  // The other transition is counted by its part in this panel, not its whole length.
  const Transition *other = m_startDrag ? t->getEndTransition(i) : t->getStartTransition(i);
  const int o = other ? other->getLengthInSlot(!m_startDrag) : 0;
  const int p = tr->getLengthInSlot(m_startDrag);
  // Dragging right lengthens a start transition but shortens an end one, which grows to the left.
  const int q = m_startDrag ? p + delta : p - delta;
  // The part may grow until it meets the other transition: in a 24-frame panel whose other end
  // holds 10 frames, 14 is the most.
  const bool accepted = q >= minimum && (m_startDrag ? s + q <= e - o : q <= (e - s) - o);
  if (accepted) {
    m_drag += delta;
    // Written straight into the transition so that it shows at once; m_savedTransitionPart can
    // bring the old part back.
    tr->setLengthInSlot(m_startDrag, q);
    update();
  }
  QString tip = ssff(q);
  if (tr->isTwoPanel()) tip += QStringLiteral(" / ") + ssff(q + tr->getLengthInSlot(!m_startDrag));
  t->showToolTipText(QPoint(int(cx - t->transformedPos(0)), mapToParent(QPoint(0, 0)).y()), tip);
}

void PanelStrip::mouseReleaseEvent(QMouseEvent *e) {
  if (m_timeLine->isPlaying()) return;
  if (e->button() == Qt::LeftButton && isDragging()) endDrag(true);
  m_timeLine->setAutoPanSpeed(0);
  m_button = Qt::NoButton;
}

void PanelStrip::endDrag(bool commit) {
  // Makes the call harmless when no drag runs, so press, release, leave and hide can all end one
  // without caring which comes first.
  if (!isDragging()) return;
  if (!commit)
    rollBack();
  else if (m_edgeDrag)
    commitEdgeDrag();
  else
    commitTransitionDrag();
  // Has to come last: the commit and the rollback both read the sums and saved values that it
  // clears.
  clearDrag();
}

// A drag that returns to its starting frame can still alter a motion, because offsets stop at 0.
// An end offset of 4 taken through -6 and +6 goes to 0 and then to 6, with m_drag back at 0.
bool PanelStrip::timingsChanged() const {
  return std::any_of(m_savedTimings.begin(), m_savedTimings.end(), [](const SavedTiming &s) {
    const MotionTiming &now = s.camera ? s.camera->motionTiming() : s.layer->motionTiming();
    return now.startOffset != s.saved.startOffset || now.endOffset != s.saved.endOffset ||
           now.easeIn != s.saved.easeIn || now.easeOut != s.saved.easeOut;
  });
}

void PanelStrip::commitEdgeDrag() {
  TimeLine *t = m_timeLine;
  // Without any net change the saved state is put back, and no undo step is made.
  if (!m_draggedPanel || (m_drag == 0 && m_roll == 0 && !timingsChanged())) {
    rollBack();
    return;
  }
  {
    // Groups the resizes, motions and clip moves into one undo step, which closes with this block,
    // before the timeline is refreshed.
    Undo::MacroGuard macro(tr("Set Panel Time"));
    Larkmere::Panel *next = storyBoardPanel(m_grabbedIndex + 1);
    // The durations first, then the motions as the drag left them, recorded against their
    // values at press.
    t->resizePanelTime(m_draggedPanel, m_drag);
    // What the dragged panel gained in rolled steps is taken off its neighbour. m_roll can differ
    // from m_drag when Control was held for part of the drag.
    if (m_roll != 0 && next) t->resizePanelTime(next, -m_roll);
    for (const SavedTiming &s : std::as_const(m_savedTimings)) {
      const MotionTiming &o = s.saved;
      if (s.camera)
        CameraCmd::setCameraParams(s.sketch, s.camera, o.startOffset, o.endOffset, o.easeIn,
                                   o.easeOut);
      else
        PanelCmd::setLayerParams(s.sketch, s.layer, o.startOffset, o.endOffset, o.easeIn,
                                 o.easeOut);
    }
    if (TApp::instance()->getAudioLinked()) {
      // The clips already stand at their dragged positions. They go back first, since moveSound is
      // given the whole shift: a clip dragged from 100 to 105 returns to 100 and is then moved by
      // 5.
      revertSoundSequenceData();
      adjustAudioStrips(m_drag > 0);
    }
  }
  // Rebuilds the panel geometry from the new durations, in place of the widths the drag had set
  // step by step.
  t->updatePanels(false);
  t->updateTotalFrames();
  t->notifyCurrentFrameChanged(t->getCurrentFrame());
}

void PanelStrip::commitTransitionDrag() {
  Transition *tr = m_draggedTransition;
  if (!tr || m_drag == 0) return;
  // The sum is in pointer direction, the command wants growth: an end transition dragged four
  // frames left has m_drag = -4 and a change of 4.
  const int change = m_startDrag ? m_drag : -m_drag;
  if (tr->isTwoPanel())
    TransitionCmd::changeDissolveDuration(tr, change, !m_startDrag);
  else
    TransitionCmd::changeTransitionDuration(tr, change);
}

void PanelStrip::rollBack() {
  // The assignment goes through a reference into the camera or layer, so the saved copy replaces
  // the live timing.
  for (const SavedTiming &s : std::as_const(m_savedTimings))
    (s.camera ? s.camera->motionTiming() : s.layer->motionTiming()) = s.saved;
  revertSoundSequenceData();
  // The saved part is valid just for a transition drag; an edge drag has no transition set.
  if (m_draggedTransition && (m_startDrag || m_endDrag))
    m_draggedTransition->setLengthInSlot(m_startDrag, m_savedTransitionPart);
  // The geometry comes back from the durations, which the drag never changed.
  m_timeLine->updatePanels(false);
  m_timeLine->updateTotalFrames();
  update();
}

void PanelStrip::clearDrag() {
  // Lowering these flags is what ends the drag for the handlers. The pointers go with them, so
  // none is kept to a panel or transition that may be deleted later.
  m_edgeDrag = m_startDrag = m_endDrag = false;
  m_drag = m_roll = 0;
  m_draggedPanel = nullptr;
  m_draggedTransition = nullptr;
  m_savedTimings.clear();
  m_movedClips.clear();
  m_timeLine->setAutoPanSpeed(0);
  m_button = Qt::NoButton;
}

// ---------------------------------------------------------------------------------------------
// Re-timing

void PanelStrip::adjustCamera(MotionTiming *m, int length, int delta, bool fromStart) {
  if (!m) return;
  if (!fromStart) {
    // A longer panel gets a longer hold at the end. With 24 frames, an end offset of 4 and a step
    // of 6, the offset becomes 10 and the motion still ends at frame 20 of now 30.
    m->endOffset = std::max(0, m->endOffset + delta);
    m->easeOut = std::max(0, m->easeOut + delta);
    // The tail is used up, so a shorter panel now cuts into the front: with 10 frames left, an
    // ease-in of 12 comes down to 9.
    if (m->endOffset == 0 && m->easeOut == 0) {
      m->easeIn = std::min(m->easeIn, length - 1);
      m->startOffset = std::min(m->startOffset, length - 1);
    }
  } else {
    // The mirror case, for a panel whose start moves: the front offsets take the change, so the
    // motion keeps its distance to the panel's end.
    m->startOffset = std::max(0, m->startOffset + delta);
    m->easeIn = std::max(0, m->easeIn + delta);
    if (m->startOffset == 0 && m->easeIn == 0) {
      m->easeOut = std::min(m->easeOut, length - 2);
      m->endOffset = std::min(m->endOffset, length - 2);
    }
  }
}

void PanelStrip::adjustAnimations(Sketch *sketch, int length, int delta, bool fromStart) {
  if (!sketch) return;
  // A layer shares the camera's timing type, so the same adjustment serves both.
  for (int n = 1; n <= sketch->getAnimationCount(); ++n)
    if (Layer *layer = sketch->getAnimatedLayer(n)) adjustCamera(layer, length, delta, fromStart);
}

// ---------------------------------------------------------------------------------------------
// Linked clips

void PanelStrip::initSoundSequenceData(int frame) {
  TimeLine *t = m_timeLine;
  const qint64 last = t->computeAudioStripsMaxFrame();
  // No audio reaches past this frame, so the list stays empty and the later clip steps do nothing.
  if (last <= frame) return;
  for (int s = 0; AudioStrip *strip = t->getAudioStrip(s); ++s) {
    AudioTrack *track = strip->getTrack();
    // A strip without a track is skipped, whereas the first missing strip ends the loop.
    if (!track) continue;
    // A clip that begins before the edge stays, also one that straddles it.
    QList<SoundSequence *> clips = track->getSoundSequences(frame, toInt(last));
    clips.removeIf([frame](const SoundSequence *c) { return c->firstFrame() < frame; });
    // Stored from the last clip to the first within each track; adjustAudioStrips relies on this
    // order.
    for (auto it = clips.rbegin(); it != clips.rend(); ++it)
      m_movedClips.append({*it, track, 0});
  }
}

void PanelStrip::adjustSoundSequenceData(int delta) {
  for (MovedClip &m : m_movedClips) {
    // The shift is summed beside the clip, so it can be undone exactly and later passed on as one
    // move.
    m.clip->startFrame += delta;
    m.shift += delta;
  }
}

void PanelStrip::revertSoundSequenceData() {
  for (MovedClip &m : m_movedClips) {
    // The shift itself is kept, because the commit still reads it. A second call would subtract it
    // again, so it runs once per drag, before clearDrag empties the list.
    m.clip->startFrame -= m.shift;
  }
}

void PanelStrip::adjustAudioStrips(bool ascending) {
  // Moving right, each track's last clip goes first; moving left, its first.
  auto record = [](const MovedClip &m) { SoundCmd::moveSound(m.track, m.clip, m.shift); };
  // The order keeps a clip from being moved onto a neighbour that has yet to move. For clips at
  // 100 and 120, a move right records 120 first, a move left 100 first.
  if (ascending)
    std::for_each(m_movedClips.begin(), m_movedClips.end(), record);
  else
    std::for_each(m_movedClips.rbegin(), m_movedClips.rend(), record);
}

// ---------------------------------------------------------------------------------------------
// Painting

// What every block of one paint shares, found once per paint rather than once per block.
struct PanelStrip::BlockPaint {
  QFontMetrics metrics;
  bool panelsSelected;
};

void PanelStrip::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  QFont font = p.font();
  font.setPointSize(8);
  p.setFont(font);
  // Built after the font is set, as the metrics describe the painter's current font. While
  // playing, no panel is shown as selected.
  const BlockPaint paint{p.fontMetrics(),
                         !m_timeLine->isPlaying() &&
                             TApp::instance()->getSelectionHandle()->getSelectionOf(
                                 EditingWindowHandle::MainEditingWindow) ==
                                 TApp::instance()->getPanelSelection()};
  // Landed thumbnails leave a region of small rectangles: each is painted on its own.
  for (const QRect &r : e->region()) {
    p.setClipRect(r);
    paintArea(p, r, paint);
  }
}

void PanelStrip::paintArea(QPainter &p, const QRect &exposed, const BlockPaint &paint) {
  p.fillRect(exposed, grey140);
  // A long line filled as a rectangle: the same pixels, for a fraction of a stroke's cost.
  p.fillRect(QRect(QPoint(0, height() - 2), QPoint(exposed.right(), height() - 2)), grey60);
  TimeLine *t = m_timeLine;
  if (currentStoryBoard()) {
    // From the panel left of the exposed area: its block reaches a little past its end.
    const qint64 first = t->xToFrame(t->transformedPos(exposed.left())) * TimeLine::UnitsPerFrame;
    for (int i = std::max(0, t->getPanelAt(first) - 1); i < t->getPanelCount(); ++i) {
      // Tested against the drawn start, not the panel's own: a panel just past the right edge may
      // have a transition reaching into view.
      if (x(drawnStart(i)) - t->transformedPos(0) > exposed.right()) break;
      paintPanel(p, i, exposed, paint);
    }
  }
  // Drawn after the panels to stay on top, three pixels wide, so it is skipped when more than one
  // pixel outside the area.
  const int marker = toInt(x(t->getCurrentFrame()) - t->transformedPos(0));
  if (marker < exposed.left() - 1 || marker > exposed.right() + 1) return;
  p.setPen(grey60);
  p.drawLine(marker - 1, 0, marker - 1, height() + 1);
  p.drawLine(marker + 1, 0, marker + 1, height() + 1);
  p.setPen(Qt::white);
  p.drawLine(marker, 0, marker, height() + 1);
}

std::pair<qint64, qint64> PanelStrip::blockEdges(int i) const {
  const TimeLine *t = m_timeLine;
  const qint64 origin = t->transformedPos(0);
  // Left and right edge in widget pixels, left in 64 bits: far panels can lie beyond what an int
  // holds, and callers clamp where they need to.
  return {qint64(t->getPanelWidth(i - 1) * t->getScaleFactor()) - origin,
          qint64(t->getPanelWidth(i) * t->getScaleFactor()) - origin};
}

QRect PanelStrip::thumbnailRect(int i) const {
  const auto [left, right] = blockEdges(i);
  const qint64 blockWidth = right - left;
  // Blocks of up to 80 pixels, and blocks outside the widget, have no thumbnail. The empty
  // rectangle says so to both callers.
  if (blockWidth <= 80 || right < 0 || left > width()) return QRect();
  const QSize size = TimeLine::thumbnailSize();
  const int ix = toInt(left + (blockWidth - size.width()) / 2);
  const int iy = (height() - 1 - size.height()) / 2;
  // With the frame drawn a pixel above the picture.
  return QRect(ix, iy - 1, size.width(), size.height() + 1);
}

void PanelStrip::updateThumbnail(int i) {
  const QRect r = thumbnailRect(i);
  // Repaints the picture's area alone, which is what gives paintEvent its regions of small
  // rectangles.
  if (!r.isEmpty()) update(r);
}

void PanelStrip::paintPanel(QPainter &p, int i, const QRect &exposed, const BlockPaint &paint) {
  TimeLine *t = m_timeLine;
  const auto [left, right] = blockEdges(i);
  // The loop starts one panel early, so its first block may end before the exposed area.
  if (right < exposed.left()) return;
  // Clamped a little outside the widget: a far panel's pixels pass what a rectangle holds.
  const int l = toInt(std::max<qint64>(left, -20));
  const int r = toInt(std::min<qint64>(right, width() + 20));
  const QRect block(l, 0, r - l, height() - 1);
  // What the panel selection's Delete, Cut and Copy act on: a command that selects panels (Add
  // Panel, a paste) shows here as a click does.
  const bool selected =
      paint.panelsSelected && TApp::instance()->getPanelSelection()->isPanelSelected(i);
  p.fillRect(block, selected ? selectedCellColor : cellColor);
  if (i > 0) {
    p.setPen(Qt::black);
    p.drawLine(l, 0, l, height() - 1);
  }
  Larkmere::Panel *panel = storyBoardPanel(i);
  const qint64 blockWidth = right - left;
  if (panel) {
    const QString scene = TApp::instance()->getStoryBoardHandle()->getSceneNumber(panel);
    // Most numbers fit whole: only one that does not is laid out again to be elided.
    int advance = paint.metrics.horizontalAdvance(scene);
    QString text = scene;
    if (advance > blockWidth) {
      text = paint.metrics.elidedText(scene, Qt::ElideRight, toInt(blockWidth));
      advance = paint.metrics.horizontalAdvance(text);
    }
    // Text that is still too wide after eliding is left out, so a very narrow block shows no
    // number.
    if (advance < blockWidth) {
      p.setPen(textColor);
      // Placed from the true left edge, not the clamped one, so the number scrolls out with its
      // block.
      p.drawText(toInt(left + qint64(4 * t->getScaleFactor())), height() - 5, text);
    }
  }
  // An empty or unexposed rectangle does not intersect, so the image is not even requested for
  // such a panel.
  if (thumbnailRect(i).intersects(exposed)) {
    const QImage image = t->getPanelImage(i);
    if (!image.isNull()) {
      const int ix = toInt(left + (blockWidth - image.width()) / 2);
      const int iy = (height() - 1 - image.height()) / 2;
      p.drawImage(ix, iy, image);
      p.setPen(grey150);
      p.setBrush(Qt::NoBrush);
      // A pen outline covers one pixel more than the rectangle's size in each direction. With
      // these numbers it spans the picture's exact width, from the row above it to its last row.
      p.drawRect(QRect(ix, iy - 1, image.width() - 1, image.height()));
    }
  }
  // Painted after the block's own fill. As panels go from left to right, a part reaching back
  // lands on a neighbour already painted.
  paintTransitions(p, i, QRect(l, 0, r - l, height() - 1));
}

void PanelStrip::paintTransitions(QPainter &p, int i, const QRect &) {
  TimeLine *t = m_timeLine;
  const qint64 origin = t->transformedPos(0);
  auto px = [&](qint64 frame) { return toInt(x(frame) - origin); };
  const Transition *selected = t->getTransitionSelection()->getTransition();
  auto outline = [&](const Transition *tr, const QRect &r) {
    p.setBrush(Qt::NoBrush);
    // Compared by pointer: the selected transition gets a white outline.
    p.setPen(tr == selected ? Qt::white : Qt::black);
    p.drawRect(r);
  };
  const qint64 s = panelStart(i), e = panelEnd(i);
  if (const Transition *tr = t->getStartTransition(i)) {
    if (!tr->isTwoPanel()) {
      // A fade fills its stretch with its own colour and covers one half with a triangle, rising
      // to the right at a panel's start and mirrored at its end.
      const int a = px(s), b = px(s + tr->getDuration());
      p.fillRect(QRect(a, 0, b - a, TopBand), tr->getColor());
      p.setPen(Qt::NoPen);
      p.setBrush(transitionColor);
      p.drawPolygon(QPolygon({QPoint(a, TopBand), QPoint(b, TopBand), QPoint(b, 0)}));
      outline(tr, QRect(a, 0, b - a, TopBand));
    } else {
      // Spans both panels around the boundary: at frame 48, with parts of 6 and 4, it runs from 42
      // to 52.
      const int a = px(s - tr->getStartDuration()), b = px(s + tr->getEndDuration());
      p.fillRect(QRect(a, 0, b - a, TopBand), transitionColor);
      p.setPen(textColor);
      if (tr->getType() == Transition::DissolveType) {
        p.drawLine(a, TopBand, b, 0);
      } else {
        p.drawLine(a, TopBand / 2, b, TopBand / 2);
        // A wipe is a level line with an arrowhead eight pixels long, at the right end for
        // WipeLeftType and at the left end otherwise.
        if (tr->getType() == Transition::WipeLeftType) {
          p.drawLine(b - 8, 0, b, TopBand / 2);
          p.drawLine(b - 8, TopBand, b, TopBand / 2);
        } else {
          p.drawLine(a, TopBand / 2, a + 8, 0);
          p.drawLine(a, TopBand / 2, a + 8, TopBand);
        }
      }
      outline(tr, QRect(a, 0, b - a, TopBand));
    }
  }
  // A dissolve or wipe is drawn once, as the next panel's start transition.
  if (const Transition *tr = t->getEndTransition(i); tr && !tr->isTwoPanel()) {
    const int a = px(e - tr->getDuration()), b = px(e);
    p.fillRect(QRect(a, 0, b - a, TopBand), tr->getColor());
    p.setPen(Qt::NoPen);
    p.setBrush(transitionColor);
    p.drawPolygon(QPolygon({QPoint(a, 0), QPoint(a, TopBand), QPoint(b, TopBand)}));
    outline(tr, QRect(a, 0, b - a, TopBand));
  }
}
