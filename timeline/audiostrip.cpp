/*
 * Shows one audio track as a band of clips and turns pointer events on it into selection, trims,
 * moves and previews. A left press stores the clip and the edge under the pointer; moves then
 * either trim that clip live or start a drag of the whole selection. Release or hiding ends the
 * press through endDrag, which records the accumulated trim as an undo step. The state of a clip
 * drag lives on the timeline, because clips of several strips may travel together and the strip
 * dropped on may not be the one pressed. Painting reads the same state, so ghosts appear on the
 * strips where the clips would land.
 */
#include "timeline/audiostrip.h"

#include "commands/soundcmd.h"
#include "commands/soundselection.h"
#include "commands/undo.h"
#include "model/audiotrack.h"
#include "model/modelservices.h"
#include "model/palette.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"
#include "playback/soundmixer.h"
#include "playback/soundpreview.h"
#include "timeline/soundwaveforms.h"
#include "timeline/timeline.h"
#include "tools/cursors.h"

#include "msgbox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDataStream>
#include <QDrag>
#include <QFontMetricsF>
#include <QLineF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

const char *const AudioStrip::MimeType = "sound/index";

namespace {
// One runner serves all strips, built on first use. It starts empty, which makes startDrag fall
// back to QDrag::exec.
AudioStrip::DragRunner &dragRunner() {
  static AudioStrip::DragRunner runner;
  return runner;
}

// The strip that shows the track.
AudioStrip *stripOf(const TimeLine *t, const AudioTrack *track) {
  // The search stops at the first index that has no strip; a track shown by none gives null.
  for (int i = 0; AudioStrip *s = t->getAudioStrip(i); ++i)
    if (s->getTrack() == track) return s;
  return nullptr;
}

// Half the int range leaves room for one later sum or difference: the two extremes lie 1073741823
// + 1073741824 = 2147483647 apart, which is exactly INT_MAX.
int clampToInt(qint64 v) { return int(std::clamp<qint64>(v, INT_MIN / 2, INT_MAX / 2)); }
} // namespace

// The track may be null: the strip then has an empty name, and the handlers that need a track
// check for it.
AudioStrip::AudioStrip(QWidget *parent, TimeLine *timeLine, AudioTrack *track)
    : TimeLineStrip(parent, timeLine, track ? track->getName() : QString()), m_track(track) {
  m_type = AudioType;
  setFixedHeight(Height);
  // Without tracking, Qt sends move events only while a button is down, and hover could not update
  // the cursor.
  setMouseTracking(true);
  setAcceptDrops(true);
}

AudioStrip::~AudioStrip() = default;

void AudioStrip::setDragRunner(DragRunner runner) { dragRunner() = std::move(runner); }

SoundSequence *AudioStrip::insertSoundSequence(int frame, const QString &fileName, int startOffset,
                                               int endOffset) {
  // With no storyboard or no track the result is null without a message; the user is told only
  // about a file that failed.
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb || !m_track) return nullptr;
  QString message;
  const TSmartPointerT<SoundSequence> clip = SoundSequence::fromFile(
      fileName, frame, startOffset, endOffset, sb->getSoundTrackCache(), &message);
  if (!clip) {
    MsgBox(LkWarning, message);
    return nullptr;
  }
  SoundCmd::addSound(m_track.getPointer(), clip.getPointer(), frame);
  // The track now holds the clip.
  return clip.getPointer();
}

// ---------------------------------------------------------------------------------------------
// Previews

void AudioStrip::play(const TSoundTrackP &track, int s0, int s1, bool loop) {
  m_timeLine->getSoundPreview()->play(track, s0, s1, loop);
}

