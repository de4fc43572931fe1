#pragma once

// Timing helpers shared by the benchmarks: the median of several runs resists the noise of a
// shared machine better than the mean.

#include "export/exportreporter.h"
#include "startup/appsetup.h"
#include "tsystem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

// An export's report that only prints its warnings.
class SilentReport : public ExportReporter {
public:
  void warning(const QString &text) override { std::printf("  warning: %s\n", qPrintable(text)); }
  void done(const ExportClosing &) override {}
  void startProgress(const QString &, int) override {}
  bool setProgress(int) override { return true; }
  void endProgress() override {}
};

// Tells the compiler that the value, and whatever memory it points to, is read here: a baseline
// loop whose output nobody else reads is otherwise removed as dead code. Pass a result, or the
// pointer to a buffer the loop filled.
template <class T> inline void keepAlive(const T &value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

// Whether every figure (name, milliseconds) times work actually done. A timed loop that was
// removed, or a set-up that did nothing, measures next to nothing and makes any ratio with it
// meaningless; such a figure is named, and the benchmark then exits non-zero.
inline bool measuredWork(std::initializer_list<std::pair<const char *, double>> figures) {
  constexpr double nextToNothingMs = 0.001; // a few calls of the timer
  bool ok = true;
  for (const auto &[what, ms] : figures)
    if (!(ms >= nextToNothingMs)) {
      std::printf("  %s measured next to nothing (%.6f ms): its work was not done\n", what, ms);
      ok = false;
    }
  return ok;
}

template <class F> double medianMs(F f, int runs) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    f();
    t.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// A value of /proc/self/status in bytes ("VmHWM", "VmRSS").
inline double statusBytes(const char *key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(prefix))
      return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() * 1024.0;
  return 0;
}

template <class F> double medianUs(F f, int runs) { return medianMs(f, runs) * 1e3; }

// Starts the peak resident size (VmHWM) over again from what the process holds now (Linux:
// writing 5 to clear_refs); false where it cannot.
inline bool resetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

struct Measure {
  double ms = 0, peakOverStart = 0;
};

// Runs f once, with its time and how far the resident memory rose above where it started.
template <class F> Measure measureOnce(F f) {
  resetPeak();
  const double start = statusBytes("VmRSS");
  QElapsedTimer timer;
  timer.start();
  f();
  Measure m;
  m.ms = timer.nsecsElapsed() / 1e6;
  m.peakOverStart = statusBytes("VmHWM") - start;
  return m;
}

// Paints what a drawn layer looks like into the picture: a few hundred soft strokes of random
// colour and width over the whole picture. The same seed gives the same strokes.
inline void paintSketchStrokes(QImage &picture, quint32 seed = 7) {
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QRandomGenerator rng(seed);
  const int w = picture.width(), h = picture.height();
  for (int i = 0; i < 400; ++i) {
    QPen pen(QColor::fromRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256),
                             60 + rng.bounded(196)));
    pen.setWidthF(1 + rng.bounded(12));
    p.setPen(pen);
    QPainterPath path(QPointF(rng.bounded(w), rng.bounded(h)));
    path.cubicTo(rng.bounded(w), rng.bounded(h), rng.bounded(w), rng.bounded(h), rng.bounded(w),
                 rng.bounded(h));
    p.drawPath(path);
  }
}

// The program's surroundings for a benchmark: one application on the offscreen platform and the
// stuff folder in a temporary folder, removed at the end.
class BenchApplication {
public:
  BenchApplication(int &argc, char **argv) : m_offscreen(useOffscreen()), m_app(argc, argv) {
    TEnv::setStuffDir(TFilePath(m_stuff.path()));
    // The application as start-up sets it up: tools bound, the model's services installed.
    AppSetup::install();
  }

private:
  static bool useOffscreen() { return qputenv("QT_QPA_PLATFORM", "offscreen"); }

  bool m_offscreen;
  QApplication m_app;
  QTemporaryDir m_stuff;
};
