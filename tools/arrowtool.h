#pragma once

#include "tools/tool.h"

#include "tproperty.h"

#include <QObject>

// Draws and edits the arrows over a panel's sketch.
class ArrowTool : public QObject, public TTool {
  Q_OBJECT
public:
  ArrowTool();

  int getToolType() const override { return ObjectType; }
  TPropertyGroup *getProperties(int) override { return &m_properties; }
  void updateTranslation() override;

private:
  TDoubleProperty m_border;
  TStringProperty m_text;
  TPropertyGroup m_properties;
};
