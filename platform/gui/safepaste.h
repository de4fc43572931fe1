#pragma once

#include <QObject>
#include <QTextEdit>

class QMimeData;

// Qt 6.4's text controls read the first format of pasted or dropped data without checking that
// there is one, so data with no formats at all (the clipboard of a fresh X session) crashes them.
// These keep such data away from every rich-text box.

// Whether the data holds anything a text control can read.
bool hasMimeFormats(const QMimeData *data);

// A rich-text box that refuses data with no formats.
class SafeTextEdit : public QTextEdit {
  Q_OBJECT
public:
  explicit SafeTextEdit(QWidget *parent = nullptr) : QTextEdit(parent) {}

protected:
  bool canInsertFromMimeData(const QMimeData *source) const override;
  void insertFromMimeData(const QMimeData *source) override;
};

// For text controls that cannot be subclassed (a QGraphicsTextItem in its view): filters the view
// and its viewport, swallowing a paste key, a middle-button paste and a drop while the data they
// would insert has no formats.
class EmptyPasteGuard : public QObject {
  Q_OBJECT
public:
  // Guards the widget and, for a scroll area, its viewport; owned by the widget.
  static void install(QWidget *widget);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  using QObject::QObject;
};
