#include "tools/tooloptions.h"

#include "app/tapp.h"
#include "app/toolhandle.h"
#include "tools/presetchooser.h"
#include "tools/tool.h"

#include "tproperty.h"

#include <QHBoxLayout>

ToolOptions::ToolOptions(QWidget *parent)
    : QWidget(parent), m_presetChooser(new PresetChooser(this)) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 0, 0, 0);
  layout->setSpacing(5);
  layout->addWidget(m_presetChooser);
  layout->addStretch(1);
  setFixedWidth(280);
  // Shown with the drawing options of a raster painting tool.
  m_presetChooser->hide();
}

bool ToolOptions::bind(TProperty *&slot, TProperty *property) {
  if (property && !dynamic_cast<TDoubleProperty *>(property) &&
      !dynamic_cast<TStringProperty *>(property))
    return false;
  slot = property;
  return true;
}

void ToolOptions::setProp1(TProperty *property, const QStringList &) { bind(m_prop1, property); }

void ToolOptions::setProp2(TProperty *property, const QStringList &) { bind(m_prop2, property); }

bool ToolOptions::applyValue(TProperty *slot, int value) {
  auto *range = dynamic_cast<TDoubleProperty *>(slot);
  if (!range) return false;
  const auto bounds = range->getRange();
  if (value < bounds.first || value > bounds.second) return false;
  range->setValue(value);
  return true;
}

void ToolOptions::setDoubleValues(int value1, int value2) {
  if (applyValue(m_prop1, value1)) notifyPropertyChanged(m_prop1->getName());
  if (applyValue(m_prop2, value2)) notifyPropertyChanged(m_prop2->getName());
}

void ToolOptions::setSelectedPreset(const std::string &toolName, int index) {
  m_presetChooser->setSelectedPreset(toolName, index);
}

void ToolOptions::notifyPropertyChanged(const std::string &propertyName) {
  if (TTool *tool = TApp::instance()->getToolHandle()->getTool())
    tool->onPropertyChanged(propertyName);
}
