#include "xsheet/xsheetwindow.h"

#include "app/tapp.h"
#include "app/xsheetpagehandle.h"

#include <QCloseEvent>
#include <QUndoStack>

XSheetWindow::XSheetWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_undoStack(new QUndoStack(this)) {
  setWindowTitle(tr("Exposure Sheet"));
  setCentralWidget(new QWidget(this));
  resize(800, 600);
}

void XSheetWindow::reset() { TApp::instance()->getXSheetPageHandle()->setPage(nullptr); }

void XSheetWindow::showEvent(QShowEvent *e) {
  TApp::instance()->activateWindow(TApp::XSheetEditingWindow, m_undoStack);
  QMainWindow::showEvent(e);
}

void XSheetWindow::closeEvent(QCloseEvent *e) {
  TApp::instance()->activateMainWindow();
  QMainWindow::closeEvent(e);
}