// Samples are counted from startFrame, where the untrimmed sound would begin, not from the first
// visible frame. A clip with startFrame 10 played from frame 15 therefore starts 5 frames into its
// sound. The end is measured from the same origin, less the tail trim, and the last sample played
// is the one before it.
void AudioStrip::play(SoundSequence *clip, int frame) {
  if (!clip || !clip->soundTrack) return;
  const unsigned int rate = clip->soundTrack->getSampleRate();
  const int fps = m_timeLine->getFps();
  const qint64 s0 = SoundMixer::frameToSample(frame - clip->startFrame, rate, fps);
  const qint64 end = SoundMixer::frameToSample(clip->getFrameCount() - clip->endOffset, rate, fps);
  play(clip->soundTrack, clampToInt(s0), clampToInt(end - 1), false);
}

void AudioStrip::scrub(int frame) {
  SoundSequence *clip = m_track ? m_track->getSoundSequenceByFrame(frame) : nullptr;
  if (!clip || !clip->soundTrack) return;
  const unsigned int rate = clip->soundTrack->getSampleRate();
  const int fps = m_timeLine->getFps(), f = frame - clip->startFrame;
  // The range ends one sample before the next frame begins, so neighbouring frames share none. At
  // 2000 samples a frame, f = 3 plays 6000 to 7999.
  const qint64 s0 = SoundMixer::frameToSample(f, rate, fps);
  const qint64 s1 = SoundMixer::frameToSample(f + 1, rate, fps) - 1;
  play(clip->soundTrack, clampToInt(s0), clampToInt(s1), false);
}

bool AudioStrip::isPlaying() const { return m_timeLine->getSoundPreview()->isPlaying(); }

void AudioStrip::stop() { m_timeLine->getSoundPreview()->stop(); }

// Gives a null sound when there is no track or when mixing throws TSoundDeviceException; other
// exceptions pass on to the caller. Without a storyboard the mixer is handed no cache of converted
// sounds.
TSoundTrackP AudioStrip::getOverallSoundTrack(int from, int to, int fps,
                                              const TSoundTrackFormat &format) {
  if (!m_track) return TSoundTrackP();
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  try {
    return SoundMixer::trackSound(MixTrack::take(*m_track), fps, from, to, format,
                                  sb ? sb->getConvertedSounds().get() : nullptr);
  } catch (const TSoundDeviceException &) {
    return TSoundTrackP();
  }
}

// ---------------------------------------------------------------------------------------------
// Pointer

int AudioStrip::frameAt(qint64 contentX) const {
  // Takes content x, as transformedPos gives it, not widget x.
  return clampToInt(m_timeLine->xToFrame(contentX));
}

// Only sets a grab and never clears one, so callers reset both flags first. The clip must not be
// null and the frame must lie in it.
void AudioStrip::setGrabs(SoundSequence *clip, int frame) {
  // A clip without sound cannot be trimmed: a press anywhere on it picks it, to move it.
  if (!clip->hasSound()) return;
  // The frames 10 pixels cover at this zoom, at least one.
  const int z = std::max(1, frameAt(10));
  // f counts from 0 at the first frame and g down to 1 at the last. With z = 3 and a clip on
  // frames 10 to 19, frames 10 to 13 grab the head and 17 to 19 the tail. Where the zones overlap
  // the head wins.
  const int f = frame - clip->firstFrame(), g = clip->endFrame() - frame;
  // A one-frame clip has both edges on the same frame. The head is taken if it has a trim to give
  // back, otherwise the tail.
  if (f == 0 && g == 1) {
    m_startGrab = clip->startOffset > 0;
    m_endGrab = !m_startGrab;
  } else if (f <= z) {
    m_startGrab = true;
  } else if (g <= z) {
    m_endGrab = true;
  }
}

