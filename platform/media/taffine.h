#pragma once

#include <cmath>

// A plane affine map, x' = a11 x + a12 y + a13, y' = a21 x + a22 y + a23.
class TAffine {
public:
  double a11 = 1, a12 = 0, a13 = 0;
  double a21 = 0, a22 = 1, a23 = 0;

  TAffine() = default;
  TAffine(double m11, double m12, double m13, double m21, double m22, double m23)
      : a11(m11), a12(m12), a13(m13), a21(m21), a22(m22), a23(m23) {}

  // This after b: (this * b)(p) = this(b(p)).
  TAffine operator*(const TAffine &b) const {
    return TAffine(a11 * b.a11 + a12 * b.a21, a11 * b.a12 + a12 * b.a22,
                   a11 * b.a13 + a12 * b.a23 + a13, a21 * b.a11 + a22 * b.a21,
                   a21 * b.a12 + a22 * b.a22, a21 * b.a13 + a22 * b.a23 + a23);
  }
  bool operator==(const TAffine &b) const {
    return a11 == b.a11 && a12 == b.a12 && a13 == b.a13 && a21 == b.a21 && a22 == b.a22 &&
           a23 == b.a23;
  }
};

class TTranslation : public TAffine {
public:
  TTranslation(double x, double y) : TAffine(1, 0, x, 0, 1, y) {}
};

class TScale : public TAffine {
public:
  TScale(double sx, double sy) : TAffine(sx, 0, 0, 0, sy, 0) {}
};

// Counter-clockwise by the degrees, with y up.
class TRotation : public TAffine {
public:
  explicit TRotation(double degrees) {
    const double r = degrees * M_PI / 180.0;
    a11 = a22 = std::cos(r);
    a21 = std::sin(r);
    a12 = -a21;
  }
};
