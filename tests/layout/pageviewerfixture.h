#pragma once

// A bare page canvas on a fresh storyboard and undo stack, with helpers that send it the
// events a user makes: mouse steps on the viewport in page units, palette drops.

#include "storyboardfixture.h"

#include "layout/itemview.h"
#include "layout/layoutitemselection.h"
#include "layout/pageviewer.h"
#include "pagelayout/layoutitems.h"
#include "pagelayout/printlayout.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QUndoStack>

#include <memory>

struct CanvasFixture {
  std::unique_ptr<QUndoStack> stack;
  Larkmere::StoryBoard *sb = nullptr;
  std::unique_ptr<PageViewer> viewer;

  // The camera sets the sketch frames' aspect.
  explicit CanvasFixture(const QSize &camera = QSize(800, 600)) {
    sb = fixture::freshStoryBoard(stack);
    sb->setCameraSize(camera);
    viewer = std::make_unique<PageViewer>(nullptr);
    viewer->resize(900, 1200);
  }
  ~CanvasFixture() {
    viewer.reset();
    stack->clear();
  }

  PrintLayout *layout() const { return viewer->getPrintLayout(); }
  LayoutItemSelection *selection() const { return viewer->getSelection(); }

  // A frame of the given size centred at c, added without an undo step.
  template <class T> T *add(T *item, const QPointF &c, const QSizeF &size = QSizeF()) {
    item->setCenter(c);
    if (size.isValid()) {
      item->setWidth(size.width());
      item->setHeight(size.height());
    }
    layout()->addItem(item);
    return item;
  }

  // Page point to viewport point, through the canvas's view matrix.
  QPointF toView(const QPointF &page) const { return viewer->getViewMatrix().map(page); }

  void mouse(QEvent::Type type, const QPointF &page, Qt::MouseButton button,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF pos = toView(page);
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, pos, viewer->viewport()->mapToGlobal(pos), button, held, mods);
    QApplication::sendEvent(viewer->viewport(), &e);
  }
  void press(const QPointF &p, Qt::KeyboardModifiers mods = Qt::NoModifier,
             Qt::MouseButton b = Qt::LeftButton) {
    mouse(QEvent::MouseButtonPress, p, b, mods);
  }
  void move(const QPointF &p, Qt::KeyboardModifiers mods = Qt::NoModifier,
            Qt::MouseButton b = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseMove, toView(p), viewer->viewport()->mapToGlobal(toView(p)),
                  Qt::NoButton, b, mods);
    QApplication::sendEvent(viewer->viewport(), &e);
  }
  void release(const QPointF &p, Qt::KeyboardModifiers mods = Qt::NoModifier,
               Qt::MouseButton b = Qt::LeftButton) {
    mouse(QEvent::MouseButtonRelease, p, b, mods);
  }
  void drag(const QPointF &from, const QList<QPointF> &steps,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    press(from, mods);
    for (const QPointF &p : steps)
      move(p, mods);
    release(steps.isEmpty() ? from : steps.constLast(), mods);
  }

  // A drop of the payload at a viewport point; whether the canvas accepted it. Drag moves and
  // drops go to the widget that accepted the drag's entry, as in a real drag.
  bool drop(QMimeData *data, const QPointF &at) {
    std::unique_ptr<QMimeData> owned(data);
    enter(data, at.toPoint());
    QDropEvent e(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    e.setAccepted(false);
    QApplication::sendEvent(viewer->viewport(), &e);
    leave();
    return e.isAccepted();
  }
  bool dragMoveAccepted(QMimeData *data, const QPoint &at) {
    std::unique_ptr<QMimeData> owned(data);
    enter(data, at);
    QDragMoveEvent e(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    e.setAccepted(false);
    QApplication::sendEvent(viewer->viewport(), &e);
    leave();
    return e.isAccepted();
  }
  void enter(QMimeData *data, const QPoint &at) {
    QDragEnterEvent e(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewer->viewport(), &e);
  }
  void leave() {
    QDragLeaveEvent e;
    QApplication::sendEvent(viewer->viewport(), &e);
  }
};
