// The animatic played in real time in the main window's Timeline Preview layout, with the silent
// sound output as the clock: every frame shown is logged with the samples the output had played
// at that moment, and the run fails when a frame comes one audio period (what the output takes at
// a time) or more after its sound began, when the sound ran dry, when the timeline did not follow
// or when playback did not reach the end of the storyboard.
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
#include <QtTest>

#include <cstdio>
#include <vector>

namespace {

struct Shown {
  int frame;
  qint64 wallUs;
  qint64 played;   // samples the output had played
  qint64 expected; // the stream sample at which the frame's sound begins
  int timeLineFrame;
  int underruns;
};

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

    const int fps = previewer->getFps();
    const int first = previewer->getFirstFrame(), last = previewer->getLastFrame();
    const qint64 period = qint64(format.m_sampleRate) * TSilentSoundSink::PeriodMs / 1000;
    std::printf("%s: frames %d..%d at %d fps; one audio period: %lld samples at %u Hz\n",
                qPrintable(QFileInfo(document).fileName()), first, last, fps,
                static_cast<long long>(period), format.m_sampleRate);

    std::vector<Shown> log;
    QElapsedTimer wall;
    AnimaticSound *sound = previewer->getSound();
    QObject::connect(previewer, &Previewer::currentFrameChanged, [&](int f) {
      const TSoundOutputDevice *device = sound->device();
      if (!previewer->isPlaying() || !sound->isRunning() || !device) return;
      log.push_back({f, wall.nsecsElapsed() / 1000, device->playedSamples(),
                     sound->sampleOfFrame(f), TApp::instance()->getTimeLine()->getCurrentFrame(),
                     device->underruns()});
    });
    QEventLoop loop;
    QObject::connect(previewer, &Previewer::playFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot((last - first + 1) * 1000 / std::max(1, fps) + 10000, &loop,
                       [&loop] { loop.exit(1); });
    // How late the event loop answers a 5 ms timer: a run that fails on a busy machine shows it.
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(5);
    qint64 lastBeatUs = 0, worstLateUs = 0;
    QObject::connect(&beat, &QTimer::timeout, [&] {
      const qint64 now = wall.nsecsElapsed() / 1000;
      worstLateUs = std::max(worstLateUs, now - lastBeatUs - 5000);
      lastBeatUs = now;
    });
    wall.start();
    beat.start();
    frame->getPlaybackAction(PlaybackControls::Play)->trigger();
    const bool withSound = sound->isRunning();
    const bool timedOut = loop.exec() != 0;
    beat.stop();

    std::printf("%6s %10s %10s %10s %8s %9s %9s\n", "frame", "wall ms", "played", "frame at",
                "drift", "timeline", "underruns");
    qint64 worst = 0;
    int dropped = 0, previous = first;
    for (const Shown &s : log) {
      const qint64 drift = s.played - s.expected;
      worst = std::max(worst, drift);
      dropped += s.frame - previous - 1;
      previous = s.frame;
      std::printf("%6d %10.1f %10lld %10lld %8lld %9d %9d%s\n", s.frame, s.wallUs / 1000.0,
                  static_cast<long long>(s.played), static_cast<long long>(s.expected),
                  static_cast<long long>(drift), s.timeLineFrame, s.underruns,
                  drift < 0 || drift >= period ? "  <- drift" : "");
      if (drift < 0 || drift >= period) result = 1;
      if (s.timeLineFrame != s.frame) result = 1;
    }
    const Shown *end = log.empty() ? nullptr : &log.back();
    std::printf("frames shown %zu, skipped %d; worst drift %lld samples, final drift %lld "
                "samples (one audio period: %lld); event loop late by up to %.1f ms\n",
                log.size(), dropped, static_cast<long long>(worst),
                static_cast<long long>(end ? end->played - end->expected : 0),
                static_cast<long long>(period), worstLateUs / 1000.0);
    if (!withSound) return fail("playback ran without sound");
    if (timedOut) return fail("playback did not finish");
    if (!end || end->frame != last) return fail("playback did not reach the last frame");
    if (end->underruns != 0) return fail("the sound ran dry");
    if (result != 0) return fail("a frame drifted from its sound or the timeline did not follow");
    TApp::instance()->getStoryBoardHandle()->setModified(false);
  }
  std::printf("PASS\n");
  return result;
}
