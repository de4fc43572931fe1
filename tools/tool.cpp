#include "tools/tool.h"

#include "app/tapp.h"
#include "app/toolhandle.h"

void TTool::bind(int) {
  TApp::instance()->getToolHandle()->bind(QString::fromStdString(m_name), this);
}
