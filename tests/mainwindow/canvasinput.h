#pragma once

// Pointer input on a panel's canvas in the main window, sent to the window as the user's pointer
// events are: the first panel view of the strip layout shown, where a canvas point lies in the
// window, and a drag through canvas points; a file dropped on a canvas; and a press, moves and a
// release on any widget, through its window.

#include "mainwindow/mainwindow.h"
#include "mainwindow/panelstripframe.h"
#include "mainwindow/panelview.h"
#include "tools/sketcharea.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QList>
#include <QMimeData>
#include <QPointF>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

namespace fixture {

// The first panel view of the Columns or Rows layout shown; null in the other layouts.
inline PanelView *firstStripView(MainWindow *w) {
  auto *strip = qobject_cast<PanelStripFrame *>(w->getStackedWidget()->currentWidget());
  return strip ? strip->getView(0) : nullptr;
}

// The window point showing a point of the canvas's sketch.
inline QPoint windowPoint(MainWindow *w, SketchArea *canvas, const QPointF &world) {
  return canvas->mapTo(w, canvas->getMatrix().map(world).toPoint());
}

// Presses at the first canvas point, drags through the others and releases at the last.
inline void dragOnCanvas(MainWindow *w, SketchArea *canvas, const QList<QPointF> &points) {
  QWindow *window = w->windowHandle();
  QTest::mouseMove(window, windowPoint(w, canvas, points.first()));
  QTest::mousePress(window, Qt::LeftButton, {}, windowPoint(w, canvas, points.first()));
  for (int i = 1; i < points.size(); ++i)
    QTest::mouseMove(window, windowPoint(w, canvas, points[i]));
  QTest::mouseRelease(window, Qt::LeftButton, {}, windowPoint(w, canvas, points.last()));
}

// The file dropped at a point of the widget, as a file manager's drag brings it: the window it
// lands in is not activated. Whether the widget took both the drag and the drop.
inline bool dropFile(QWidget *widget, const QString &file, const QPoint &at) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  drop.setAccepted(false);
  QApplication::sendEvent(widget, &drop);
  return enter.isAccepted() && drop.isAccepted();
}

// The window point of a point of a widget inside it.
inline QPoint inWindow(const QWidget *widget, const QPoint &p) {
  return widget->mapTo(widget->window(), p);
}

// Presses at the first point of the widget and moves through the others, the button held down.
inline void pressAndMove(const QWidget *widget, const QList<QPoint> &points) {
  QWindow *w = widget->window()->windowHandle();
  QTest::mouseMove(w, inWindow(widget, points.first()));
  QTest::mousePress(w, Qt::LeftButton, {}, inWindow(widget, points.first()));
  for (int i = 1; i < points.size(); ++i)
    QTest::mouseMove(w, inWindow(widget, points[i]));
}

// Moves on through the points of the widget and lets go at the last.
inline void moveOnAndRelease(const QWidget *widget, const QList<QPoint> &points) {
  QWindow *w = widget->window()->windowHandle();
  for (const QPoint &p : points)
    QTest::mouseMove(w, inWindow(widget, p));
  QTest::mouseRelease(w, Qt::LeftButton, {}, inWindow(widget, points.last()));
}

} // namespace fixture
