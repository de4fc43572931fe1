/*
 * Keeps four value pairs for each raster tool, paints those of the current tool and hands a chosen
 * pair to the options bar. Tools are found by name through presetsOf, which gives null for a name
 * without presets, so callers check it before they read or write. m_currentIndex is the cell
 * marked on screen, while the selected index in each set remembers that tool's choice across tool
 * changes. Restoring also writes each selected pair into the tool's own properties.
 */
#include "tools/presetchooser.h"

#include "app/settingskeys.h"
#include "app/settingsvalues.h"
#include "app/toolhandle.h"
#include "model/palette.h"
#include "tools/tooloptions.h"
#include "app/tool.h"
#include "tproperty.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QSettings>

#include <algorithm>

namespace {
QVector<QPair<int, int>> presets(int s0, int s1, int s2, int s3, int value) {
  return {{s0, value}, {s1, value}, {s2, value}, {s3, value}};
}
} // namespace

PresetChooser::PresetChooser(ToolOptions *owner) : QWidget(owner), m_owner(owner) {
  m_paintBrush.values = presets(10, 15, 20, 30, 100);
  m_eraser.values = presets(10, 20, 30, 40, 100);
  m_pencil.values = presets(1, 2, 3, 4, 11);
  m_airBrush.values = presets(30, 40, 50, 60, 30);
  // The left edges fall at 5, 28, 51 and 74, so the last cell ends at 96, inside the fixed width
  // of 102.
  for (int i = 0; i < PresetCount; ++i)
    m_cells[i] = QRect(5 + m_pitch * i, 4, 22, 22);
  setFixedSize(102, 30);
  // Without tracking, moves would arrive only while a button is held and the tool tips would not
  // follow the pointer.
  setMouseTracking(true);
}

PresetChooser::ToolPresets *PresetChooser::presetsOf(const std::string &toolName) {
  if (toolName == "PaintBrushTool") return &m_paintBrush;
  if (toolName == "EraserTool") return &m_eraser;
  if (toolName == "PencilTool") return &m_pencil;
  if (toolName == "AirBrushTool") return &m_airBrush;
  return nullptr;
}

const PresetChooser::ToolPresets *PresetChooser::presetsOf(const std::string &toolName) const {
  // The cast only shares the name lookup, which writes nothing, and the result is const again for
  // the caller.
  return const_cast<PresetChooser *>(this)->presetsOf(toolName);
}

void PresetChooser::setCurrentToolName(std::string toolName) {
  m_currentToolName = std::move(toolName);
  // A tool without presets leaves the index as it was; paintEvent draws nothing for it.
  if (const ToolPresets *p = presetsOf(m_currentToolName)) m_currentIndex = p->selected;
  update();
}

void PresetChooser::setSelectedPreset(const std::string &toolName, int index) {
  if (index < 0 || index >= PresetCount) return;
  // Set before the values go to the options bar: a slider that writes back through
  // setSelectedValue1 must reach the new preset and not the one just left.
  m_currentIndex = index;
  if (ToolPresets *p = presetsOf(toolName)) {
    p->selected = index;
    if (m_owner) m_owner->setDoubleValues(p->values[index].first, p->values[index].second);
  }
  update();
}

int PresetChooser::getSelectedPreset(const std::string &toolName) const {
  const ToolPresets *p = presetsOf(toolName);
  return p ? p->selected : 0;
}

void PresetChooser::setValues(const std::string &toolName, int index, const QPoint &values) {
  ToolPresets *p = presetsOf(toolName);
  if (!p || index < 0 || index >= PresetCount) return;
  p->values[index] = {values.x(), values.y()};
  update();
}

QPoint PresetChooser::getValues(const std::string &toolName, int index) const {
  const ToolPresets *p = presetsOf(toolName);
  if (!p || index < 0 || index >= PresetCount) return QPoint();
  return QPoint(p->values[index].first, p->values[index].second);
}

// Changes only the stored preset and does not call the options bar, because the value comes from
// its slider.
void PresetChooser::setValue1(int index, int value) {
  ToolPresets *p = presetsOf(m_currentToolName);
  if (!p || index < 0 || index >= PresetCount) return;
  p->values[index].first = value;
  update();
}

