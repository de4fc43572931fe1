/*
 * Gives the pencil, eraser and airbrush what sets them apart from the stroke handling they share
 * in the base class: value ranges, painter setup, brush pixmaps and cursors. The pencil draws with
 * a pen in a colour stored at the press. The other two stamp a pixmap prepared beforehand, which
 * has to be rebuilt when the size changes.
 */
#include "tools/rastertools.h"

#include "app/tapp.h"

#include <QCursor>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

PencilTool::PencilTool() : RasterTool("PencilTool", "Hardness:", {1, 4, 1}, {1, 20, 5}) {}

// The hardness value less one is the index here: the default 5 picks "5H" and gives a stroke
// opacity of 5 / 20 = 0.25.
QList<QString> PencilTool::getValueNames() {
  static const QList<QString> names = {"9H", "8H", "7H", "6H", "5H", "4H", "3H", "2H", "H",  "F",
                                       "HB", "B",  "2B", "3B", "4B", "5B", "6B", "7B", "8B", "9B"};
  return names;
}

void PencilTool::onStrokeStart() { m_color = TApp::instance()->getCurrentColor(); }

void PencilTool::setUpPainter(QPainter &p, bool) const {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QBrush(m_color), getSize(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  p.setBrush(Qt::NoBrush);
}

void PencilTool::updateCursor() {
  if (!getViewer()) return;
  // Size 1 at scale 2 gives 2, raised to 3, so the picture is used; size 3 gives 6 and gets the
  // outline.
  const double d = std::max(getViewScale() * getSize(), 3.0);
  // The picture cursor of the finest sizes, where the resources hold it.
  static const QPixmap picture(QStringLiteral(":Resources/pencilCursor.png"));
  if (d <= 4 && !picture.isNull()) {
    getViewer()->updateCursor(QCursor(picture));
    return;
  }
  showOutlineCursor(d);
}

//-----------------------------------------------------------------------------

EraserTool::EraserTool() : RasterTool("EraserTool", "Opacity:", {2, 100, 24}, {0, 100, 100}) {}

void EraserTool::updateEraserPixmap() {
  m_brush = emptyBrush(getSize());
  const double r = getSize() * 0.5;
  QRadialGradient g(QPointF(r, r), r, QPointF(r, r));
  g.setColorAt(0, QColor(255, 255, 255, 255));
  g.setColorAt(0.6, QColor(255, 255, 255, 255));
  g.setColorAt(1, QColor(255, 255, 225, 0));
  QPainter p(&m_brush);
  p.fillRect(m_brush.rect(), g);
}

// Directly on a layer the dab's alpha removes paint; the background is painted white.
void EraserTool::setUpPainter(QPainter &p, bool direct) const {
  RasterTool::setUpPainter(p, direct);
  // Destination-out scales the existing pixels by one minus the dab's alpha, so the dab's colour
  // plays no part here.
  if (direct && !isOnBackground()) p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
}

void EraserTool::updateCursor() {
  if (!getViewer()) return;
  showOutlineCursor(std::max(double(int(getViewScale() * getSize())), 1.0));
}

//-----------------------------------------------------------------------------

AirBrushTool::AirBrushTool()
    : RasterTool("AirBrushTool", "Opacity:", {4, 100, 24}, {0, 100, 100}) {}

// The colour is baked into the pixmap, so a newly chosen one shows only after the next call.
void AirBrushTool::updateBrushPixmap() {
  m_brush = emptyBrush(getSize());
  const double r = getSize() * 0.5;
  QRadialGradient g(QPointF(r, r), r, QPointF(r, r));
  QColor c = TApp::instance()->getCurrentColor();
  for (int i = 0; i <= 9; ++i) {
    const double t = i / 9.0;
    // The cubic is flat at both ends, so neither centre nor rim shows a crease: 0.2 at t = 0,
    // about 0.148 at 1/3, 0 at 1.
    c.setAlphaF(0.2 - 0.6 * t * t + 0.4 * t * t * t);
    g.setColorAt(t, c);
  }
  QPainter p(&m_brush);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(m_brush.rect());
}

void AirBrushTool::updateCursor() {
  if (!getViewer()) return;
  showOutlineCursor(std::max(getViewScale() * getSize(), 1.0));
}
