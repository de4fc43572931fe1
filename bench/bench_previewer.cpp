// Animatic playback in real time: 1000 panels (10 minutes at 24 fps) on a 1920x1080 canvas, every
// panel's two layers read from picture files, under 4 audio tracks, played by the previewer with
// the silent sound output's played samples as the clock. Prints the frames dropped, the frames
// shown later than one interval after their time, the final drift between sound and picture in
// samples beside one audio period, and the peak memory, beside the ideal schedule.
// Goals: 0 dropped at 24 fps, drift under one audio period.
// Then one frame's composition with 1, 5 and 20 moving layers beside a plain QPainter drawing of
// the same pictures.
//
// bench_previewer [--seconds N] [--hog N]: play only the first N seconds (CI runs a short one);
// with --hog, play a second time beside N processes spinning on the cores this one may use (run
// it under taskset to share few cores) and print both runs. Exits non-zero when the hogs cannot
// be started.

#include "benchutil.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/audiotrack.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/placement.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"
#include "playback/animaticframecomposer.h"
#include "playback/animaticsound.h"
#include "playback/soundmixer.h"
#include "timeline/previewer.h"
#include "tsilentsoundsink.h"
#include "tsoundoutputdevice.h"

#include <QUndoStack>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const QSize kCanvas(1920, 1080);
const int kFps = 24, kPanels = 1000;

// A few drawn pictures the panels' layers are read from, each layer its own copy in memory.
QStringList writePictures(const QTemporaryDir &dir) {
  QStringList files;
  for (int i = 0; i < 6; ++i) {
    QImage picture(kCanvas, QImage::Format_ARGB32_Premultiplied);
    picture.fill(i < 3 ? Qt::white : Qt::transparent);
    paintSketchStrokes(picture, quint32(11 + i));
    files << dir.filePath(QString("picture%1.png").arg(i));
    picture.save(files.last());
  }
  return files;
}

Larkmere::Panel *filePanel(Larkmere::Scene *scene, const QStringList &files, int i) {
  auto *panel = new Larkmere::Panel(scene, false);
  panel->setTime(i % 5 < 3 ? 14 : 15); // 14.4 frames a panel: 14400 frames in all
  auto *sketch = new Sketch(panel);
  sketch->addLayer(new Layer(TFilePath(files[i % 3]), Placement(), true));
  sketch->addLayer(new Layer(TFilePath(files[3 + i % 3]), Placement(), false));
  auto *camera = new Camera();
  camera->setStartPos(QPointF(kCanvas.width() * 0.5, kCanvas.height() * 0.5));
  sketch->setCamera(camera);
  panel->setSketch(sketch);
  return panel;
}

// Four tracks of 30-second 22.05 kHz clips end to end, each track at another pitch.
void addTracks(Larkmere::StoryBoard *sb, int frames) {
  const TSoundTrackFormat format(22050, 16, 1, true);
  const int clipFrames = 30 * kFps;
  for (int k = 0; k < 4; ++k) {
    const int count = int(SoundMixer::frameToSample(clipFrames, format.m_sampleRate, kFps));
    TSoundTrackP tone = TSoundTrack::create(format, count);
    auto *s = reinterpret_cast<qint16 *>(tone->getRawData());
    for (int i = 0; i < count; ++i)
      s[i] = qint16(3000 * std::sin(2 * M_PI * 110.0 * (k + 1) * i / format.m_sampleRate));
    auto *track = new AudioTrack(QString("Audio %1").arg(k + 1));
    for (int f = 0, n = 0; f < frames; f += clipFrames, ++n) {
      auto *clip = new SoundSequence(0, 0);
      clip->soundTrack = tone;
      clip->duration = tone->getDuration();
      clip->startFrame = f;
      clip->computeValues();
      track->insertSoundSequence(n, clip);
    }
    sb->insertAudioTrack(k, track);
  }
}

Larkmere::StoryBoard *animatic(const QStringList &files) {
  auto *sb = new Larkmere::StoryBoard();
  StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
  h->setStoryBoard(sb);
  h->setCanvasSize(kCanvas);
  h->setCameraSize(kCanvas);
  h->setFPS(kFps);
  auto *scene = new Larkmere::Scene(false);
  for (int i = 0; i < kPanels; ++i)
    filePanel(scene, files, i);
  sb->insertSceneEntry(0, scene);
  sb->renumberScenes();
  sb->update();
  addTracks(sb, sb->getTotalFrameCount());
  sb->update();
  return sb;
}

