#pragma once

#include "tools/tool.h"

#include "tproperty.h"

#include <QObject>
#include <QString>

// Edits the framing of the current panel's camera; its labels name the boxes of new cameras.
class CameraTool : public QObject, public TTool {
  Q_OBJECT
public:
  CameraTool();

  int getToolType() const override { return ObjectType; }
  TPropertyGroup *getProperties(int) override { return &m_properties; }
  void updateTranslation() override;

  QString getStartLabel() const { return QString::fromStdWString(m_startLabel.getValue()); }
  QString getEndLabel() const { return QString::fromStdWString(m_endLabel.getValue()); }

private:
  TStringProperty m_startLabel;
  TStringProperty m_endLabel;
  TPropertyGroup m_properties;
};
