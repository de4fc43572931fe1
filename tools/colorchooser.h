#pragma once

#include <QColor>
#include <QRect>
#include <QVector>
#include <QWidget>

// The row of four colour swatches the drawing colour is picked from. A click selects a swatch
// and hands its colour to the owning window; a double click edits the swatch's colour.
class ColorChooser : public QWidget {
  Q_OBJECT
public:
  static constexpr int SwatchCount = 4;

  explicit ColorChooser(QWidget *parent = nullptr);

  // Swatches 0 to 3; any other index is ignored, and reads as an invalid colour.
  void setColor(int index, const QColor &color);
  QColor getColor(int index) const;

  int getSelectedIndex() const { return m_selectedIndex; }
  QColor getSelectedColor() const { return m_colors[m_selectedIndex]; }
  // Stores the colour into the selected swatch.
  void setSelectedColor(const QColor &color);
  // Selects swatch 0 to 3 and hands its colour on; any other index does nothing.
  void setSelectedColorIndex(int index);

  // The exposure-sheet window's chooser hands its colours to the exposure-sheet colour instead
  // of the main window's.
  bool isXSheet() const { return m_xsheet; }
  void setXSheet(bool on) { m_xsheet = on; }

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;

private:
  // The swatch under the point, or -1.
  int swatchAt(const QPoint &pos) const;
  void sendColor(const QColor &color);

  int m_pitch = 20;
  QRect m_swatches[SwatchCount];
  int m_selectedIndex = 0;
  QVector<QColor> m_colors;
  bool m_xsheet = false;
};
