/*
 * Keeps data without formats from reaching Qt's text controls, with hasMimeFormats() as the shared
 * test. SafeTextEdit applies it inside the virtual calls QTextEdit makes to insert data.
 * EmptyPasteGuard applies it earlier, to the events themselves, and returns true to end an event
 * before the control sees it.
 */
#include "safepaste.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

bool hasMimeFormats(const QMimeData *data) { return data && !data->formats().isEmpty(); }

bool SafeTextEdit::canInsertFromMimeData(const QMimeData *source) const {
  return hasMimeFormats(source) && QTextEdit::canInsertFromMimeData(source);
}

void SafeTextEdit::insertFromMimeData(const QMimeData *source) {
  if (hasMimeFormats(source)) QTextEdit::insertFromMimeData(source);
}

void EmptyPasteGuard::install(QWidget *widget) {
  auto *guard = new EmptyPasteGuard(widget);
  widget->installEventFilter(guard);
  // A scroll area gets its mouse and drop events through the viewport but key presses itself, so
  // the one guard filters both.
  if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
    area->viewport()->installEventFilter(guard);
}

bool EmptyPasteGuard::eventFilter(QObject *watched, QEvent *event) {
  QClipboard *clipboard = QGuiApplication::clipboard();
  switch (event->type()) {
  case QEvent::KeyPress:
    if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste) &&
        !hasMimeFormats(clipboard->mimeData(QClipboard::Clipboard)))
      return true;
    break;
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
    // A middle click pastes the selection where the system keeps one.
    if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
        clipboard->supportsSelection() &&
        !hasMimeFormats(clipboard->mimeData(QClipboard::Selection)))
      return true;
    break;
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop:
    if (!hasMimeFormats(static_cast<QDropEvent *>(event)->mimeData())) {
      // Returning true only stops the delivery; ignore() is what refuses the drag.
      event->ignore();
      return true;
    }
    break;
  default: break;
  }
  return QObject::eventFilter(watched, event);
}
