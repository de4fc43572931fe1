#pragma once

#include "app/tool.h"
#include "model/xsheetpage.h"

#include <QPoint>

#include <memory>

class VectorObjectSelection;

// A drag of one thumbnail from press to release.
class ThumbDragTool {
public:
  explicit ThumbDragTool(XSheetThumb *thumb) : m_thumb(thumb) {}
  virtual void leftButtonDown(const TPointD &pos, const TMouseEvent &e) = 0;
  virtual void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) = 0;
  virtual void leftButtonUp(const TPointD &pos, const TMouseEvent &e) = 0;
  virtual ~ThumbDragTool() = default;

protected:
  TSmartPointerT<XSheetThumb> m_thumb;
};

// Places, moves and resizes panel thumbnails on exposure-sheet pages, in the pixels of the page's
// drawing (frame rows one row height apart). A press on a thumbnail's bottom handle scales it,
// inside it moves it (sideways freely, up and down by whole rows), on an empty spot of the drawing
// starts a rubber band whose width follows the camera's aspect; each change is one undo step.
class ThumbnailTool : public TTool {
public:
  ThumbnailTool();
  ~ThumbnailTool() override;

  void leftButtonDown(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonUp(const TPointD &pos, const TMouseEvent &e) override;
  void mouseMove(const TPointD &pos, const TMouseEvent &e) override;
  void onActivate() override { select(-1); }
  void onDeactivate() override { select(-1); }
  void forgetStoryBoard() override;
  void draw(QPainter &painter) override;
  int getToolType() const override { return ObjectType; }
  int getCursorId() const override;

  int getClickedTool(XSheetThumb *thumb, const TPointD &pos);
  void select(int index);
  XSheetThumb *getCurrentThumb() const { return m_currentThumb.getPointer(); }
  QPoint getBandStart() const { return m_bandStart; }
  QPoint getBandEnd() const { return m_bandEnd; }

private:
  void lockAspect();

  std::unique_ptr<VectorObjectSelection> m_selection;
  // Held, so that an undo removing it from its page leaves no dangling pointer here.
  TSmartPointerT<XSheetThumb> m_currentThumb;
  std::unique_ptr<ThumbDragTool> m_dragTool;
  QPoint m_bandStart;
  QPoint m_bandEnd;
  int m_hoverHandle = -1;
  bool m_bandAllowed = false;
  bool m_bandVisible = false;
};

// A point snapped to the row lines: each coordinate moves down to the nearest multiple of the
// row height when that is at most 10 away.
QPoint snapThumbPoint(const QPoint &p);
// The rubber band's end for a start: its width follows its height at the camera's aspect (width
// over height), cut at the right edge of the 365-wide drawing.
QPoint lockBandAspect(const QPoint &start, const QPoint &end, double aspect);