// Applies a press to the selection. On a selected clip, Ctrl takes it out, Ctrl+Alt takes out
// everything from it to the track's end, and Alt adds that range. On an unselected clip, Shift
// extends the selection, Alt selects to the end, and Ctrl adds. An index without a clip stands for
// a press on the empty band.
void AudioStrip::select(int k, Qt::KeyboardModifiers modifiers) {
  SoundSelection *sel = m_timeLine->getSoundSelection();
  const int last = m_track->getSoundSequenceCount() - 1;
  const bool ctrl = modifiers & Qt::ControlModifier, shift = modifiers & Qt::ShiftModifier,
             alt = modifiers & Qt::AltModifier;
  // The clips of this track from one index to another, put in or taken out as one change.
  const auto range = [&](int a, int b, bool on) {
    std::vector<SoundSequence *> clips;
    for (int i = a; i <= b; ++i)
      clips.push_back(m_track->getSoundSequence(i));
    sel->select(clips, on);
  };
  SoundSequence *clip = m_track->getSoundSequence(k);
  if (clip && sel->isSelected(clip)) {
    // A plain press keeps the selection, so that all of it can be dragged.
    if (ctrl && alt) {
      range(k, last, false);
    } else if (ctrl) {
      sel->select({clip}, false);
    } else if (alt) {
      range(k, last, true);
      sel->makeCurrent();
    }
    return;
  }
  // With a modifier held, a press on the empty band leaves the selection as it was.
  if (!ctrl && !shift && !alt) sel->selectNone(false);
  if (clip) {
    if (shift && !sel->isEmpty()) {
      // From the greatest selected clip, which may lie on another track.
      const int m = sel->getIndices().rbegin()->second;
      // The pressed clip may lie on either side: with 5 the greatest index and a press on 2, clips
      // 2 to 5 are selected.
      range(std::min(m, k), std::max(m, k), true);
    } else if (alt) {
      if (!ctrl) sel->selectNone(false);
      range(k, last, true);
    } else {
      // For a plain press the selection was emptied above, so the clip ends up alone; with Ctrl it
      // joins the others.
      sel->select({clip}, true);
    }
  }
  sel->makeCurrent();
}

void AudioStrip::mousePressEvent(QMouseEvent *e) {
  stop();
  // Stored before the early return, because mouseMoveEvent also needs to know about a middle press
  // to pan.
  m_button = e->button();
  if (m_button != Qt::LeftButton || m_timeLine->isPlaying() || !m_track) return;
  const Qt::KeyboardModifiers mods = e->modifiers();
  if (!(mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)))
    m_timeLine->setCurrentStripIndex(m_timeLine->getStripIndex(this), true);
  m_pressPos = e->position().toPoint();
  // Content x stays tied to the same place of the timeline while auto-pan scrolls; m_pressPos
  // stays in widget pixels for the drag distance.
  m_lastX = m_timeLine->transformedPos(m_pressPos.x());
  const int frame = frameAt(m_lastX);
  m_pressedClip = m_track->getSoundSequenceByFrame(frame);
  select(m_track->getSoundSequenceIndex(m_pressedClip.getPointer()), mods);
  // setGrabs leaves flags it does not set, so those of the last hover or press must go first.
  m_startGrab = m_endGrab = false;
  if (m_pressedClip) setGrabs(m_pressedClip.getPointer(), frame);
  m_startTrimChange = m_endTrimChange = 0;
  // startDrag appends to this list, so entries left from an earlier drag would otherwise be moved
  // along.
  m_timeLine->clearDraggedSoundSequence();
  m_timeLine->setDragSourceStrip(nullptr);
  // The whole viewport is repainted because the selection may have changed on other strips too.
  m_timeLine->viewport()->update();
}

// Runs the same edge test as a press, so the cursor shows what a press here would do. It rewrites
// the grab flags and so must not run during a trim; mouseMoveEvent calls it only with no button
// down.
void AudioStrip::hover(const QPoint &pos) {
  m_startGrab = m_endGrab = false;
  const int frame = frameAt(m_timeLine->transformedPos(pos.x()));
  if (SoundSequence *clip = m_track ? m_track->getSoundSequenceByFrame(frame) : nullptr)
    setGrabs(clip, frame);
  const int cursor = m_startGrab                  ? ToolCursor::TrimLeft
                     : m_endGrab                  ? ToolCursor::TrimRight
                     : m_timeLine->isAltPressed() ? ToolCursor::SelectMulti
                                                  : ToolCursor::Select;
  setToolCursor(this, cursor);
}

