#pragma once

#include "tools/tool.h"

#include "tproperty.h"

#include <QObject>
#include <QStringList>

// Draws hard lines whose opacity follows the hardness.
class PencilTool : public QObject, public TTool {
  Q_OBJECT
public:
  PencilTool();

  // The names of the twenty hardness values, "9H" for 1 to "9B" for 20.
  static QStringList getValueNames();

  int getToolType() const override { return RasterType; }
  TPropertyGroup *getProperties(int) override { return &m_properties; }
  void updateTranslation() override;
  int getCursorId() const override { return 0; }

private:
  TDoubleProperty m_size;
  TDoubleProperty m_hardness;
  TPropertyGroup m_properties;
};

// Removes paint, or paints white on the background layer.
class EraserTool : public QObject, public TTool {
  Q_OBJECT
public:
  EraserTool();

  int getToolType() const override { return RasterType; }
  TPropertyGroup *getProperties(int) override { return &m_properties; }
  void updateTranslation() override;
  int getCursorId() const override { return 1; }

private:
  TDoubleProperty m_size;
  TDoubleProperty m_opacity;
  TPropertyGroup m_properties;
};

// Sprays soft dabs.
class AirBrushTool : public QObject, public TTool {
  Q_OBJECT
public:
  AirBrushTool();

  int getToolType() const override { return RasterType; }
  TPropertyGroup *getProperties(int) override { return &m_properties; }
  void updateTranslation() override;
  int getCursorId() const override { return 0; }

private:
  TDoubleProperty m_size;
  TDoubleProperty m_opacity;
  TPropertyGroup m_properties;
};
