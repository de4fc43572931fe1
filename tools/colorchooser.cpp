#include "tools/colorchooser.h"

#include "app/tapp.h"
#include "mainwindow/mainwindow.h"
#include "model/palette.h"
#include "tools/coloredit.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

ColorChooser::ColorChooser(QWidget *parent)
    : QWidget(parent), m_colors{QColor(Qt::black), QColor(Qt::red), QColor(68, 64, 240),
                                QColor(36, 218, 0)} {
  for (int i = 0; i < SwatchCount; ++i)
    m_swatches[i] = QRect(5 + m_pitch * i, 5, 19, 19);
  setFixedSize(90, 30);
  setMouseTracking(true);
}

void ColorChooser::setColor(int index, const QColor &color) {
  if (index < 0 || index >= SwatchCount) return;
  m_colors[index] = color;
  update();
}

QColor ColorChooser::getColor(int index) const {
  if (index < 0 || index >= SwatchCount) return QColor();
  return m_colors[index];
}

void ColorChooser::setSelectedColor(const QColor &color) { setColor(m_selectedIndex, color); }

void ColorChooser::setSelectedColorIndex(int index) {
  if (index < 0 || index >= SwatchCount) return;
  m_selectedIndex = index;
  sendColor(m_colors[index]);
  update();
}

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

void ColorChooser::sendColor(const QColor &color) {
  TApp *app = TApp::instance();
  if (m_xsheet)
    app->setXSheetColor(color);
  else if (MainWindow *w = app->getMainWindow())
    w->setColor(color);
}

void ColorChooser::mousePressEvent(QMouseEvent *e) {
  int index = swatchAt(e->position().toPoint());
  if (index >= 0) m_selectedIndex = index;
  // A press between swatches re-sends the selected colour.
  sendColor(m_colors[m_selectedIndex]);
  update();
}

void ColorChooser::mouseDoubleClickEvent(QMouseEvent *e) {
  int index = swatchAt(e->position().toPoint());
  if (index >= 0) m_selectedIndex = index;
  update();
  QColor color = QColorDialog::getColor(m_colors[m_selectedIndex], this);
  if (color.isValid()) sendColor(color);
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
    paintColorSample(p, r.adjusted(1, 1, 0, 0), m_colors[i]);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
  }
  p.setPen(QPen(selectionColor, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(5 + m_pitch * m_selectedIndex, 5, 20, 20));
}