// Moves the grabbed edge by the frames passed since the last step. Moving right lengthens the head
// trim but shortens the tail trim: from frame 10 to 13 a start offset of 2 becomes 5, and from
// frame 20 to 17 an end offset of 4 becomes 7. The caller has checked that a clip is pressed.
void AudioStrip::trim(qint64 contentX) {
  const int n = frameAt(contentX), p = frameAt(m_lastX);
  // Moves on even if the step is then refused, so the next step counts from the pointer's last
  // frame and not from where the edge stopped.
  m_lastX = contentX;
  if (n == p) return;
  SoundSequence *clip = m_pressedClip.getPointer();
  // A refused step (a negative trim, or none of the clip left) changes nothing, so the totals
  // are always the trims' real change.
  if (m_startGrab) {
    const int old = clip->startOffset;
    clip->setStartOffset(old + n - p);
    m_startTrimChange += clip->startOffset - old;
  } else {
    const int old = clip->endOffset;
    clip->setEndOffset(old - (n - p));
    m_endTrimChange += clip->endOffset - old;
  }
  update();
}

void AudioStrip::mouseMoveEvent(QMouseEvent *e) {
  const QPoint pos = e->position().toPoint();
  if (m_timeLine->isPlaying()) return;
  // No button is down, so this is plain hovering and the grab flags may be recomputed.
  if (m_button == Qt::NoButton) {
    hover(pos);
    return;
  }
  if (m_button == Qt::MiddleButton) m_timeLine->setAutoPanSpeed(mapTo(m_timeLine, pos));
  if (m_button != Qt::LeftButton) return;
  m_timeLine->setAutoPanSpeed(mapTo(m_timeLine, pos));
  if (!m_pressedClip) return;
  // An edge grab trims at once, while a move waits for the system's drag distance, so that a
  // slightly shaky click only selects.
  if (m_startGrab || m_endGrab)
    trim(m_timeLine->transformedPos(pos.x()));
  else if (QLineF(m_pressPos, pos).length() >= QApplication::startDragDistance())
    startDrag();
}

void AudioStrip::mouseReleaseEvent(QMouseEvent *) {
  // Does nothing if no clip was pressed, which is why the fields are reset again below for presses
  // on the empty band or with another button.
  endDrag(true);
  m_startTrimChange = m_endTrimChange = 0;
  m_timeLine->setAutoPanSpeed(0);
  m_button = Qt::NoButton;
}

void AudioStrip::hideEvent(QHideEvent *e) {
  // A strip hidden in mid-trim may get no release, so the trim already made is recorded here.
  endDrag(true);
  TimeLineStrip::hideEvent(e);
}

void AudioStrip::endDrag(bool commit) {
  if (!isDragging()) return;
  // Borrowed from m_pressedClip, so the trim must be recorded or given back before forgetPress
  // drops that reference.
  SoundSequence *clip = m_pressedClip.getPointer();
  if (commit)
    recordTrim(clip);
  else
    giveBackTrim(clip);
  m_startTrimChange = m_endTrimChange = 0;
  forgetPress();
  m_timeLine->setAutoPanSpeed(0);
  m_timeLine->updateWidth(true);
  update();
}

// The trim is on screen already: the steps record it and fix the clips it now covers.
void AudioStrip::recordTrim(SoundSequence *clip) {
  // A press grabs one edge at most, so at most one of the two totals is nonzero and a trim makes
  // one undo step. A press that changed nothing records none.
  if (m_startTrimChange != 0)
    SoundCmd::resizeSound(m_track.getPointer(), clip, m_startTrimChange, 0);
  if (m_endTrimChange != 0) SoundCmd::resizeSound(m_track.getPointer(), clip, 0, m_endTrimChange);
}

