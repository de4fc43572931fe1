#include "tools/arrowtool.h"

ArrowTool::ArrowTool() : TTool("ArrowTool"), m_border("Border:", 0, 5, 1), m_text("Text:", L"") {
  m_properties.bind(m_border);
  m_properties.bind(m_text);
}

void ArrowTool::updateTranslation() {
  m_border.setQStringName(tr("Border:"));
  m_text.setQStringName(tr("Text:"));
}
