#pragma once

// Pictures compared as the eye does, whatever the rounding of colours kept premultiplied.

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <cstdlib>

namespace fixture {

// Equal but for that rounding; any two transparent pixels are.
inline bool nearPixel(QRgb a, QRgb b) {
  if (qAlpha(a) == 0 || qAlpha(b) == 0) return qAlpha(a) == qAlpha(b);
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))}) <= 2;
}

// How many pixels are not near; -1 for pictures of different sizes or none.
inline int differingPixels(const QImage &a, const QImage &b) {
  if (a.size() != b.size() || a.isNull()) return -1;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  int n = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col)
      n += nearPixel(x.pixel(col, row), y.pixel(col, row)) ? 0 : 1;
  return n;
}

} // namespace fixture