// The totals hold the change really made, so subtracting them restores the trims from before the
// press: an offset of 5 after a change of 3 goes back to 2. No undo step is made.
void AudioStrip::giveBackTrim(SoundSequence *clip) {
  if (m_startTrimChange != 0) clip->setStartOffset(clip->startOffset - m_startTrimChange);
  if (m_endTrimChange != 0) clip->setEndOffset(clip->endOffset - m_endTrimChange);
}

// Qt sends this in place of the second press, so no new press is stored here. Playback begins at
// the first visible frame, past any head trim.
void AudioStrip::mouseDoubleClickEvent(QMouseEvent *e) {
  if (m_timeLine->isPlaying() || !m_track) return;
  const int frame = frameAt(m_timeLine->transformedPos(int(e->position().x())));
  SoundSequence *clip = m_track->getSoundSequenceByFrame(frame);
  if (!clip) return;
  stop();
  try {
    play(clip, clip->firstFrame());
  } catch (...) {
    // A preview is never worth a failure.
  }
}

// Makes isDragging false. The grab flags stay until the next hover or press recomputes them.
void AudioStrip::forgetPress() {
  m_pressedClip.reset();
  m_button = Qt::NoButton;
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

void AudioStrip::startDrag() {
  QByteArray data;
  // m_lastX is still the x of the press, since only trim moves it. dragMoveEvent reads this frame
  // back to work out how far the clips have moved.
  QDataStream(&data, QIODevice::WriteOnly) << qint32(frameAt(m_lastX));
  auto *mime = new QMimeData;
  mime->setData(MimeType, data);
  // The selection may span tracks, so each clip is listed with the strip that shows its track; a
  // clip whose track has no strip is left out.
  const std::unique_ptr<SoundGroup> group(m_timeLine->getSoundSelection()->selectedSounds(false));
  for (int i = 0; i < group->size(); ++i)
    if (AudioStrip *strip = stripOf(m_timeLine, group->getAudioTrack(i)))
      m_timeLine->appendDraggedSoundSequence(strip, group->getSound(i));
  // With source and target the same, the drag begins with no track offset; dragMoveEvent changes
  // the target.
  m_timeLine->setDragSourceStrip(this);
  m_timeLine->setDragTargetStrip(this);
  auto *drag = new QDrag(this);
  drag->setMimeData(mime);
  if (dragRunner())
    dragRunner()(drag);
  else
    drag->exec(Qt::MoveAction);
  // A drag that is cancelled or dropped elsewhere never reaches this strip's dropEvent, and the
  // release may not arrive either, so the press is forgotten here as well.
  forgetPress();
}

void AudioStrip::dragEnterEvent(QDragEnterEvent *e) {
  // Qt sends the later move and drop events only to a widget that accepted the enter.
  if (e->mimeData()->hasFormat(MimeType)) e->acceptProposedAction();
}

void AudioStrip::dragMoveEvent(QDragMoveEvent *e) {
  if (!e->mimeData()->hasFormat(MimeType)) return;
  const QPoint pos = e->position().toPoint();
  m_timeLine->setAutoPanSpeed(mapTo(m_timeLine, pos));
  // Turns on the ghosts in paintEvent until a drop turns them off.
  m_timeLine->setAudioDragOver(true);
  qint32 pressFrame = 0;
  QDataStream(e->mimeData()->data(MimeType)) >> pressFrame;
  // This event goes to the strip under the pointer, so d is how many audio strips the clips would
  // move, negative for upward.
  const int d = m_timeLine->getAudioStripIndex(this) -
                m_timeLine->getAudioStripIndex(m_timeLine->getDragSourceStrip());
  // A target where some dragged clip would have no track keeps the last good one.
  bool fits = true;
  // For example, with three audio strips and clips dragged from strips 0 and 2, d = 1 would send
  // the second to strip 3, which does not exist, so the target stays as it was.
  for (int i = 0; i < m_timeLine->getDraggedSoundCount(); ++i)
    fits = fits && m_timeLine->getAudioStrip(
                       m_timeLine->getAudioStripIndex(m_timeLine->getDraggedAudioStrip(i)) + d);
  if (fits) m_timeLine->setDragTargetStrip(this);
  // Updated even when the track does not fit, so the clips still follow the pointer in time. A
  // press at frame 12 and a pointer at 20 give 8.
  m_timeLine->setDragFrameOffset(frameAt(m_timeLine->transformedPos(pos.x())) - pressFrame);
  e->acceptProposedAction();
  m_timeLine->viewport()->update();
}

void AudioStrip::dropClips(int frames) {
  TimeLine *t = m_timeLine;
  const int tracks = t->getDragAudioStripOffset();
  // The order within a track depends on the direction of the move; the stable sort below keeps it
  // and only orders the tracks.
  QList<TimeLine::DraggedSound> pairs = t->getDraggedSoundsInOrder(frames > 0);
  if (tracks != 0)
    // The track the clips leave last is moved first: none lands on one still to move.
    std::stable_sort(pairs.begin(), pairs.end(), [&](const auto &a, const auto &b) {
      // Moving clips on tracks 0 and 1 down by one takes track 1 to 2 first, then 0 to 1.
      const int ia = t->getAudioStripIndex(a.first), ib = t->getAudioStripIndex(b.first);
      return tracks > 0 ? ia > ib : ia < ib;
    });
  // Nothing moved records no step. The clips stay selected wherever they land.
  if ((frames != 0 || tracks != 0) && !pairs.isEmpty()) {
    // Groups the separate moves, so one undo takes back the whole drop.
    Undo::MacroGuard macro(QObject::tr("Move Audio Clip"));
    for (const auto &[strip, clip] : pairs) {
      if (!strip || !clip) continue;
      const int from = t->getAudioStripIndex(strip);
      AudioStrip *to = t->getAudioStrip(from + tracks);
      if (!to) continue;
      if (tracks != 0)
        SoundCmd::moveSound(strip->getTrack(), to->getTrack(), clip, frames);
      else
        SoundCmd::moveSound(strip->getTrack(), clip, frames);
      // paintEvent draws the pressed clip on top of its strip, so a reference kept here would go
      // on showing the clip on the track it left.
      strip->forgetPress();
    }
  }
  if (tracks != 0) t->setCurrentStripIndex(t->getStripIndex(this), true);
}

void AudioStrip::dropEvent(QDropEvent *e) {
  if (e->mimeData()->hasFormat(MimeType)) {
    m_timeLine->setAudioDragOver(false);
    // Must come before the calls below, which clear the clip list, source, target and offset it
    // works from.
    dropClips(m_timeLine->getDragFrameOffset());
    m_timeLine->clearDraggedSoundSequence();
    m_timeLine->setDragSourceStrip(nullptr);
    m_timeLine->setDragTargetStrip(nullptr);
    m_timeLine->setDragFrameOffset(0);
    forgetPress();
    e->acceptProposedAction();
    m_timeLine->updateWidth(true);
    m_timeLine->viewport()->update();
  }
  // Outside the format check, so auto-pan stops after any drop.
  m_timeLine->setAutoPanSpeed(0);
}

// ---------------------------------------------------------------------------------------------
// Painting

void AudioStrip::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  const QRect r = e->rect();
  p.setClipRect(r);
  // The bottom pixel row is kept for the line that separates the strips.
  const int h = height() - 1;
  p.fillRect(QRect(r.left(), 0, r.width(), h), grey120);
  p.setPen(grey60);
  p.drawLine(r.left(), h, r.right(), h);
  if (!m_track) return;
  TimeLine *t = m_timeLine;
  const double s = t->getScaleFactor();
  const qint64 scroll = t->getScrollValue();
  // The repainted range in timeline units, rounded outward to include partly covered ones.
  // QRect::right is the last pixel inside, hence the + 1. At scale 0.5 and scroll 100, pixels 20
  // to 59 give 140 to 220.
  const qint64 from = qint64(std::floor(scroll + r.left() / s));
  const qint64 to = qint64(std::ceil(scroll + (r.right() + 1) / s));
  const SoundSelection *sel = t->getSoundSelection();
  const int index = t->getAudioStripIndex(this);
  // Clips without sound last: a document may hold one over a clip, which must not hide it.
  for (const bool withSound : {true, false})
    for (int i = 0; i < m_track->getSoundSequenceCount(); ++i) {
      SoundSequence *clip = m_track->getSoundSequence(i);
      if (clip->hasSound() == withSound)
        drawSoundSequence(p, clip, from, to, 0, sel->isSelected(clip), false);
    }
  // Drawn again over the others, because a live trim can stretch the clip across its neighbours
  // before the release settles them.
  if (m_pressedClip) drawSoundSequence(p, m_pressedClip.getPointer(), from, to, 0, true, false);
  if (t->isAudioDragOver()) {
    const int shift = t->getDragAudioStripOffset();
    for (int i = 0; i < t->getDraggedSoundCount(); ++i) {
      const TimeLine::DraggedSound d = t->getDraggedSoundPair(i);
      // Each strip draws the dragged clips that would land on it, whichever strip they came from.
      if (t->getAudioStripIndex(d.first) + shift == index)
        drawSoundSequence(p, d.second, from, to, t->getDragFrameOffset(), false, true);
    }
  }
  // Kept in 64 bits until the test below shows it is near the widget; the margin of 2 leaves room
  // for the side lines at x - 1 and x + 1.
  const qint64 x = t->frameToX(t->getCurrentFrame()) - t->transformedPos(0);
  if (x < -2 || x > width() + 2) return;
  p.setPen(grey60);
  p.drawLine(int(x) - 1, 0, int(x) - 1, h + 2);
  p.drawLine(int(x) + 1, 0, int(x) + 1, h + 2);
  p.setPen(Qt::white);
  p.drawLine(int(x), 0, int(x), h + 2);
}

