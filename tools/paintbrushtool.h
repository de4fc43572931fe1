#pragma once

#include "tools/tool.h"

#include "tproperty.h"

#include <QObject>

// Paints soft round dabs into the current layer.
class PaintBrushTool : public QObject, public TTool {
  Q_OBJECT
public:
  PaintBrushTool();

  int getToolType() const override { return RasterType; }
  TPropertyGroup *getProperties(int) override { return &m_properties; }
  void updateTranslation() override;

private:
  TDoubleProperty m_size;
  TDoubleProperty m_opacity;
  TPropertyGroup m_properties;
};
