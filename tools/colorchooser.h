#pragma once

#include "app/colorhandle.h"

#include <QColor>
#include <QRect>
#include <QWidget>

// A view of one row of the colour handle's swatches: the main window's, or the exposure-sheet
// window's. A click selects a swatch and hands its colour to the owning window (colorChosen); a
// double click offers a new colour for the swatch the same way.
class ColorChooser : public QWidget {
  Q_OBJECT
public:
  static constexpr int SwatchCount = ColorHandle::SwatchCount;

  explicit ColorChooser(QWidget *parent = nullptr);

  // Swatches 0 to 3; any other index is ignored, and reads as an invalid colour.
  void setColor(int index, const QColor &color);
  QColor getColor(int index) const;

  int getSelectedIndex() const;
  QColor getSelectedColor() const;
  // Stores the colour into the selected swatch.
  void setSelectedColor(const QColor &color);
  // Selects swatch 0 to 3 and hands its colour on; any other index does nothing.
  void setSelectedColorIndex(int index);

  // The exposure-sheet window's chooser shows that window's row of swatches.
  bool isXSheet() const { return m_palette == ColorHandle::XSheetPalette; }
  void setXSheet(bool on);

signals:
  // A colour for the selected swatch, from a click (its own colour) or the colour dialog.
  void colorChosen(const QColor &color);

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;

private:
  // The swatch under the point, or -1.
  int swatchAt(const QPoint &pos) const;
  ColorHandle *handle() const;

  int m_pitch = 20;
  QRect m_swatches[SwatchCount];
  ColorHandle::Palette m_palette = ColorHandle::MainPalette;
};
