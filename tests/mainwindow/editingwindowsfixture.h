#pragma once

// Helpers of the tests that open, activate and close the windows the user edits in. Windows go
// by letter: M the main window, S the exposure sheet, L the page layout. The main window paints
// with the paintbrush in red, the exposure sheet has the hand and its third colour.

#include "canvasinput.h"

#include "app/clipboard.h"
#include "app/tapp.h"
#include "app/tool.h"
#include "app/toolhandle.h"
#include "layout/printpreview.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelview.h"
#include "mainwindow/singleviewframe.h"
#include "model/layer.h"
#include "tools/colorchooser.h"
#include "tools/selectiontool.h"
#include "tools/sketcharea.h"
#include "xsheet/exportxsheetpdfpopup.h"
#include "xsheet/xsheetviewer.h"
#include "xsheet/xsheetwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <memory>

namespace fixture {

inline QWidget *editingWindow(MainWindow *w, QChar letter) {
  if (letter == 'S') return w->getXSheetWindow();
  if (letter == 'L') return w->getPrintPreview();
  return w;
}

inline EditingWindowHandle::EditingWindow editingWindowKind(QChar letter) {
  if (letter == 'S') return EditingWindowHandle::XSheetEditingWindow;
  if (letter == 'L') return EditingWindowHandle::LayoutEditingWindow;
  return EditingWindowHandle::MainEditingWindow;
}

// The Selection tool of the main window (M) or of the exposure sheet (S): each owns the pixel
// selection of its own window.
inline SelectionTool *selectionToolOf(QChar letter) {
  return dynamic_cast<SelectionTool *>(TApp::instance()->getToolHandle()->getTool(
      letter == 'S' ? QStringLiteral("XSheetSelection") : QStringLiteral("Selection")));
}

inline QUndoStack *undoStackOf(MainWindow *w, QChar letter) {
  if (letter == 'S') return w->getXSheetWindow()->getUndoStack();
  if (letter == 'L') return w->getPrintPreview()->getUndoStack();
  return w->getUndoStack();
}

// The index and count of the main window's history and of the exposure sheet's.
inline QList<int> histories(MainWindow *w) {
  const QUndoStack *main = w->getUndoStack();
  const QUndoStack *sheet = w->getXSheetWindow()->getUndoStack();
  return {main->index(), main->count(), sheet->index(), sheet->count()};
}

// What a canvas or a page view shows, painted anew.
inline QImage paintedAnew(QWidget *view) {
  view->repaint();
  return view->grab().toImage();
}

// A main window shown at 1000 x 700 and active, the storyboard loaded, the clipboard empty; null
// when the window did not come up or the file did not load.
inline std::unique_ptr<MainWindow> shownMainWindow(const QString &file) {
  Clipboard::instance()->setData(nullptr, "", false);
  auto w = std::make_unique<MainWindow>();
  w->resize(1000, 700);
  w->show();
  if (!plotvane_test::waitForWindowActive(w.get()) || !w->loadFile(file)) return nullptr;
  return w;
}

// The letter of the active window; '-' for none of them.
inline QChar activeEditingWindow(MainWindow *w) {
  for (QChar letter : {'M', 'S', 'L'})
    if (QApplication::activeWindow() == editingWindow(w, letter)) return letter;
  return '-';
}

// What the user meets: the stack the next edit goes on, the tool in use, the drawing colour and
// the tool button each window with tools shows checked.
inline QString editingState(MainWindow *w) {
  QString stack = QStringLiteral("none");
  for (QChar letter : {'M', 'S', 'L'})
    if (TApp::instance()->undoStack() == undoStackOf(w, letter)) stack = letter;
  TTool *tool = TApp::instance()->getToolHandle()->getTool();
  const auto checked = [](QAction *any) {
    QAction *a = any->actionGroup()->checkedAction();
    return a ? a->text() : QString();
  };
  return QStringLiteral("stack %1, %2, colour %3, main shows %4, sheet shows %5")
      .arg(stack, tool ? QString::fromStdString(tool->getName()) : QStringLiteral("no tool"),
           TApp::instance()->getCurrentColor().name(), checked(w->getAction("Pencil (P)")),
           checked(w->getXSheetWindow()->getAction("Pencil (P)")));
}

// The state with the stack of the window worked in and the tools and colour of the given window.
inline QString expectedEditingState(QChar worked, QChar tools) {
  const bool sheetTools = tools == 'S';
  return QStringLiteral("stack %1, %2, colour %3, main shows Paintbrush (B), sheet shows Hand (H)")
      .arg(worked)
      .arg(sheetTools ? "PanTool" : "PaintBrushTool",
           sheetTools ? QColor(68, 64, 240).name() : QColor(Qt::red).name());
}

// The main window's tool and colour, chosen while it holds the tools.
inline void chooseMainTools(MainWindow *w) {
  w->getAction("Paintbrush (B)")->trigger();
  w->getColorChooser()->setSelectedColorIndex(1);
}

// The exposure sheet's tool and colour, chosen while it holds the tools.
inline void chooseSheetTools(MainWindow *w) {
  w->getXSheetWindow()->getAction("Hand (H)")->trigger();
  w->getXSheetWindow()->getColorChooser()->setSelectedColorIndex(2);
}

// The window brought to the front and activated, as the desktop does when the user turns to it:
// whether it became the window worked in, its history the current one and its window focused.
inline bool activateEditingWindow(MainWindow *w, QChar letter) {
  QWidget *window = editingWindow(w, letter);
  window->raise();
  window->activateWindow();
  QUndoStack *steps = undoStackOf(w, letter);
  return plotvane_test::waitForWindowActive(window) && plotvane_test::waitForWindowManager([&] {
           return TApp::instance()->undoStack() == steps &&
                  QGuiApplication::focusWindow() == window->windowHandle();
         });
}

// Clicks Print in the exposure sheet's Print to PDF dialog as soon as it shows, for as long as
// the timer returned lives.
inline std::unique_ptr<QTimer> printSheetsWhenAsked() {
  auto answer = std::make_unique<QTimer>();
  QTimer *timer = answer.get();
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    auto *dialog = qobject_cast<ExportXSheetPDFPopup *>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer->stop();
    dialog->printButton()->click();
  });
  timer->start(10);
  return answer;
}

// Where a point of the exposure sheet's page shows in its view's viewport.
inline QPoint pagePoint(XSheetViewer *viewer, const QPointF &p) {
  return viewer->imageToWin(p.toPoint());
}

// Presses at the first point of the page shown by the exposure sheet, drags through the others
// and releases at the last, through its window.
inline void dragOnPage(XSheetViewer *viewer, const QList<QPointF> &points) {
  QList<QPoint> at;
  for (const QPointF &p : points)
    at << pagePoint(viewer, p);
  pressAndMove(viewer->viewport(), at);
  moveOnAndRelease(viewer->viewport(), {at.last()});
}

// The canvas of the Single Panel layout.
inline SketchArea *mainCanvas(MainWindow *w) {
  auto *frame = static_cast<SingleViewFrame *>(w->getViewFrame(MainWindow::OneViewLayout));
  return frame->getPanelView()->getSketchArea();
}

// Whether red was painted on the layer.
inline bool paintedRed(Layer *layer) {
  layer->enlargePixmap();
  const QImage pixels = layer->getImageCopy();
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) {
      const QColor c = pixels.pixelColor(x, y);
      if (c.alpha() > 128 && c.red() > 200 && c.green() < 60 && c.blue() < 60) return true;
    }
  return false;
}

} // namespace fixture