struct Playback {
  int frames = 0, dropped = 0, late = 0;
  qint64 drift = 0;
  int period = 0;
  double worstMs = 0; // the most a frame was shown after its time
  double startMs = 0; // from pressing play to the sound starting
};

Playback playback(const QStringList &files, int seconds) {
  Larkmere::StoryBoard *sb = animatic(files);
  const int total = sb->getTotalFrameCount();
  const int frames = seconds > 0 ? std::min(total, seconds * kFps) : total;
  Previewer p;
  p.resize(960, 540);
  p.show();
  p.setSoundEnabled(true);
  const TSoundTrackFormat out(44100, 16, 2, true);
  p.setSoundDeviceFactory([out] {
    return std::make_unique<TSoundOutputDevice>(std::make_unique<TSilentSoundSink>(out));
  });
  p.init(true);
  // The previewer shows its first frame before play is pressed, as it does in the window.
  QCoreApplication::processEvents();

  Playback r;
  std::vector<qint64> shownAt(size_t(frames), -1);
  QElapsedTimer clock;
  qint64 drift = 0;
  QObject::connect(&p, &Previewer::currentFrameChanged, [&](int f) {
    if (!p.isPlaying() || f >= frames) return;
    shownAt[size_t(f)] = clock.nsecsElapsed();
    const TSoundOutputDevice *d = p.getSound()->device();
    if (d) drift = d->playedSamples() - p.getSound()->sampleOfFrame(f);
  });
  clock.start();
  p.setIsPlaying(true);
  // Frames are due from the moment the sound starts, once the first panels are ready.
  r.startMs = clock.nsecsElapsed() / 1e6;
  clock.restart();
  shownAt[0] = 0;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!p.isPlaying() || p.getCurrentFrame() >= frames - 1) loop.quit();
  });
  poll.start();
  loop.exec();
  p.setIsPlaying(false);

  r.frames = frames;
  const double interval = 1e9 / kFps;
  for (int f = 0; f < frames; ++f) {
    if (shownAt[size_t(f)] < 0) {
      ++r.dropped;
      continue;
    }
    const double after = shownAt[size_t(f)] - f * interval;
    if (after > interval) ++r.late;
    r.worstMs = std::max(r.worstMs, after / 1e6);
  }
  r.drift = drift;
  r.period = int(out.m_sampleRate) * TSilentSoundSink::PeriodMs / 1000;
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  return r;
}

// Processes spinning on the cores this one may use, as another program would keep them busy:
// this program started again with --spin, so that they share none of its memory.
class Hogs {
public:
  explicit Hogs(int n) {
    char self[] = "/proc/self/exe", spin[] = "--spin";
    char *args[] = {self, spin, nullptr};
    for (int i = 0; i < n; ++i) {
      pid_t pid = 0;
      if (posix_spawn(&pid, self, nullptr, nullptr, args, environ) != 0) return;
      m_pids.push_back(pid);
    }
  }
  ~Hogs() {
    for (pid_t pid : m_pids) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  int count() const { return int(m_pids.size()); }

private:
  std::vector<pid_t> m_pids;
};

int usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
}

void printPlayback(const std::vector<std::pair<QByteArray, Playback>> &runs) {
  const Playback &first = runs.front().second;
  std::printf("  %d frames (%.0f s) of %d panels, %d layers read from files, 4 audio tracks, "
              "on %d cores\n",
              first.frames, first.frames / double(kFps), kPanels, 2 * kPanels, usableCores());
  std::printf("  %-32s", "");
  for (const auto &run : runs)
    std::printf(" %10s", run.first.constData());
  std::printf(" %10s\n", "ideal");
  const auto row = [&](const char *name, auto value) {
    std::printf("  %-32s", name);
    for (const auto &run : runs)
      std::printf(" %10lld", static_cast<long long>(value(run.second)));
    std::printf(" %10d", 0);
  };
  row("dropped frames", [](const Playback &p) { return p.dropped; });
  std::printf("\n");
  row("late by more than one interval", [](const Playback &p) { return p.late; });
  std::printf("\n");
  row("final drift, samples", [](const Playback &p) { return p.drift; });
  std::printf("  (one audio period: %d samples)\n", first.period);
  row("latest frame after its time, ms", [](const Playback &p) { return std::lround(p.worstMs); });
  std::printf("  (one interval: %.0f ms)\n", 1000.0 / kFps);
  row("start of playback, ms", [](const Playback &p) { return std::lround(p.startMs); });
  std::printf("\n");
  std::printf("  %-32s %10.0f\n", "peak memory, MiB", statusBytes("VmHWM") / 1048576.0);
}

