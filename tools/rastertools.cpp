#include "tools/rastertools.h"

PencilTool::PencilTool()
    : TTool("PencilTool"), m_size("Size:", 1, 4, 1), m_hardness("Hardness:", 1, 20, 5) {
  m_properties.bind(m_size);
  m_properties.bind(m_hardness);
}

QStringList PencilTool::getValueNames() {
  static const QStringList names = {"9H", "8H", "7H", "6H", "5H", "4H", "3H", "2H", "H",  "F",
                                    "HB", "B",  "2B", "3B", "4B", "5B", "6B", "7B", "8B", "9B"};
  return names;
}

void PencilTool::updateTranslation() {
  m_size.setQStringName(tr("Size:"));
  m_hardness.setQStringName(tr("Hardness:"));
}

EraserTool::EraserTool()
    : TTool("EraserTool"), m_size("Size:", 2, 100, 24), m_opacity("Opacity:", 0, 100, 100) {
  m_properties.bind(m_size);
  m_properties.bind(m_opacity);
}

void EraserTool::updateTranslation() {
  m_size.setQStringName(tr("Size:"));
  m_opacity.setQStringName(tr("Opacity:"));
}

AirBrushTool::AirBrushTool()
    : TTool("AirBrushTool"), m_size("Size:", 4, 100, 24), m_opacity("Opacity:", 0, 100, 100) {
  m_properties.bind(m_size);
  m_properties.bind(m_opacity);
}

void AirBrushTool::updateTranslation() {
  m_size.setQStringName(tr("Size:"));
  m_opacity.setQStringName(tr("Opacity:"));
}
