#pragma once

#include <QPair>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <string>

class QSettings;
class ToolHandle;
class ToolOptions;

// Four presets (size and a second value: opacity, or hardness for the pencil) for each of the
// raster painting tools "PaintBrushTool", "EraserTool", "PencilTool" and "AirBrushTool". Shows
// the current tool's presets as four cells and applies one to the options bar when clicked.
class PresetChooser : public QWidget {
  Q_OBJECT
public:
  static constexpr int PresetCount = 4;

  explicit PresetChooser(ToolOptions *owner);

  // Shows the named tool's presets, its selected preset current.
  void setCurrentToolName(std::string toolName);
  const std::string &getCurrentToolName() const { return m_currentToolName; }
  int getCurrentIndex() const { return m_currentIndex; }

  // Selects the preset of the named tool and applies its values to the options bar. An index
  // outside 0 to 3 is ignored.
  void setSelectedPreset(const std::string &toolName, int index);
  // The named tool's selected preset; 0 for an unknown name.
  int getSelectedPreset(const std::string &toolName) const;

  // A preset as (size, second value). Unknown names and indices outside 0 to 3 are ignored on
  // writing and read as (0, 0).
  void setValues(const std::string &toolName, int index, const QPoint &values);
  QPoint getValues(const std::string &toolName, int index) const;

  // The presets in the settings store, group "Presets", a sub-group for each tool under the
  // name it is bound by. Stored values are brought into the range of the tool's properties.
  void restoreSettings(QSettings &settings, const ToolHandle *tools);
  void saveSettings(QSettings &settings) const;

  // The options bar's sliders write into the current tool's selected preset.
  void setSelectedValue1(int value) { setValue1(m_currentIndex, value); }
  void setSelectedValue2(int value) { setValue2(m_currentIndex, value); }
  void setValue1(int index, int value);
  void setValue2(int index, int value);

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;

private:
  struct ToolPresets {
    QVector<QPair<int, int>> values;
    int selected = 0;
  };
  ToolPresets *presetsOf(const std::string &toolName);
  const ToolPresets *presetsOf(const std::string &toolName) const;
  int cellAt(const QPoint &pos) const;
  void applyCurrent();
  void drawCell(QPainter &p, const QRect &cell, int size, int value) const;

  ToolOptions *m_owner;
  ToolPresets m_paintBrush, m_eraser, m_pencil, m_airBrush;
  int m_pitch = 23;
  QRect m_cells[PresetCount];
  int m_currentIndex = 0;
  std::string m_currentToolName;
};
