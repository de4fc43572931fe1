#include "layout/printpreview.h"

#include "app/tapp.h"

#include <QCloseEvent>
#include <QUndoStack>

PrintPreview::PrintPreview(QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_undoStack(new QUndoStack(this)) {
  setWindowTitle(tr("Page Layout"));
  setCentralWidget(new QWidget(this));
  resize(800, 600);
  TApp::instance()->setPrintPreview(this);
}

PrintPreview::~PrintPreview() {
  if (TApp::instance()->getPrintPreview() == this) TApp::instance()->setPrintPreview(nullptr);
}

void PrintPreview::showEvent(QShowEvent *e) {
  TApp::instance()->activateWindow(TApp::LayoutEditingWindow, m_undoStack);
  QMainWindow::showEvent(e);
}

void PrintPreview::closeEvent(QCloseEvent *e) {
  TApp::instance()->activateMainWindow();
  QMainWindow::closeEvent(e);
}
