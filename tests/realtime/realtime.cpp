// The animatic played in real time in the main window's Timeline Preview layout, with the silent
// sound output as the clock: every frame shown is logged with the samples the output had played
// at that moment. The run judges the program's clock, not the machine: it fails when a frame shown
// is not the frame the sound was at when the clock chose it (before its first sample, or at the
// next frame's), when a frame is skipped although the event loop answered while it was due, when
// the sound ran dry, when the timeline did not follow or when playback did not reach the end of
// the storyboard. How late the event loop answered is logged, not judged: a busy machine holds
// any program back, and the strict figures (drift against one audio period) belong to the
// playback benchmark.
//
//   plotvane_realtime document.plv
//
// The document and its companion folder are copied first, so nothing is written beside them.
// Exit status 0 when every check holds; the log goes to standard output.

#include "startup/appsetup.h"

#include "documentcopy.h"

#include "app/mainwindowinterface.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "mainwindow/mainwindow.h"
#include "model/storyboard.h"
#include "playback/animaticsound.h"
#include "timeline/playbackcontrols.h"
#include "timeline/previewer.h"
#include "timeline/timeline.h"
#include "timeline/timelineviewframe.h"

#include "tsilentsoundsink.h"
#include "tsoundoutputdevice.h"
#include "tsystem.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <cstdio>
#include <vector>

namespace {

struct Shown {
  int frame;
  qint64 wallUs;
  qint64 judged;   // samples played by the program's clock when it chose the frame
  qint64 played;   // samples the output had played when the frame was shown
  qint64 expected; // the stream sample at which the frame's sound begins
  qint64 next;     // and the next frame's
  int timeLineFrame;
  int underruns;
};

// A beat of the event loop: when it answered and how far the sound had played.
struct Beat {
  qint64 wallUs;
  qint64 played;
};

// Frames the previewer skipped although the event loop answered at least twice, a timer interval
// apart, while the frame was due (after the sound's own granularity): its 5 ms timer ran in that
// time, so the clock, not the machine, skipped the frame.
std::vector<int> skippedWhileKeepingUp(const std::vector<Shown> &log,
                                       const std::vector<Beat> &beats, const AnimaticSound *sound,
                                       qint64 granularity) {
  std::vector<int> faults;
  for (size_t i = 1; i < log.size(); ++i) {
    for (int f = log[i - 1].frame + 1; f < log[i].frame; ++f) {
      const qint64 from = sound->sampleOfFrame(f) + granularity, to = sound->sampleOfFrame(f + 1);
      qint64 firstUs = -1, lastUs = -1;
      for (const Beat &b : beats) {
        if (b.played < from || b.played >= to) continue;
        if (firstUs < 0) firstUs = b.wallUs;
        lastUs = b.wallUs;
      }
      if (firstUs >= 0 && lastUs - firstUs >= 5000) faults.push_back(f);
    }
  }
  return faults;
}

int fail(const char *what) {
  std::printf("FAIL: %s\n", what);
  return 1;
}

} // namespace

