#include "tools/cameratool.h"

CameraTool::CameraTool()
    : TTool("CameraTool"), m_startLabel("Start Label:", L"A"), m_endLabel("End Label:", L"B") {
  m_properties.bind(m_startLabel);
  m_properties.bind(m_endLabel);
}

void CameraTool::updateTranslation() {
  m_startLabel.setQStringName(tr("Start Label:"));
  m_endLabel.setQStringName(tr("End Label:"));
}
