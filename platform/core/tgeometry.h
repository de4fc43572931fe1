#pragma once

// Plain geometry values of the core layer.

template <class T> struct TPointT {
  T x = 0, y = 0;
  TPointT() = default;
  TPointT(T x_, T y_) : x(x_), y(y_) {}
  TPointT operator+(const TPointT &p) const { return TPointT(x + p.x, y + p.y); }
  TPointT operator-(const TPointT &p) const { return TPointT(x - p.x, y - p.y); }
  bool operator==(const TPointT &p) const { return x == p.x && y == p.y; }
  bool operator!=(const TPointT &p) const { return !(*this == p); }
};
using TPoint = TPointT<int>;
using TPointD = TPointT<double>;

// A point with a thickness; raster tools carry the pen pressure in it.
struct TThickPoint {
  double x = 0, y = 0, thick = 0;
  TThickPoint() = default;
  TThickPoint(double x_, double y_, double t_ = 0) : x(x_), y(y_), thick(t_) {}
};

template <class T> struct TDimensionT {
  T lx = 0, ly = 0;
  TDimensionT() = default;
  TDimensionT(T lx_, T ly_) : lx(lx_), ly(ly_) {}
  bool operator==(const TDimensionT &d) const { return lx == d.lx && ly == d.ly; }
  bool operator!=(const TDimensionT &d) const { return !(*this == d); }
};
using TDimension = TDimensionT<int>;

// A rectangle with inclusive corners; empty when x0 > x1 or y0 > y1.
struct TRect {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  TRect() = default;
  TRect(int x0_, int y0_, int x1_, int y1_) : x0(x0_), y0(y0_), x1(x1_), y1(y1_) {}
  bool isEmpty() const { return x0 > x1 || y0 > y1; }
  int getLx() const { return isEmpty() ? 0 : x1 - x0 + 1; }
  int getLy() const { return isEmpty() ? 0 : y1 - y0 + 1; }
  bool operator==(const TRect &r) const {
    return (isEmpty() && r.isEmpty()) || (x0 == r.x0 && y0 == r.y0 && x1 == r.x1 && y1 == r.y1);
  }
  bool operator!=(const TRect &r) const { return !(*this == r); }
};