// One frame of a panel with n moving layers, composed, beside drawing the same pictures with
// their matrices and the camera's in one QPainter.
void frameCost(int n) {
  auto *sb = new Larkmere::StoryBoard();
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(sb);
  TApp::instance()->getStoryBoardHandle()->setCanvasSize(kCanvas);
  auto *scene = new Larkmere::Scene(true);
  auto *panel = new Larkmere::Panel(scene, true);
  panel->setTime(24);
  sb->insertSceneEntry(0, scene);
  sb->update();
  Sketch *s = panel->getSketch();
  QImage background = s->getLayer(0)->getImage();
  paintSketchStrokes(background, 3);
  for (int i = 1; i < n; ++i) {
    auto *l = new Layer(QSize(kCanvas.width() / 2, kCanvas.height() / 2), false);
    QImage image = l->getImage();
    paintSketchStrokes(image, quint32(i));
    Placement from, to;
    to.pos = QPointF(40.0 * i, 20.0 * i);
    to.updateMatrix();
    l->setPlacement(from, Layer::StartMatrix);
    l->setPlacement(to, Layer::EndMatrix);
    s->insertLayer(i, l);
  }
  const QSize size(960, 540);
  AnimaticFrameComposer composer;
  composer.setFrameSize(size);
  int k = 0;
  const double ours = medianMs([&] { composer.compose(panel, k++ % 24); }, 15);
  k = 0;
  const double plain = medianMs(
      [&] {
        QImage frame(size, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::white);
        QPainter p(&frame);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QTransform camera = s->getCameraMatrix(k % 24, size);
        for (int i = 0; i < s->getLayerCount(); ++i) {
          Layer *l = s->getLayer(i);
          p.setTransform(l->getMatrix(k % 24, 24) * camera);
          p.drawImage(l->getTopLeftCorner(), l->getImage());
        }
        ++k;
      },
      15);
  std::printf("  %2d layers: %8.2f ms  plain QPainter %8.2f ms  ratio %.2f\n", n, ours, plain,
              ours / plain);
  TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
}

} // namespace

int main(int argc, char *argv[]) {
  if (argc == 2 && QByteArray(argv[1]) == "--spin")
    for (volatile unsigned long k = 0;; k = k + 1) {
    }
  BenchApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int seconds = 0, hogs = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    if (QByteArray(argv[i]) == "--seconds") seconds = QByteArray(argv[i + 1]).toInt();
    if (QByteArray(argv[i]) == "--hog") hogs = std::max(0, QByteArray(argv[i + 1]).toInt());
  }
  QTemporaryDir dir;
  const QStringList files = writePictures(dir);
  QUndoStack stack;
  TApp::instance()->setUndoStack(&stack);
  std::printf("Animatic playback at %d fps, 1920x1080, shown at 960x540 (goals: 0 dropped, drift "
              "under one audio period)\n",
              kFps);
  std::vector<std::pair<QByteArray, Playback>> runs;
  runs.emplace_back("quiet", playback(files, seconds));
  if (hogs > 0) {
    Hogs hog(hogs);
    if (hog.count() != hogs) {
      std::printf("  could not start %d spinning processes\n", hogs);
      return 1;
    }
    runs.emplace_back(QByteArray("hog ") + QByteArray::number(hogs), playback(files, seconds));
  }
  printPlayback(runs);
  std::printf("One frame at 960x540 with moving layers, composed beside a plain QPainter\n");
  for (int n : {1, 5, 20})
    frameCost(n);
  TApp::instance()->setUndoStack(nullptr);
  return 0;
}
