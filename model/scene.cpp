/*
 * Keeps a scene's panels and exposure-sheet pages in order, holding one reference for each entry.
 * Every panel stores its own index in the list, which lets getPanelIndex() answer without
 * searching. Changes to the panel list write those indices before the numbers, which start at 1,
 * because setNumber() and setScene() emit signals whose listeners may ask for a panel's index.
 */
#include "model/scene.h"

#include "model/panel.h"
#include "model/xsheetpage.h"

#include <atomic>

namespace Larkmere {

namespace {
// Shared by all scenes, and atomic so that scenes on different threads can count into it.
std::atomic<int> s_lostPlaces{0};
} // namespace

Scene::Scene(bool empty) {
  // The pointer is not lost: the constructor calls addPanel(), which takes the scene's reference.
  if (!empty) new Panel(this, true); // appends itself
}

Scene::~Scene() {
  // An undo record may keep a panel or page alive: it must not point at a dead scene.
  for (Panel *p : std::as_const(m_panels)) {
    p->m_indexInScene = -1;
    p->setScene(nullptr);
    // Comes last, since it may destroy the panel.
    p->release();
  }
  m_panels.clear();
  for (XSheetPage *page : std::as_const(m_pages)) {
    page->setScene(nullptr);
    page->release();
  }
  m_pages.clear();
}

Panel *Scene::getPanel(int index) const {
  return index >= 0 && index < m_panels.size() ? m_panels[index] : nullptr;
}

int Scene::getPanelIndex(const Panel *panel) const {
  const int index = panel ? panel->m_indexInScene : -1;
  // The stored index is trusted only if that slot really holds this panel. A panel of another
  // scene with index 2 fails here and the search returns -1.
  if (index >= 0 && index < m_panels.size() && m_panels[index] == panel) return index;
  // Only a panel of another scene, or of none, should miss its place.
  const int found = int(m_panels.indexOf(panel));
  if (found >= 0) ++s_lostPlaces;
  return found;
}

int Scene::getLostPlaceCount() { return s_lostPlaces; }

int Scene::getFrameCount() const {
  int frames = 0;
  for (const Panel *p : m_panels)
    frames += p->getTime();
  return frames;
}

// With panels of 5 and 3 frames, frame 6 gives the second panel and start 5. Past the end the
// result is null and start stays at the last panel's first frame; an empty scene leaves start
// unset.
Panel *Scene::getPanelByFrame(int frame, int &start) const {
  int first = 0;
  for (Panel *p : m_panels) {
    start = first;
    if (frame < first + p->getTime()) return p;
    first += p->getTime();
  }
  return nullptr;
}

void Scene::addPanel() { new Panel(this, true); }

void Scene::addPanel(Panel *panel) {
  if (!panel) return;
  // Index and number both come from the size before the append: the third panel gets index 2 and
  // number 3.
  panel->m_indexInScene = int(m_panels.size());
  panel->setNumber(m_panels.size() + 1);
  panel->setScene(this);
  panel->addRef();
  m_panels.append(panel);
}

void Scene::insertPanel(Panel *panel, int index) {
  if (!panel || index < 0 || index > m_panels.size()) return;
  m_panels.insert(index, panel);
  // Panels before the insertion point keep their index, so only the rest are rewritten.
  placePanels(index);
  panel->setScene(this);
  panel->addRef();
  numberPanels();
}

void Scene::removePanel(int index) {
  if (index < 0 || index >= m_panels.size()) return;
  Panel *p = m_panels.takeAt(index);
  p->m_indexInScene = -1;
  placePanels(index);
  p->setScene(nullptr);
  numberPanels();
  // The scene's reference goes last, because the panel may not survive it.
  p->release();
}

void Scene::removePanel(Panel *panel) { removePanel(getPanelIndex(panel)); }

void Scene::movePanel(int from, int to) {
  if (from < 0 || from >= m_panels.size() || to < 0 || to >= m_panels.size()) return;
  m_panels.move(from, to);
  // A move shifts everything between the two positions in either direction, so all indices are
  // rewritten.
  renumberPanels();
}

void Scene::placePanels(int from) {
  for (int i = from; i < m_panels.size(); ++i)
    m_panels[i]->m_indexInScene = i;
}

void Scene::numberPanels() {
  // Covers the whole list at little cost: setNumber() ignores an unchanged number and emits
  // nothing.
  for (int i = 0; i < m_panels.size(); ++i)
    m_panels[i]->setNumber(i + 1);
}

void Scene::renumberPanels() {
  placePanels(0);
  numberPanels();
}

XSheetPage *Scene::getXSheetPage(int index) const {
  return index >= 0 && index < m_pages.size() ? m_pages[index] : nullptr;
}

void Scene::addXSheetPage(XSheetPage *page) {
  if (!page) return;
  page->setNumber(m_pages.size() + 1);
  page->setScene(this);
  page->addRef();
  m_pages.append(page);
}

void Scene::insertXSheetPage(int index, XSheetPage *page) {
  if (!page || index < 0 || index > m_pages.size()) return;
  page->setNumber(index + 1);
  page->setScene(this);
  page->addRef();
  m_pages.insert(index, page);
}

void Scene::removeXSheetPage(int index) {
  if (index < 0 || index >= m_pages.size()) return;
  XSheetPage *page = m_pages.takeAt(index);
  page->setScene(nullptr);
  page->release();
}

// An unknown page gives -1, which the index overload ignores.
void Scene::removeXSheetPage(XSheetPage *page) { removeXSheetPage(m_pages.indexOf(page)); }

} // namespace Larkmere
