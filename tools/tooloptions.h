#pragma once

#include <QStringList>
#include <QWidget>

#include <string>

class PresetChooser;
class TProperty;

// The options bar of the current tool: two property slots and the preset chooser of the raster
// painting tools. Writes tool properties directly and tells the current tool what changed.
class ToolOptions : public QWidget {
  Q_OBJECT
public:
  explicit ToolOptions(QWidget *parent = nullptr);

  PresetChooser *getPresetChooser() const { return m_presetChooser; }

  // Binds a slot to a range or text property of the current tool; null unbinds it. A property
  // of any other kind leaves the slot as it was.
  void setProp1(TProperty *property, const QStringList &valueNames = QStringList());
  void setProp2(TProperty *property, const QStringList &valueNames = QStringList());
  TProperty *getProp1() const { return m_prop1; }
  TProperty *getProp2() const { return m_prop2; }

  // Applies a preset: each value goes to its slot's range property when it lies in the range.
  void setDoubleValues(int value1, int value2);
  void setSelectedPreset(const std::string &toolName, int index);
  // The current tool hears which of its properties changed.
  void notifyPropertyChanged(const std::string &propertyName);

private:
  bool bind(TProperty *&slot, TProperty *property);
  bool applyValue(TProperty *slot, int value);

  TProperty *m_prop1 = nullptr; // the tools' own, not owned
  TProperty *m_prop2 = nullptr;
  PresetChooser *m_presetChooser;
};
