/*
 * Draws the round dab in the current colour and shows an outline cursor as wide as the dab appears
 * at the view's scale.
 */
#include "tools/paintbrushtool.h"

#include "app/tapp.h"

#include <QPainter>

#include <algorithm>

PaintBrushTool::PaintBrushTool()
    : RasterTool("PaintBrushTool", "Opacity:", {4, 100, 24}, {0, 100, 100}) {}

void PaintBrushTool::updateBrushPixmap() {
  m_brush = emptyBrush(getSize());
  const int n = m_brush.width();
  QPainter p(&m_brush);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(TApp::instance()->getCurrentColor());
  // Both corners are inclusive: size 10 gives 1 to 8, a disc 8 wide with a clear pixel around it
  // for the soft edge.
  p.drawEllipse(QRect(QPoint(1, 1), QPoint(n - 2, n - 2)));
}

void PaintBrushTool::updateCursor() {
  if (!getViewer()) return;
  showOutlineCursor(std::max(getViewScale() * getSize(), 1.0));
}
