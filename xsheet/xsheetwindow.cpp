#include "xsheet/xsheetwindow.h"

#include "app/tapp.h"
#include "app/toolhandle.h"
#include "mainwindow/mainwindow.h"
#include "tools/colorchooser.h"
#include "xsheet/xsheetpagehandle.h"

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
  TApp *app = TApp::instance();
  if (MainWindow *w = app->getMainWindow()) {
    disconnect(app->getToolHandle(), &ToolHandle::toolSwitched, w, &MainWindow::onToolSwitched);
    m_mainToolName = app->getToolHandle()->getToolName();
    m_mainColor = w->getColorChooser()->getSelectedColor();
  }
  app->setUndoStack(m_undoStack);
  QMainWindow::showEvent(e);
}

void XSheetWindow::closeEvent(QCloseEvent *e) {
  TApp *app = TApp::instance();
  if (MainWindow *w = app->getMainWindow()) {
    connect(app->getToolHandle(), &ToolHandle::toolSwitched, w, &MainWindow::onToolSwitched,
            Qt::UniqueConnection);
    app->getToolHandle()->setTool(m_mainToolName);
    w->setColor(m_mainColor);
    app->setUndoStack(w->getUndoStack());
  }
  QMainWindow::closeEvent(e);
}
