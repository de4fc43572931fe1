#pragma once

#include "app/tool.h"

#include "tsmartobject.h"

#include <QObject>
#include <QRectF>

#include <memory>

class DragTool;
class Layer;

// Animates the current layer of the current panel: moves, scales and rotates its start or end
// placement and bends its motion path, one undo step per gesture. While the start and end
// placements are equal and the start one is edited, both change, so an unanimated layer stays
// unanimated.
class EditTool : public QObject, public TTool {
  Q_OBJECT
public:
  // Handles under the pointer.
  enum Handle { NoHandle = -1, Body = 0, RotateHandle = 5, PathHandle = 6 };

  EditTool();
  ~EditTool() override;

  int getToolType() const override { return LayerEditType; }
  int getCursorId() const override;
  int getClickedTool(const TPointD &point) const;

  void onActivate() override { onEnter(); }
  void onDeactivate() override;
  void forgetStoryBoard() override;
  void onEnter() override;
  void updateCursor() override;
  bool onPropertyChanged(std::string name) override;
  void mouseMove(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDown(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonUp(const TPointD &pos, const TMouseEvent &e) override;
  void draw(QPainter &painter) override;

private:
  bool showsCurrentPanel() const;
  // The extent in layer coordinates of 6 window pixels along each axis.
  QPointF handleSize() const;

  TSmartPointerT<Layer> m_layer;
  std::unique_ptr<DragTool> m_dragTool;
  QRectF m_box;
  int m_hovered = NoHandle;
};
