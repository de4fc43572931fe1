#include "model/xsheetpage.h"

#include "model/sketch.h"

XSheetPage::XSheetPage(Larkmere::Scene *scene) : m_sketch(new Sketch()), m_scene(scene) {
  m_sketch->addRef();
}

XSheetPage::~XSheetPage() { m_sketch->release(); }
