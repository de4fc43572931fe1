/*
 * Keeps rows of colour swatches, each row with one selected, and a current colour taken from the
 * active row's selected swatch. A new colour passed to setColor is not written there but handed to
 * the undo history as a command, whose undo and redo both write through setSwatchColor, which
 * records nothing.
 */
#include "app/colorhandle.h"

#include "app/history.h"
#include "app/tapp.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace {
// A new colour for one swatch of one row.
class UndoSetColor final : public QUndoCommand {
public:
  UndoSetColor(ColorHandle *owner, ColorHandle::Palette palette, int swatch, const QColor &oldColor,
               const QColor &newColor)
      : QUndoCommand(QObject::tr("Set Color")), m_owner(owner), m_palette(palette),
        m_swatch(swatch), m_oldColor(oldColor), m_newColor(newColor) {}

  void undo() override { m_owner->setSwatchColor(m_palette, m_swatch, m_oldColor); }
  void redo() override { m_owner->setSwatchColor(m_palette, m_swatch, m_newColor); }

private:
  // Not owned; the handle must live as long as a command pointing to it can still run.
  ColorHandle *m_owner;
  ColorHandle::Palette m_palette;
  // Fixed when the command is made, so undo reaches this swatch even after another has been
  // selected.
  int m_swatch;
  QColor m_oldColor, m_newColor;
};

bool isSwatch(int index) { return index >= 0 && index < ColorHandle::SwatchCount; }
} // namespace

ColorHandle::ColorHandle() {
  const std::array<QColor, SwatchCount> defaults = {QColor(Qt::black), QColor(Qt::red),
                                                    QColor(68, 64, 240), QColor(36, 218, 0)};
  for (Row &r : m_rows)
    r.colors = defaults;
}

QColor ColorHandle::getColor(Palette palette, int swatch) const {
  return isSwatch(swatch) ? row(palette).colors[swatch] : QColor();
}

QColor ColorHandle::getSelectedColor(Palette palette) const {
  const Row &r = row(palette);
  return r.colors[r.selected];
}

void ColorHandle::setSelectedIndex(Palette palette, int swatch) {
  if (!isSwatch(swatch)) return;
  // The current colour is not touched here; setColor, setSwatchColor and setActivePalette update
  // it.
  row(palette).selected = swatch;
  emit swatchesChanged(palette);
}

void ColorHandle::setColor(Palette palette, const QColor &color) {
  const QColor selected = getSelectedColor(palette);
  // Selecting another swatch hands on that swatch's own colour: nothing to record.
  if (color == selected) {
    if (palette == m_activePalette) setCurrentColor(color);
    return;
  }
  auto *command = new UndoSetColor(this, palette, getSelectedIndex(palette), selected, color);
  History::push(TApp::instance()->undoStack(), command);
}

void ColorHandle::setSwatchColor(Palette palette, int swatch, const QColor &color) {
  if (isSwatch(swatch)) {
    row(palette).colors[swatch] = color;
    emit swatchesChanged(palette);
  }
  // Uses the selected swatch's colour and not the one passed in, since undo may change a swatch
  // that is no longer selected.
  if (palette == m_activePalette) setCurrentColor(getSelectedColor(palette));
}

void ColorHandle::setActivePalette(Palette palette) {
  m_activePalette = palette;
  setCurrentColor(getSelectedColor(palette));
}

void ColorHandle::setCurrentColor(const QColor &color) {
  // Switching between rows whose selected colours are equal therefore emits nothing.
  if (color == m_currentColor) return;
  m_currentColor = color;
  emit colorChanged(color);
}
