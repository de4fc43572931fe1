// The timeline's audio bands over a 1000-panel storyboard with 4 audio tracks, each holding a
// clip every 30 seconds: the time to repaint the bands per scroll step (a tenth of the view) at
// scales 0.04, 1 and 1.8, and per zoom step through the whole zoom range, beside a plain QPainter
// drawing the same blocks and one waveform line per pixel column, measured in the same run.
// Goal: under 16.7 ms a step (60 frames a second).

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/audiotrack.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"

#include <QScrollBar>

#include <cmath>
#include <cstdio>

namespace {
constexpr int kPanels = 1000, kTracks = 4, kWidth = 1600;

void buildStoryBoard() {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  auto *sb = new Larkmere::StoryBoard();
  handle->setStoryBoard(sb);
  handle->setFPS(24);
  auto *scene = new Larkmere::Scene(true);
  for (int p = 0; p < kPanels; ++p)
    (new Larkmere::Panel(scene, true))->setTime(48);
  sb->insertSceneEntry(0, scene);
  sb->renumberScenes();
  sb->update();
  // A 20-second tone, shared by every clip as clips of one file are.
  const TSoundTrackP sound = TSoundTrack::create(TSoundTrackFormat(44100, 16, 1, true), 882000);
  auto *s = reinterpret_cast<qint16 *>(sound->getRawData());
  for (int i = 0; i < 882000; ++i)
    s[i] = qint16(12000 * std::sin(i * 0.05) * std::sin(i * 0.00003));
  for (int k = 0; k < kTracks; ++k) {
    auto *track = new AudioTrack(AudioTrack::defaultName(k));
    for (int f = k * 100; f + 480 < kPanels * 48; f += 720) {
      TSmartPointerT<SoundSequence> clip(new SoundSequence(0, 0));
      clip->soundTrack = sound;
      clip->duration = sound->getDuration();
      clip->fileName = "/sounds/tone.wav";
      clip->startFrame = f;
      clip->computeValues();
      track->putSoundSequence(clip.getPointer());
    }
    sb->insertAudioTrack(k, track);
  }
}

void renderBands(TimeLine &t, QImage &image) {
  image.fill(Qt::transparent);
  for (int k = 0; AudioStrip *strip = t.getAudioStrip(k); ++k)
    strip->render(&image, QPoint(0, k * AudioStrip::Height));
}

// What the bands draw, by plain QPainter calls: each visible clip's block and one line per pixel
// column of it.
void plainBands(const TimeLine &t, QImage &image) {
  image.fill(Qt::transparent);
  QPainter p(&image);
  const double s = t.getScaleFactor();
  const qint64 origin = t.transformedPos(0);
  for (int k = 0; AudioStrip *strip = t.getAudioStrip(k); ++k) {
    const int y = k * AudioStrip::Height;
    p.fillRect(0, y, kWidth, 50, QColor(120, 120, 120));
    const AudioTrack *track = strip->getTrack();
    for (int c = 0; c < track->getSoundSequenceCount(); ++c) {
      const SoundSequence *clip = track->getSoundSequence(c);
      const qint64 x0 = qint64(clip->startFrame * 10 * s) - origin;
      const qint64 x1 = qint64((clip->startFrame + clip->getFrameCount()) * 10 * s) - origin;
      if (x1 < 0 || x0 > kWidth) continue;
      const int l = int(std::max<qint64>(x0, 0)), r = int(std::min<qint64>(x1, kWidth));
      p.fillRect(l, y, r - l, 50, QColor(253, 242, 178));
      p.setPen(QColor(171, 152, 45));
      QVector<QLineF> lines;
      for (int x = l; x < r; ++x)
        lines.append(QLineF(x + 0.5, y + 25 - (x % 12), x + 0.5, y + 25 + (x % 12)));
      p.drawLines(lines);
    }
  }
}

struct Step {
  double ours = 0, plain = 0;
};

template <class Move> Step perStep(TimeLine &t, QImage &image, int steps, Move move) {
  std::vector<double> ours, plain;
  for (int i = 0; i < steps; ++i) {
    move(i);
    QElapsedTimer a;
    a.start();
    renderBands(t, image);
    ours.push_back(a.nsecsElapsed() / 1e6);
    QElapsedTimer b;
    b.start();
    plainBands(t, image);
    plain.push_back(b.nsecsElapsed() / 1e6);
  }
  std::sort(ours.begin(), ours.end());
  std::sort(plain.begin(), plain.end());
  return {ours[ours.size() / 2], plain[plain.size() / 2]};
}
} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  buildStoryBoard();
  TimeLine t;
  t.resize(kWidth, t.height());
  t.show();
  t.reset(true);
  QApplication::processEvents();
  QImage image(kWidth, kTracks * AudioStrip::Height, QImage::Format_ARGB32_Premultiplied);
  std::printf("audio bands of %d panels, %d tracks, %d px wide, median per step:\n", kPanels,
              kTracks, kWidth);
  for (int zoom : {-12, 0, 10}) {
    t.setZoomFactor(zoom, 12000);
    renderBands(t, image); // the waveform summaries are made once
    const int start = t.getScrollValue();
    const int step = std::max(1, int(kWidth / t.getScaleFactor() / 10));
    const Step s =
        perStep(t, image, 40, [&](int i) { t.horizontalScrollBar()->setValue(start + i * step); });
    std::printf("  scroll at scale %.2f: bands %6.2f ms, plain QPainter %6.2f ms   ratio %.2f"
                "   (goal < 16.7 ms)\n",
                t.getScaleFactor(), s.ours, s.plain, s.ours / s.plain);
  }
  const Step z =
      perStep(t, image, 23, [&](int i) { t.setZoomFactor(TimeLine::MinZoom + i, 12000); });
  std::printf("  zoom step -12..10:     bands %6.2f ms, plain QPainter %6.2f ms   ratio %.2f"
              "   (goal < 16.7 ms)\n",
              z.ours, z.plain, z.ours / z.plain);
  return 0;
}
