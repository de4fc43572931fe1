#include "tools/paintbrushtool.h"

PaintBrushTool::PaintBrushTool()
    : TTool("PaintBrushTool"), m_size("Size:", 4, 100, 24), m_opacity("Opacity:", 0, 100, 100) {
  m_properties.bind(m_size);
  m_properties.bind(m_opacity);
}

void PaintBrushTool::updateTranslation() {
  m_size.setQStringName(tr("Size:"));
  m_opacity.setQStringName(tr("Opacity:"));
}