namespace {
QColor blockColor(bool on, bool selected, bool ghost) {
  // A muted track's colour wins over the selection's.
  if (!on) return ghost ? disabledGhostSoundColor : grey140;
  if (selected) return selectedSoundColor;
  return ghost ? ghostSoundColor : soundColor;
}

// The waveform, one line per pixel column from the sound's column summary: a pixel takes the
// extremes of every column it covers, or of the one column it lies in when zoomed in.
void drawWave(QPainter &p, const SoundWaveforms::Summary &wave, double valueScale, qint64 base,
              qint64 u0, qint64 u1, qint64 origin, double s, int left, int right, int middle) {
  QVector<QLineF> lines;
  lines.reserve(std::max(0, right - left));
  for (int x = left; x < right; ++x) {
    const double cx = double(x + origin);
    // The units under pixel x. At scale 0.25, content pixel 10 covers 40 to 43, and their extremes
    // are merged; at scale 4 it lies in unit 2 alone.
    const qint64 a = std::max(u0, qint64(std::floor(cx / s)));
    const qint64 b = std::min(u1, std::max(a, qint64(std::ceil((cx + 1) / s)) - 1));
    // Columns are numbered from base, the start of the untrimmed sound. A pixel with no column in
    // the summary gets no line.
    const qint64 c0 = std::max<qint64>(0, a - base),
                 c1 = std::min<qint64>(wave.size() - 1, b - base);
    if (c0 > c1) continue;
    float low = wave.low[size_t(c0)], high = wave.high[size_t(c0)];
    for (qint64 c = c0 + 1; c <= c1; ++c) {
      low = std::min(low, wave.low[size_t(c)]);
      high = std::max(high, wave.high[size_t(c)]);
    }
    lines.append(QLineF(x + 0.5, middle + valueScale * low, x + 0.5, middle + valueScale * high));
  }
  p.drawLines(lines);
}
} // namespace

