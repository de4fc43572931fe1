#include "layout/printpreview.h"

#include "layout/itemview.h"
#include "layout/layoutitemselection.h"
#include "layout/pageviewer.h"

#include "app/tapp.h"
#include "app/toolhandle.h"
#include "pagelayout/pageprinter.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QUndoStack>

PrintPreview::PrintPreview(QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_undoStack(new QUndoStack(this)),
      m_viewer(new PageViewer(this)), m_itemView(new ItemView(this)),
      m_clock(ToolHandle::monotonicMs) {
  setWindowTitle(tr("Page Layout"));
  auto *central = new QWidget(this);
  auto *row = new QHBoxLayout(central);
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(m_itemView);
  row->addWidget(m_viewer, 1);
  setCentralWidget(central);
  QMenu *file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Print..."), this, &PrintPreview::print);
  file->addAction(tr("&Print to PDF..."), this, &PrintPreview::printToPDF);
  file->addAction(tr("Page Setup..."), this, &PrintPreview::pageSetup);
  resize(800, 600);
  TApp::instance()->setPrintPreview(this);
}

PrintPreview::~PrintPreview() {
  if (TApp::instance()->getPrintPreview() == this) TApp::instance()->setPrintPreview(nullptr);
}

PrintLayout *PrintPreview::getPrintLayout() const { return m_viewer->getPrintLayout(); }

PageSetup &PrintPreview::getPageSetup() const { return m_viewer->getPageSetup(); }

void PrintPreview::print() { PagePrinter::print(this, getPrintLayout(), m_viewer->printer()); }

void PrintPreview::printToPDF() {
  PagePrinter::printToPdf(this, getPrintLayout(), m_viewer->printer());
}

void PrintPreview::pageSetup() {
  QPageSetupDialog dialog(&m_viewer->printer(), this);
  if (dialog.exec() == QDialog::Accepted) m_viewer->viewportSetup();
}

void PrintPreview::setClock(Clock clock) {
  m_clock = clock ? std::move(clock) : Clock(ToolHandle::monotonicMs);
}

void PrintPreview::storeTool() {
  m_storedToolMode = m_viewer->getToolMode();
  m_storeTime = m_clock();
}

void PrintPreview::restoreTool() {
  if (m_storedToolMode < 0 || m_storedToolMode == m_viewer->getToolMode()) return;
  if (m_clock() - m_storeTime > 500) m_viewer->setToolMode(m_storedToolMode);
}

void PrintPreview::clearSelectionInItemView() { m_itemView->clearSelection(); }

bool PrintPreview::isSnapToGridOn() const { return m_viewer->isSnapToGrid(); }

int PrintPreview::snapToGridSize() const { return m_viewer->getGridSize(); }

void PrintPreview::showEvent(QShowEvent *e) {
  TApp::instance()->activateWindow(TApp::LayoutEditingWindow, m_undoStack);
  m_itemView->init();
  QMainWindow::showEvent(e);
}

void PrintPreview::closeEvent(QCloseEvent *e) {
  TApp::instance()->activateMainWindow();
  QMainWindow::closeEvent(e);
}
