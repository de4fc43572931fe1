#include "layout/printpreview.h"

#include "app/tapp.h"
#include "pagelayout/pageprinter.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QUndoStack>

PrintPreview::PrintPreview(QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_undoStack(new QUndoStack(this)),
      m_layout(new PrintLayout()), m_pageSetup(std::make_unique<PageSetup>()) {
  m_layout->addRef();
  m_pageSetup->viewportSetup(m_layout);
  setWindowTitle(tr("Page Layout"));
  setCentralWidget(new QWidget(this));
  QMenu *file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Print..."), this, &PrintPreview::print);
  file->addAction(tr("&Print to PDF..."), this, &PrintPreview::printToPDF);
  file->addAction(tr("Page Setup..."), this, &PrintPreview::pageSetup);
  resize(800, 600);
  TApp::instance()->setPrintPreview(this);
}

PrintPreview::~PrintPreview() {
  if (TApp::instance()->getPrintPreview() == this) TApp::instance()->setPrintPreview(nullptr);
  m_layout->release();
}

void PrintPreview::print() { PagePrinter::print(this, m_layout, m_pageSetup->printer()); }

void PrintPreview::printToPDF() { PagePrinter::printToPdf(this, m_layout, m_pageSetup->printer()); }

void PrintPreview::pageSetup() {
  QPageSetupDialog dialog(&m_pageSetup->printer(), this);
  if (dialog.exec() == QDialog::Accepted) m_pageSetup->viewportSetup(m_layout);
}

void PrintPreview::showEvent(QShowEvent *e) {
  TApp::instance()->activateWindow(TApp::LayoutEditingWindow, m_undoStack);
  QMainWindow::showEvent(e);
}

void PrintPreview::closeEvent(QCloseEvent *e) {
  TApp::instance()->activateMainWindow();
  QMainWindow::closeEvent(e);
}
