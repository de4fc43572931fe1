#include "tools/pickertool.h"

#include "app/colorhandle.h"
#include "app/tapp.h"
#include "commands/undo.h"
#include "model/sketch.h"

#include <QUndoCommand>

namespace {
ColorHandle *colors() { return TApp::instance()->getColorHandle(); }

// The colour before and after a picking gesture, set on the selected swatch of the row the
// drawing colour comes from.
class UndoPick final : public QUndoCommand {
public:
  UndoPick(const QColor &oldColor, const QColor &newColor)
      : QUndoCommand(QObject::tr("Picker")), m_oldColor(oldColor), m_newColor(newColor) {}

  void undo() override { apply(m_oldColor); }
  void redo() override { apply(m_newColor); }

private:
  static void apply(const QColor &color) {
    const ColorHandle::Palette palette = colors()->getActivePalette();
    colors()->setSwatchColor(palette, colors()->getSelectedIndex(palette), color);
  }

  QColor m_oldColor, m_newColor;
};

TPoint truncated(const TPointD &pos) { return TPoint(int(pos.x), int(pos.y)); }
} // namespace

void PickerTool::leftButtonDown(const TPointD &pos, const TMouseEvent &) {
  m_oldColor = TApp::instance()->getCurrentColor();
  // A gesture that samples nothing must not record the colour of an earlier one.
  m_pickedColor = QColor();
  Viewer *viewer = getViewer();
  if (!viewer) return;
  if (Sketch *sketch = viewer->getSketch())
    m_image = sketch->getOverallImage(false, true, Qt::white, 1.0, true);
  pick(truncated(pos));
}

void PickerTool::leftButtonDrag(const TPointD &pos, const TMouseEvent &) { pick(truncated(pos)); }

void PickerTool::leftButtonUp(const TPointD &pos, const TMouseEvent &) {
  pick(truncated(pos));
  if (m_pickedColor.isValid() && m_pickedColor != m_oldColor)
    Undo::push(new UndoPick(m_oldColor, m_pickedColor));
}

void PickerTool::pick(const TPoint &p) {
  if (m_image.isNull() || !m_image.valid(p.x, p.y)) return;
  m_pickedColor = m_image.pixelColor(p.x, p.y);
  m_pickedColor.setAlpha(255);
  colors()->setColor(colors()->getActivePalette(), m_pickedColor);
}
