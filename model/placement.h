#pragma once

#include <QPointF>
#include <QTransform>

// Where a layer sits on the canvas: a translation, a pivot, two scale factors and a rotation,
// with the composed matrix kept up to date by every change.
class Placement {
public:
  Placement() { updateMatrix(); }

  QPointF pos;
  QPointF center;
  double scaleX = 1.0;
  double scaleY = 1.0;
  double angle = 0.0; // radians; positive turns counter-clockwise on screen (y down)

  void updateMatrix();
  const QTransform &getMatrix() const { return m_matrix; }
  bool isIdentity() const;
  bool operator==(const Placement &o) const;
  bool operator!=(const Placement &o) const { return !(*this == o); }

  // Moves the pivot; with keepMapping the translation compensates so nothing moves on screen.
  void setCenter(const QPointF &center, bool keepMapping);

  static Placement interpolate(const Placement &a, const Placement &b, double t);
  static Placement interpolateWithPos(const Placement &a, const Placement &b, double t,
                                      const QPointF &p);
  // A placement with centre (0, 0) reproducing the matrix (exactly when it is not rotated).
  static Placement fromMatrix(const QTransform &m);

private:
  QTransform m_matrix;
};
