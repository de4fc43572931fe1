#pragma once

#include "timeline/timelinestrip.h"

#include "model/motiontiming.h"

#include <QList>

class AudioTrack;
class Camera;
class Layer;
class Sketch;
class SoundSequence;
class Transition;
namespace Larkmere {
class Panel;
}

// The band of the panels: each panel a block as long as its duration, with its scene number,
// thumbnail and transitions. A panel's right edge sets its duration (with Ctrl the next panel
// gives or takes the frames), a transition's inner edge its length; the camera and animation
// timing of the panels and, with linked audio, the later clips follow live, and the release
// records the whole drag as one undo step.
class PanelStrip : public TimeLineStrip {
public:
  PanelStrip(QWidget *parent, TimeLine *timeLine, const QString &name);
  ~PanelStrip() override;

  // Paints again only where panel i's thumbnail shows.
  void updateThumbnail(int i);

  bool isDragging() const override { return m_edgeDrag || m_startDrag || m_endDrag; }
  void endDrag(bool commit) override;

  // Re-times a motion when an edge of its panel moves: its end by delta (length: the new one) or
  // its start by -delta (length: the one before the step), keeping the motion's frames.
  static void adjustCamera(MotionTiming *timing, int length, int delta, bool fromStart);
  static void adjustAnimations(Sketch *sketch, int length, int delta, bool fromStart);

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

private:
  // A motion's timing as it was at press, to record or give back.
  struct SavedTiming {
    Sketch *sketch = nullptr;
    Camera *camera = nullptr; // either the camera
    Layer *layer = nullptr;   // or an animated layer
    MotionTiming saved;
  };
  // A clip after the dragged edge that follows it, and the frames it has moved.
  struct MovedClip {
    SoundSequence *clip = nullptr;
    AudioTrack *track = nullptr;
    int shift = 0;
  };

  void hover(qint64 x, int y);
  void hoverTransitions(qint64 x, int panel);
  void select(qint64 x, int y);
  void startEdgeDrag(qint64 x);
  // With ctrl the next panel gives or takes the frames.
  void dragEdge(qint64 x, bool ctrl);
  void dragTransition(qint64 x);
  void commitEdgeDrag();
  void commitTransitionDrag();
  void rollBack();
  void clearDrag();
  void saveTimings(Larkmere::Panel *panel);
  bool timingsChanged() const;
  // Panel i's start and end in frames.
  qint64 panelStart(int i) const;
  qint64 panelEnd(int i) const;
  // Where panel i's drawing starts: its block, or a dissolve or wipe it begins with, drawn over
  // the panel before (its picture included), whatever part of the strip is painted again.
  qint64 drawnStart(int i) const;
  // The x of a frame in content pixels.
  qint64 x(qint64 frame) const;
  // Whether a transition zone in the top band of panel i holds x: its transition, else null.
  Transition *transitionAt(qint64 x, int y, int panel) const;
  // The panel whose block reaches x (content units), -1 past the last.
  int panelAt(qint64 x) const;

  void initSoundSequenceData(int frame);
  void adjustSoundSequenceData(int delta);
  void revertSoundSequenceData();
  void adjustAudioStrips(bool ascending);

  struct BlockPaint;
  void paintArea(QPainter &p, const QRect &exposed, const BlockPaint &paint);
  void paintPanel(QPainter &p, int i, const QRect &exposed, const BlockPaint &paint);
  // Panel i's left and right in viewport pixels, and where its thumbnail shows (an empty
  // rectangle for a block of 80 px or less).
  std::pair<qint64, qint64> blockEdges(int i) const;
  QRect thumbnailRect(int i) const;
  void paintTransitions(QPainter &p, int i, const QRect &block);

  bool m_onEdge = false;
  bool m_onStartTransition = false;
  bool m_onEndTransition = false;
  Qt::MouseButton m_button = Qt::NoButton;
  int m_grabbedIndex = -1;
  int m_hoveredIndex = -1;
  qint64 m_lastX = 0;
  bool m_edgeDrag = false;
  bool m_startDrag = false;
  bool m_endDrag = false;
  int m_drag = 0;
  int m_roll = 0;
  Larkmere::Panel *m_draggedPanel = nullptr; // not owned
  Transition *m_draggedTransition = nullptr; // not owned
  int m_savedTransitionPart = 0;
  QList<SavedTiming> m_savedTimings;
  QList<MovedClip> m_movedClips;
};
