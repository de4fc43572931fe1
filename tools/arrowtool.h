#pragma once

#include "commands/vectorobjectselection.h"
#include "app/tool.h"

#include "tproperty.h"

#include <QObject>
#include <QPointF>

#include <memory>

class Arrow;
class ArrowDragTool;

// Draws and edits the arrows over a panel's sketch. A drag on empty canvas makes an arrow; the
// selected arrow's six handles reshape it and a drag on its body moves it, one undo step each.
// The sketch is always reached through the selection, which lets go of a sketch that left the
// storyboard, so the tool never works on a freed sketch.
class ArrowTool : public QObject, public TTool {
  Q_OBJECT
public:
  // Hover values beyond the arrow's own handles 1 to 6.
  enum { NoHandle = -1, OverOther = 7, OverCurrent = 8 };

  ArrowTool();
  ~ArrowTool() override;

  int getToolType() const override { return ObjectType; }
  TPropertyGroup *getProperties(int) override { return &m_properties; }
  int getCursorId() const override;
  void updateTranslation() override;

  // -1 for a null arrow, else the handle of the arrow under the point.
  static int getClickedTool(Arrow *arrow, const TPointD &p);
  // Selects the arrow at the index of the selection's sketch; a negative index selects nothing.
  void selectArrow(int index);
  Arrow *getCurrentArrow() const { return m_currentArrow.getPointer(); }
  VectorObjectSelection *getSelection() { return &m_selection; }

  void onEnter() override;
  void onLeave() override;
  void onActivate() override;
  void onDeactivate() override;
  void forgetStoryBoard() override;
  void mouseMove(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDown(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonUp(const TPointD &pos, const TMouseEvent &e) override;
  void draw(QPainter &painter) override;
  bool onPropertyChanged(std::string name) override;

  // Whether a release now would make an arrow: the band is longer than this.
  static constexpr double MinLength = 30;

private:
  bool viewerShowsObjects() const;
  void applyCursorRule();
  void invalidateWorld(const QRectF &world);

  TPointD m_pressPoint;
  TPointD m_currentPoint;
  VectorObjectSelection m_selection;
  std::unique_ptr<ArrowDragTool> m_dragTool;
  TSmartPointerT<Arrow> m_currentArrow;
  int m_hoverHandle = NoHandle;
  bool m_creating = false;
  bool m_showingBand = false;

  TDoubleProperty m_border;
  TStringProperty m_text;
  TPropertyGroup m_properties;
};
