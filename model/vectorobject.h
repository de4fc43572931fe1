#pragma once

#include "tsmartobject.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

class QPainter;
class QPoint;

// An object drawn over a sketch's picture: the camera box, arrows, text boxes and the panel
// thumbnails of exposure-sheet pages. Coordinates are sketch coordinates, y down. Objects are
// shared by reference: the sketch's object list and undo records each hold one.
class VectorObject : public TSmartObject {
public:
  // The kind of an object; stored files and the selections rely on these values.
  enum Type { NoType = -1, CameraType = 0, ArrowType = 1, TextType = 2, XSheetThumbType = 3 };

  ~VectorObject() override = default;

  int getType() const { return m_type; }

  // plain asks the camera to draw without selection highlighting; other kinds ignore it.
  virtual void draw(QPainter &painter, bool plain) = 0;
  // The editing handles; scale is the view's screen pixels per sketch unit, so a handle of
  // k / scale units stays k pixels on screen.
  virtual void drawTools(QPainter &painter, double scale) = 0;
  virtual QRectF boundingRect() const = 0;
  virtual QPolygonF shape() const = 0;
  virtual bool isPointInsideShape(const QPoint &p) const = 0;
  // An independent copy with a reference count of 0; view and link state is not copied.
  virtual VectorObject *clone() const = 0;
  // Moves the object by an offset; kinds that are placed otherwise keep this empty one.
  virtual void move(const QPointF &offset) {}

protected:
  explicit VectorObject(int type = NoType) : m_type(type) {}

private:
  int m_type;
};

using VectorObjectP = TSmartPointerT<VectorObject>;
