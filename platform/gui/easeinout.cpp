/*
 * Integrates a trapezoidal speed profile piece by piece, after settling NaN input and times
 * outside the motion.
 */
#include "easeinout.h"

#include <algorithm>
#include <cmath>

double easeInOut(double t, double t0, double t1, double t2, double t3) {
  if (std::isnan(t) || std::isnan(t0) || std::isnan(t1) || std::isnan(t2) || std::isnan(t3))
    return 0.0;
  if (!(t3 > t0)) return t < t0 ? 0.0 : 1.0;
  if (t <= t0) return 0.0;
  if (t >= t3) return 1.0;
  t1 = std::clamp(t1, t0, t3);
  t2 = std::clamp(t2, t0, t3);
  // Crossed ramps meet halfway: 8 and 4 both become 6, leaving no constant stretch.
  if (t1 > t2) t1 = t2 = (t1 + t2) * 0.5;

  // Peak speed so that the area under the trapezoidal speed profile is 1.
  const double v = 2.0 / ((t3 - t0) + (t2 - t1));
  double s;
  // Here t lies strictly between t0 and t3, so neither ramp's divisor can be zero in its branch.
  if (t < t1)
    s = v * (t - t0) * (t - t0) / (2.0 * (t1 - t0));
  else if (t <= t2)
    s = v * (t1 - t0) * 0.5 + v * (t - t1);
  else
    s = 1.0 - v * (t3 - t) * (t3 - t) / (2.0 * (t3 - t2));
  return std::clamp(s, 0.0, 1.0);
}