void PresetChooser::setValue2(int index, int value) {
  ToolPresets *p = presetsOf(m_currentToolName);
  if (!p || index < 0 || index >= PresetCount) return;
  p->values[index].second = value;
  update();
}

int PresetChooser::cellAt(const QPoint &pos) const {
  // At a pitch of 23 the first cell takes x from 5 to 27 and the next starts at 28, so no point
  // belongs to two cells.
  for (int i = 0; i < PresetCount; ++i) {
    const QRect &r = m_cells[i];
    // Inclusive of the right and bottom edges.
    if (pos.x() >= r.left() && pos.x() <= r.left() + r.width() && pos.y() >= r.top() &&
        pos.y() <= r.top() + r.height())
      return i;
  }
  return -1;
}

// Makes the marked cell the tool's remembered choice and sends its pair to the options bar; for a
// tool without presets it does nothing.
void PresetChooser::applyCurrent() {
  ToolPresets *p = presetsOf(m_currentToolName);
  if (!p) return;
  p->selected = m_currentIndex;
  if (m_owner)
    m_owner->setDoubleValues(p->values[m_currentIndex].first, p->values[m_currentIndex].second);
}

void PresetChooser::mousePressEvent(QMouseEvent *e) {
  int index = cellAt(e->position().toPoint());
  // A click between cells applies the selected preset again.
  if (index >= 0) m_currentIndex = index;
  applyCurrent();
  update();
}

void PresetChooser::mouseMoveEvent(QMouseEvent *e) {
  switch (cellAt(e->position().toPoint())) {
  case 0: setToolTip(tr("Preset 1 (Ctrl+5)")); break;
  case 1: setToolTip(tr("Preset 2 (Ctrl+6)")); break;
  case 2: setToolTip(tr("Preset 3 (Ctrl+7)")); break;
  case 3: setToolTip(tr("Preset 4 (Ctrl+8)")); break;
  default: break;
  }
}

void PresetChooser::drawCell(QPainter &p, const QRect &cell, int size, int value) const {
  const bool eraser = m_currentToolName == "EraserTool";
  const bool pencil = m_currentToolName == "PencilTool";
  const bool airBrush = m_currentToolName == "AirBrushTool";
  // The pencil's second value counts in twentieths, the others' in hundredths: a pencil's 11 draws
  // at 0.55, an airbrush's 30 at 0.3.
  const double opacity = pencil ? value / 20.0 : value / 100.0;
  const bool large = !pencil && size > 20;
  const int diameter = large ? 20 : size;
  // Centres the disc in the pitch of 23: size 10 starts 6 pixels in, size 20 starts 1 pixel in.
  // Larger discs are all drawn as 20.
  const int offset = large ? 1 : (23 - size) / 2;
  const QRect disc(cell.left() + offset, cell.top() + offset, diameter, diameter);

  p.fillRect(cell, eraser ? Qt::black : Qt::white);
  if (airBrush) {
    const double r = diameter / 2.0;
    const QPointF center(disc.left() + r, disc.top() + r);
    QRadialGradient gradient(center, r, center);
    for (int k = 0; k <= 9; ++k) {
      const double t = k / 9.0;
      QColor c(Qt::black);
      // A smooth fall from opaque at the centre to clear at the rim, flat at both ends: 1 at t =
      // 0, about 0.74 at a third of the radius, 0.5 halfway and 0 at t = 1. The ten stops
      // approximate the curve.
      c.setAlphaF(float(1 - t * t * (3 - 2 * t)));
      gradient.setColorAt(t, c);
    }
    p.setBrush(gradient);
  } else {
    p.setBrush(eraser ? Qt::white : Qt::black);
  }
  // The pencil's dot keeps the painter's own pen, whose outline adds to dots that may be only a
  // pixel across.
  if (!pencil) p.setPen(Qt::NoPen);
  p.setOpacity(opacity);
  p.drawEllipse(disc);
  if (!large) return;

  // Sizes beyond the cell are written out.
  p.setOpacity(1);
  p.setBrush(Qt::NoBrush);
  // On a strong disc the number takes the cell's colour, on a faint one the disc's. A paintbrush
  // of 30 at 100 gets white on black; an airbrush of 30 at 30 gets black.
  const bool light = opacity >= 0.5;
  p.setPen(eraser ? (light ? Qt::black : Qt::white) : (light ? Qt::white : Qt::black));
  const QString text = QString::number(size);
  const int width = p.fontMetrics().horizontalAdvance(text);
  p.drawText(cell.left() + (23 - width) / 2, 19, text);
}