int main(int argc, char *argv[]) {
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (app.arguments().size() != 2) return fail("usage: plotvane_realtime document.plv");
  QTemporaryDir stuff, scratch;
  TEnv::setStuffDir(TFilePath(stuff.path()));
  const QString document = fixture::copyDocument(app.arguments()[1], scratch.path());
  if (document.isEmpty()) return fail("the document cannot be copied");
  AppSetup::install();

  int result = 0;
  {
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return fail("the window is not shown");
    if (!window.loadFile(document)) return fail("the document does not open");
    window.getAction("&Timeline Preview")->trigger();
    auto *frame =
        qobject_cast<TimeLineViewFrame *>(window.getViewFrame(MainWindowInterface::TimelineLayout));
    if (!frame || !frame->isVisible()) return fail("no Timeline Preview frame");
    Previewer *previewer = frame->getPreviewer();
    const TSoundTrackFormat format(44100, 16, 2, true);
    previewer->setSoundDeviceFactory([format] {
      return std::make_unique<TSoundOutputDevice>(std::make_unique<TSilentSoundSink>(format));
    });
    QTest::qWait(500); // the window settles before the clock starts
    previewer->goToStartFrame();

    const int fps = std::max(1, previewer->getFps());
    const int first = previewer->getFirstFrame(), last = previewer->getLastFrame();
    const qint64 period = qint64(format.m_sampleRate) * TSilentSoundSink::PeriodMs / 1000;
    const qint64 frameSamples = qint64(format.m_sampleRate) / fps;
    std::printf("%s: frames %d..%d at %d fps; one frame: %lld samples, one audio period: %lld "
                "samples at %u Hz\n",
                qPrintable(QFileInfo(document).fileName()), first, last, fps,
                static_cast<long long>(frameSamples), static_cast<long long>(period),
                format.m_sampleRate);

    std::vector<Shown> log;
    QElapsedTimer wall;
    AnimaticSound *sound = previewer->getSound();
    QObject::connect(previewer, &Previewer::currentFrameChanged, [&](int f) {
      const TSoundOutputDevice *device = sound->device();
      if (!previewer->isPlaying() || !sound->isRunning() || !device) return;
      log.push_back({f, wall.nsecsElapsed() / 1000, sound->judgedSample(), device->playedSamples(),
                     sound->sampleOfFrame(f), sound->sampleOfFrame(f + 1),
                     TApp::instance()->getTimeLine()->getCurrentFrame(), device->underruns()});
    });
    QEventLoop loop;
    QObject::connect(previewer, &Previewer::playFinished, &loop, &QEventLoop::quit);
    // Not a time limit on the program: a guard against a run that never ends, many times the
    // animatic's length.
    QTimer::singleShot((last - first + 1) * 1000 / fps * 10 + 60000, &loop,
                       [&loop] { loop.exit(1); });
    // How late the event loop answers a 5 ms timer, and where the sound was each time.
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(5);
    qint64 lastBeatUs = 0, worstLateUs = 0;
    std::vector<Beat> beats;
    QObject::connect(&beat, &QTimer::timeout, [&] {
      const qint64 now = wall.nsecsElapsed() / 1000;
      worstLateUs = std::max(worstLateUs, now - lastBeatUs - 5000);
      lastBeatUs = now;
      const TSoundOutputDevice *device = sound->device();
      if (previewer->isPlaying() && sound->isRunning() && device)
        beats.push_back({now, device->playedSamples()});
    });
    wall.start();
    beat.start();
    frame->getPlaybackAction(PlaybackControls::Play)->trigger();
    const bool withSound = sound->isRunning();
    const bool timedOut = loop.exec() != 0;
    beat.stop();

    // The clock is judged by the samples it went by; by the time the frame is seen the output
    // may have played more when the machine held the program back (the drift column).
    std::printf("%6s %10s %10s %10s %10s %8s %9s %9s\n", "frame", "wall ms", "judged by", "played",
                "frame at", "drift", "timeline", "underruns");
    qint64 worst = 0;
    int dropped = 0, previous = first;
    for (const Shown &s : log) {
      const qint64 drift = s.played - s.expected;
      const bool due = s.judged >= s.expected && s.judged < s.next;
      worst = std::max(worst, drift);
      dropped += s.frame - previous - 1;
      previous = s.frame;
      std::printf("%6d %10.1f %10lld %10lld %10lld %8lld %9d %9d%s\n", s.frame, s.wallUs / 1000.0,
                  static_cast<long long>(s.judged), static_cast<long long>(s.played),
                  static_cast<long long>(s.expected), static_cast<long long>(drift),
                  s.timeLineFrame, s.underruns, due ? "" : "  <- not the frame due");
      if (!due) result = 1;
      if (s.timeLineFrame != s.frame) result = 1;
    }
    const std::vector<int> skipped = skippedWhileKeepingUp(log, beats, sound, period);
    for (int f : skipped)
      std::printf("frame %d skipped while the event loop answered\n", f);
    const Shown *end = log.empty() ? nullptr : &log.back();
    std::printf("frames shown %zu, skipped %d (%zu while the event loop answered); worst drift "
                "%lld samples, final drift %lld samples (one frame: %lld, one audio period: "
                "%lld); event loop late by up to %.1f ms\n",
                log.size(), dropped, skipped.size(), static_cast<long long>(worst),
                static_cast<long long>(end ? end->played - end->expected : 0),
                static_cast<long long>(frameSamples), static_cast<long long>(period),
                worstLateUs / 1000.0);
    if (!withSound) return fail("playback ran without sound");
    if (timedOut) return fail("playback did not finish");
    if (!end || end->frame != last) return fail("playback did not reach the last frame");
    if (end->underruns != 0) return fail("the sound ran dry");
    if (result != 0)
      return fail("a frame shown was not the frame due or the timeline did not follow");
    if (!skipped.empty()) return fail("frames were skipped while the event loop kept up");
    TApp::instance()->getStoryBoardHandle()->setModified(false);
  }
  std::printf("PASS\n");
  return result;
}
