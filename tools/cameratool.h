#pragma once

#include "commands/vectorobjectselection.h"
#include "app/tool.h"

#include "tproperty.h"

#include <QObject>
#include <QRectF>
#include <QString>

#include <memory>

class Camera;
class CameraDragTool;

// Edits the framing of the current panel's camera: moves, scales and rotates either box, bends
// the path between them, toggles the links to the neighbouring panels and draws a missing end
// box. The labels name the boxes of new cameras. The camera and its sketch are held by counted
// references, so a panel deleted under the tool never leaves it with a freed camera.
class CameraTool : public QObject, public TTool {
  Q_OBJECT
public:
  CameraTool();
  ~CameraTool() override;

  int getToolType() const override { return ObjectType; }
  TPropertyGroup *getProperties(int) override { return &m_properties; }
  int getCursorId() const override;
  void updateTranslation() override;

  QString getStartLabel() const { return QString::fromStdWString(m_startLabel.getValue()); }
  QString getEndLabel() const { return QString::fromStdWString(m_endLabel.getValue()); }

  // -1 without a camera, else the camera's handle under the point.
  int getClickedTool(const TPointD &p) const;
  void selectCamera();
  void deselectCamera();
  const QRectF &getBand() const { return m_band; }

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

private:
  void applyCursorRule();
  void startHandle(int handle, const TPointD &pos, const TMouseEvent &e);
  void dragBand(const TPointD &pos);
  void createEndBox();
  QRegion dragArea(int which) const;

  TPointD m_anchor;
  QRectF m_band;
  VectorObjectSelection m_selection;
  std::unique_ptr<CameraDragTool> m_dragTool;
  TSmartPointerT<Camera> m_camera;
  TStringProperty m_startLabel;
  TStringProperty m_endLabel;
  TPropertyGroup m_properties;
  int m_hoverHandle = -1;
  bool m_creating = false;
};