void PresetChooser::paintEvent(QPaintEvent *) {
  const ToolPresets *presets = presetsOf(m_currentToolName);
  if (!presets) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < PresetCount; ++i) {
    // drawCell leaves its opacity, pen and brush behind; restoring keeps them from the next cell
    // and from the selection frame.
    p.save();
    drawCell(p, m_cells[i], presets->values[i].first, presets->values[i].second);
    p.restore();
  }
  p.setPen(QPen(selectionColor, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(5 + m_pitch * m_currentIndex, 4, 23, 22));
}

namespace {
// The presets of the raster painting tools: settings sub-group (the name the tool is bound under)
// and tool name.
const struct {
  const char *group;
  const char *tool;
} presetTools[] = {
    {"PaintBrush", "PaintBrushTool"},
    {"AirBrush", "AirBrushTool"},
    {"Pencil", "PencilTool"},
    {"Eraser", "EraserTool"},
};
} // namespace

void PresetChooser::restoreSettings(QSettings &settings, const ToolHandle *tools) {
  using namespace SettingsValues;
  settings.beginGroup(SettingsKeys::presetsGroup());
  for (const auto &t : presetTools) {
    settings.beginGroup(QLatin1String(t.group));
    // The tool is looked up by its group name, such as "PaintBrush", while its presets go by the
    // tool name, "PaintBrushTool". Without a tool the presets are still read.
    TTool *tool = tools ? tools->getTool(QLatin1String(t.group)) : nullptr;
    for (int k = 0; k < PresetCount; ++k) {
      QPoint values;
      // When readPreset refuses the stored entry, the preset keeps the value it had.
      if (readPreset(stored(settings, SettingsKeys::presetKey(k)), tool, values))
        setValues(t.tool, k, values);
    }
    int i = 0;
    // Not checked for null: each tool name in presetTools must also be known to presetsOf, so a
    // new entry needs a line in both.
    ToolPresets *p = presetsOf(t.tool);
    if (readChoice(stored(settings, SettingsKeys::selectedPresetKey()), 0, PresetCount - 1, i))
      p->selected = i;
    // The selected preset is what the tool holds: its stored sizes give way to it, so that a
    // restore, a save and a restore again read the same.
    if (TPropertyGroup *g = tool ? tool->getProperties(0) : nullptr) {
      // Copied before the tool is notified, so nothing onPropertyChanged sets off can alter the
      // second value halfway through.
      const int values[] = {p->values[p->selected].first, p->values[p->selected].second};
      // Properties 0 and 1 are the size and the second value, in the order RasterTool binds them.
      for (int k = 0; k < 2; ++k)
        if (auto *range = dynamic_cast<TDoubleProperty *>(g->getProperty(k))) {
          range->setValue(
              std::clamp(double(values[k]), range->getRange().first, range->getRange().second));
          // Tells the tool its property changed; the paintbrush, for one, rebuilds its dab picture
          // here.
          tool->onPropertyChanged(range->getName());
        }
    }
    settings.endGroup();
  }
  settings.endGroup();
  // The bar shows the current tool's selection and what its tool now holds.
  if (const ToolPresets *p = presetsOf(m_currentToolName)) m_currentIndex = p->selected;
  if (m_owner) m_owner->showPropertyValues();
  update();
}

// Writes the groups and keys that restoreSettings reads. Each tool's own selected index is stored,
// not m_currentIndex, which belongs to the display.
void PresetChooser::saveSettings(QSettings &settings) const {
  settings.beginGroup(SettingsKeys::presetsGroup());
  for (const auto &t : presetTools) {
    settings.beginGroup(QLatin1String(t.group));
    for (int k = 0; k < PresetCount; ++k)
      settings.setValue(SettingsKeys::presetKey(k), getValues(t.tool, k));
    settings.setValue(SettingsKeys::selectedPresetKey(), getSelectedPreset(t.tool));
    settings.endGroup();
  }
  settings.endGroup();
}
