#pragma once

#include "tsound.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QMap>
#include <QString>

#include "timeline/timelinestrip.h"

class AudioStrip;

// The shared timeline: its frame rate, its zoom scale, its strips (the audio tracks first) and a
// cache of decoded sound files, so that clips of one file share one track.
class TimeLine : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TimeLine(QWidget *parent = nullptr);
  ~TimeLine() override;

  // Frames per second of the current storyboard, at least 1.
  int getFps() const { return m_fps; }
  double getScaleFactor() const { return m_scaleFactor; }
  // Stores a new zoom scale and announces it; neither widens nor scrolls.
  void setScaleFactor(double scale);

  // Strips of one type in the strip list.
  int getStripCount(const TimeLineStrip::Type &type) const;
  TimeLineStrip *getStrip(int index) const;
  int getStripIndex(TimeLineStrip *strip) const { return m_strips.indexOf(strip); }

  // Audio tracks, counted over audio tracks only.
  AudioStrip *getAudioStrip(int index) const;
  int getAudioStripIndex(AudioStrip *strip) const;
  // The list takes a reference on the track.
  void insertAudioStrip(int index, AudioStrip *strip);
  // A new track at the index: shown or hidden, sound switch, volume, and the name unless it is
  // empty (a new track is called "Audio " and its number).
  AudioStrip *insertAudioStrip(int index, const QString &name, bool visible, bool soundEnabled,
                               double volume);
  // The same after the last track.
  AudioStrip *addAudioStrip(const QString &name, bool visible, bool soundEnabled, double volume);

  // Decoded sound files by the path the clip was made from.
  bool containsSoundTrack(const QString &fileName) const {
    return m_soundTracks.contains(fileName);
  }
  TSoundTrackP getSoundTrack(const QString &fileName) const {
    return m_soundTracks.value(fileName);
  }
  void insertSoundTrack(const QString &fileName, const TSoundTrackP &track) {
    m_soundTracks.insert(fileName, track);
  }
  void resetSoundTrackMap() { m_soundTracks.clear(); }

public slots:
  // Takes the frame rate of the current storyboard; nothing without one.
  void onFPSChanged();

signals:
  void stripAdded(int index);
  void scaleFactorChanged(qreal scale);

private:
  int m_fps = 24;
  double m_scaleFactor = 1.0;
  QList<TimeLineStrip *> m_strips; // audio tracks first; each audio track holds a reference
  QMap<QString, TSoundTrackP> m_soundTracks;
};
