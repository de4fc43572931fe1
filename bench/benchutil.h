#pragma once

// Timing helpers shared by the benchmarks: the median of several runs resists the noise of a
// shared machine better than the mean.

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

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

template <class F> double medianUs(F f, int runs) { return medianMs(f, runs) * 1e3; }