void AudioStrip::drawSoundSequence(QPainter &p, SoundSequence *clip, qint64 from, qint64 to,
                                   int offset, bool selected, bool ghost) {
  if (!clip) return;
  TimeLine *t = m_timeLine;
  const double s = t->getScaleFactor();
  const qint64 origin = t->transformedPos(0);
  const int h = height() - 1;
  // Widened before the multiplication, which could overflow an int for far frames. base ignores
  // the head trim because the waveform's columns start there; x0u is the first visible unit.
  const qint64 base = qint64(clip->startFrame + offset) * TimeLine::UnitsPerFrame;
  const qint64 x0u = base + qint64(clip->startOffset) * TimeLine::UnitsPerFrame;
  const qint64 x1u = qint64(clip->endFrame() + offset) * TimeLine::UnitsPerFrame;
  if (x0u > to || x1u < from) return;
  // Widget pixels, kept near the widget: a far clip's pixels pass what an int holds.
  const auto px = [&](qint64 units) {
    return int(std::clamp<qint64>(qint64(units * s) - origin, -16, width() + 16));
  };
  // left and right are cut to the repainted range for the fill and the wave, while x0 and x1
  // follow the clip's own edges for the marks and borders.
  const int left = px(std::max(x0u, from)), right = px(std::min(x1u, to));
  const int x0 = px(x0u), x1 = px(x1u);
  const bool on = m_track->isSoundEnabled();
  p.fillRect(QRect(QPoint(left, 0), QPoint(right - 1, h - 1)), blockColor(on, selected, ghost));

  QFont font = p.font();
  font.setPointSize(8);
  p.setFont(font);
  p.setPen(on ? soundWaveColor : grey120);
  const QFontMetricsF metrics(font);
  // A clip without sound is named "(missing)", after a dashed mark at its first frame.
  const int indent = clip->hasSound() ? 4 : 6;
  const double room = x1 - left - (indent - 4);
  const QString text =
      clip->hasSound()
          ? clip->getFileNameOnly()
          : QCoreApplication::translate("AudioStrip", "%1 (missing)").arg(clip->getFileNameOnly());
  const QString name = metrics.elidedText(text, Qt::ElideRight, room);
  // Even the shortened name can be too wide for a narrow clip; it is then left out.
  if (room > metrics.horizontalAdvance(name))
    p.drawText(QPointF(left + indent, int(metrics.height() - 2)), name);

  // There may be no summary to draw; the clip then shows its block, name and edges.
  const SoundWaveforms::Summary *wave = t->getSoundWaveforms()->get(clip, t->getFps());
  if (wave && clip->valueScale > 0) {
    p.setPen(!on ? grey120 : ghost ? ghostSoundPenColor : soundWaveColor);
    drawWave(p, *wave, clip->valueScale, base, std::max(x0u, from), std::min(x1u, to), origin, s,
             left, right, int(h * 0.5));
  }

  p.setPen(on ? headerAudioColor : grey120);
  if (!clip->hasSound()) {
    p.setPen(QPen(p.pen().color(), 2, Qt::DashLine));
    p.drawLine(QPointF(x0 + 1, 0), QPointF(x0 + 1, h - 1));
  } else {
    // Three lines inside an edge mark it as trimmed. x1 is the first pixel past the clip, so the
    // tail's lines run from x1 - 3 to x1 - 1.
    if (clip->startOffset > 0)
      for (int d = 0; d < 3; ++d)
        p.drawLine(x0 + d, 0, x0 + d, h - 1);
    if (clip->endOffset > 0)
      for (int d = 1; d <= 3; ++d)
        p.drawLine(x1 - d, 0, x1 - d, h - 1);
  }
  // The borders lie just outside the block, so they do not cover the trim marks.
  p.setPen(Qt::black);
  p.drawLine(x0 - 1, 0, x0 - 1, h - 1);
  p.drawLine(x1, 0, x1, h - 1);
}
