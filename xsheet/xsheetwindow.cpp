#include "xsheet/xsheetwindow.h"

#include "app/tapp.h"
#include "app/xsheetpagehandle.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"
#include "xsheet/xsheetviewer.h"

#include <QCloseEvent>
#include <QUndoStack>

XSheetWindow::XSheetWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_undoStack(new QUndoStack(this)),
      m_viewer(new XSheetViewer(this)) {
  setWindowTitle(tr("Exposure Sheet"));
  setCentralWidget(m_viewer);
  resize(800, 600);
  TApp *app = TApp::instance();
  app->setXSheetViewer(m_viewer);
  connect(app->getXSheetPageHandle(), &XSheetPageHandle::pageSwitched, this,
          &XSheetWindow::onPageSwitched);
}

XSheetWindow::~XSheetWindow() {
  if (TApp::instance()->getXSheetViewer() == m_viewer) TApp::instance()->setXSheetViewer(nullptr);
}

void XSheetWindow::reset() {
  TApp::instance()->getXSheetPageHandle()->setPage(nullptr);
  m_viewer->setSketch(nullptr);
}

void XSheetWindow::onPageSwitched() {
  m_viewer->setXSheetPage(TApp::instance()->getXSheetPageHandle()->getPage());
}

void XSheetWindow::stepScene(int step) {
  XSheetPageHandle *handle = TApp::instance()->getXSheetPageHandle();
  XSheetPage *page = handle->getPage();
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!page || !sb) return;
  Larkmere::Scene *scene = sb->getScene(sb->getSceneIndex(page->getScene()) + step);
  if (scene && scene->getXSheetPageCount() > 0) handle->setPage(scene->getXSheetPage(0));
}

void XSheetWindow::stepPage(int step) {
  XSheetPageHandle *handle = TApp::instance()->getXSheetPageHandle();
  XSheetPage *page = handle->getPage();
  Larkmere::Scene *scene = page ? page->getScene() : nullptr;
  if (!scene) return;
  const int index = scene->getXSheetPageIndex(page) + step;
  if (index >= 0 && index < scene->getXSheetPageCount())
    handle->setPage(scene->getXSheetPage(index));
}

void XSheetWindow::onPreviousSceneTriggered() { stepScene(-1); }
void XSheetWindow::onNextSceneTriggered() { stepScene(1); }
void XSheetWindow::onPreviousPageTriggered() { stepPage(-1); }
void XSheetWindow::onNextPageTriggered() { stepPage(1); }

void XSheetWindow::showEvent(QShowEvent *e) {
  TApp::instance()->activateWindow(TApp::XSheetEditingWindow, m_undoStack);
  QMainWindow::showEvent(e);
}

void XSheetWindow::closeEvent(QCloseEvent *e) {
  TApp::instance()->activateMainWindow();
  QMainWindow::closeEvent(e);
}
