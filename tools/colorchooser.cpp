/*
 * Shows one row of colour swatches and lets the mouse pick from it. The colours and the selected
 * index live in the shared ColorHandle, in the row named by m_palette; the widget itself keeps
 * little more than the geometry. Setters write to the handle, and the widget repaints when the
 * handle reports swatchesChanged for its row.
 */
#include "tools/colorchooser.h"

#include "app/coloredit.h"
#include "app/tapp.h"
#include "model/palette.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

ColorChooser::ColorChooser(QWidget *parent) : QWidget(parent) {
  // With a pitch of 20 the swatches start at x = 5, 25, 45 and 65.
  for (int i = 0; i < SwatchCount; ++i)
    m_swatches[i] = QRect(5 + m_pitch * i, 5, 19, 19);
  setFixedSize(90, 30);
  // Without tracking, move events would come only while a button is held and the tool tips would
  // not follow the pointer.
  setMouseTracking(true);
  // The row is compared when the signal arrives, so setXSheet() needs no new connection.
  connect(handle(), &ColorHandle::swatchesChanged, this, [this](int palette) {
    if (palette == m_palette) update();
  });
}

ColorHandle *ColorChooser::handle() const { return TApp::instance()->getColorHandle(); }

void ColorChooser::setXSheet(bool on) {
  m_palette = on ? ColorHandle::XSheetPalette : ColorHandle::MainPalette;
  update();
}

void ColorChooser::setColor(int index, const QColor &color) {
  handle()->setSwatchColor(m_palette, index, color);
}

QColor ColorChooser::getColor(int index) const { return handle()->getColor(m_palette, index); }

int ColorChooser::getSelectedIndex() const { return handle()->getSelectedIndex(m_palette); }

QColor ColorChooser::getSelectedColor() const { return handle()->getSelectedColor(m_palette); }

void ColorChooser::setSelectedColor(const QColor &color) { setColor(getSelectedIndex(), color); }

void ColorChooser::setSelectedColorIndex(int index) {
  if (index < 0 || index >= SwatchCount) return;
  handle()->setSelectedIndex(m_palette, index);
  emit colorChosen(getSelectedColor());
}

// With its right edge included, swatch 0 covers x = 5 to 24 and swatch 1 starts at 25, so
// neighbours meet without a gap or an overlap.
int ColorChooser::swatchAt(const QPoint &pos) const {
  for (int i = 0; i < SwatchCount; ++i) {
    const QRect &r = m_swatches[i];
    // Inclusive of the right and bottom edges.
    if (pos.x() >= r.left() && pos.x() <= r.left() + r.width() && pos.y() >= r.top() &&
        pos.y() <= r.top() + r.height())
      return i;
  }
  return -1;
}

void ColorChooser::mousePressEvent(QMouseEvent *e) {
  const int index = swatchAt(e->position().toPoint());
  // The selection must change before the signal, because getSelectedColor() reads it back from the
  // handle.
  if (index >= 0) handle()->setSelectedIndex(m_palette, index);
  // A press between swatches hands the selected colour on again.
  emit colorChosen(getSelectedColor());
}

void ColorChooser::mouseDoubleClickEvent(QMouseEvent *e) {
  const int index = swatchAt(e->position().toPoint());
  if (index >= 0) handle()->setSelectedIndex(m_palette, index);
  const QColor color = QColorDialog::getColor(getSelectedColor(), this);
  // Cancelling the dialog gives an invalid colour, and nothing is emitted. A chosen colour is not
  // stored here; that is left to the receiver.
  if (color.isValid()) emit colorChosen(color);
}

void ColorChooser::mouseMoveEvent(QMouseEvent *e) {
  switch (swatchAt(e->position().toPoint())) {
  case 0: setToolTip(tr("Color 1 (Ctrl+1)")); break;
  case 1: setToolTip(tr("Color 2 (Ctrl+2)")); break;
  case 2: setToolTip(tr("Color 3 (Ctrl+3)")); break;
  case 3: setToolTip(tr("Color 4 (Ctrl+4)")); break;
  default: break;
  }
}

void ColorChooser::paintEvent(QPaintEvent *) {
  QPainter p(this);
  for (int i = 0; i < SwatchCount; ++i) {
    const QRect &r = m_swatches[i];
    // The sample starts one pixel in, so the black outline drawn next does not cover it.
    paintColorSample(p, r.adjusted(1, 1, 0, 0), getColor(i));
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
  }
  // The selection frame comes after the loop so that no neighbour's outline is painted over it.
  p.setPen(QPen(selectionColor, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(5 + m_pitch * getSelectedIndex(), 5, 20, 20));
}
