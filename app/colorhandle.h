#pragma once

#include <QColor>
#include <QObject>

#include <array>

// The drawing colour and the swatches it is chosen from: one row of four for the main window and
// one for the exposure-sheet window. A new colour for a swatch is one undo step "Set Color"; the
// choosers, the picker and the windows are views of this one owner.
class ColorHandle : public QObject {
  Q_OBJECT
public:
  static constexpr int SwatchCount = 4;
  enum Palette : int { MainPalette = 0, XSheetPalette = 1 };

  ColorHandle();

  // Swatches 0 to 3; any other index reads as an invalid colour.
  QColor getColor(Palette palette, int swatch) const;
  int getSelectedIndex(Palette palette) const { return row(palette).selected; }
  QColor getSelectedColor(Palette palette) const;

  // The colour the raster tools paint with; invalid until one is set.
  const QColor &getCurrentColor() const { return m_currentColor; }
  // The row the window the user edits in chooses from.
  Palette getActivePalette() const { return m_activePalette; }

  // Moves the row's selection to swatch 0 to 3 (any other index does nothing); the drawing
  // colour is left to the window that hands the swatch's colour on.
  void setSelectedIndex(Palette palette, int swatch);
  // A colour for the row's selected swatch. The swatch's own colour only becomes the drawing
  // colour (what selecting a swatch hands on); another colour is written into the swatch as one
  // undo step on the current stack, or at once without one. Only the active row gives the
  // drawing colour.
  void setColor(Palette palette, const QColor &color);
  // Writes a swatch without an undo step; in the active row the drawing colour becomes the
  // selected colour, so that a step undone on a swatch no longer selected leaves it alone.
  void setSwatchColor(Palette palette, int swatch, const QColor &color);
  // The drawing colour becomes the row's selected colour.
  void setActivePalette(Palette palette);

signals:
  // A swatch's colour or a row's selection changed.
  void swatchesChanged(int palette);
  // The drawing colour changed; once for each change.
  void colorChanged(const QColor &color);

private:
  struct Row {
    std::array<QColor, SwatchCount> colors;
    int selected = 0;
  };
  const Row &row(Palette palette) const { return m_rows[palette == XSheetPalette ? 1 : 0]; }
  Row &row(Palette palette) { return m_rows[palette == XSheetPalette ? 1 : 0]; }
  void setCurrentColor(const QColor &color);

  std::array<Row, 2> m_rows;
  Palette m_activePalette = MainPalette;
  QColor m_currentColor;
};
