#pragma once

#include "tsmartobject.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class PrintLayout;
class QPainter;
class QTextDocument;

// One frame of a page layout: a rectangle in page units given by its centre and size, with a
// type saying what printing fills it with. Reference-counted: the layout, undo records,
// clipboard payloads and groups hold it.
class LayoutItem : public TSmartObject {
public:
  // Stored in layout documents: the values are fixed. A caption frame's type is its caption
  // number (1, 2, 3...).
  enum ObjectType : int {
    SketchType = 0,
    PanelDurationType = -1,
    PanelNote2Type = -2,
    PanelNote1Type = -3,
    PanelNumberType = -4,
    PageNumberType = -5,
    TextType = -6,
    StoryBoardFieldType = -7,
    PictureType = -8,
    SketchNoteType = -9,
    NoType = -10
  };

  LayoutItem() = default;
  ~LayoutItem() override = default;

  virtual void draw(QPainter &p) = 0;
  virtual void drawTools(QPainter &p) = 0;
  // A new frame like this one, no reference taken.
  virtual LayoutItem *clone() = 0;
  virtual QRectF getRect() const;
  virtual QString getText() const { return m_name; }
  virtual void setText(const QString &text) { m_name = text; }
  virtual void setPrintLayout(PrintLayout *layout) { m_layout = layout; }
  virtual void move(const QPointF &offset);
  virtual void scale(const QSizeF &size);
  virtual void setScale(double scale) { m_scale = scale; }
  virtual double getScale() { return m_scale; }
  virtual void setWidth(double w) { m_width = w; }
  virtual double getWidth() const { return m_width; }
  virtual void setHeight(double h) { m_height = h; }
  virtual double getHeight() const { return m_height; }
  virtual QTextDocument *getDocument() { return nullptr; }
  // The handle under a point in page units: 1 to 4 the corners (bottom-left, top-left,
  // top-right, bottom-right), 5 to 8 the sides (left, top, right, bottom), -1 none.
  virtual int getClickedTool(const QPointF &p) = 0;

  ObjectType getType() const { return m_type; }
  QPointF getCenter() const { return QPointF(m_x, m_y); }
  void setCenter(const QPointF &c) {
    m_x = c.x();
    m_y = c.y();
  }
  PrintLayout *getPrintLayout() const { return m_layout; }
  double getToolSize() const { return m_toolSize; }

protected:
  // The handle steps every kind shares; the sketch kinds have no side handles.
  void drawHandles(QPainter &p, bool sides);
  int clickedHandle(const QPointF &p, bool sides) const;
  // The blue slot number at the rectangle's top-right corner.
  void drawSlotNumber(QPainter &p, const QRectF &r);
  // A white box with a black outline and the label centred in it.
  void drawLabelledBox(QPainter &p, const QString &label);
  void copyBaseTo(LayoutItem *other) const;

  ObjectType m_type = NoType;
  double m_x = 0, m_y = 0;
  double m_scale = 1.0;
  double m_width = 0, m_height = 0;
  PrintLayout *m_layout = nullptr;
  QString m_name;

  // What the last paint saw: the view's horizontal scale, the handle size in page units and
  // the side handles (left, right, top, bottom), null until drawn.
  double m_viewScale = 1.0;
  double m_toolSize = 6.0;
  QRectF m_leftHandle, m_rightHandle, m_topHandle, m_bottomHandle;
};

// A plain list of frames, one reference held on each; used for moves and the clipboard.
class LayoutItemGroup {
public:
  LayoutItemGroup() = default;
  LayoutItemGroup(const LayoutItemGroup &) = delete;
  LayoutItemGroup &operator=(const LayoutItemGroup &) = delete;
  ~LayoutItemGroup();

  void addItem(LayoutItem *item);
  LayoutItem *getItem(int i) const;
  // Before position i, which must be an existing one (nothing is appended).
  void insertItem(LayoutItem *item, int i);
  void removeItem(LayoutItem *item);
  void removeItem(int i);
  // Copies of every frame, in order; owned by the caller.
  LayoutItemGroup *clone() const;

  QList<LayoutItem *> m_items;
};
