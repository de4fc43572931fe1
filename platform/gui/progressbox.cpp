#include "progressbox.h"

#include <QApplication>
#include <QEvent>
#include <QList>

namespace {
QList<ProgressBox *> &liveBoxes() {
  static QList<ProgressBox *> boxes;
  return boxes;
}

// Watches the whole application while boxes are up: a modal window of any other kind about to
// be seen closes them.
class ModalWatcher : public QObject {
public:
  bool eventFilter(QObject *watched, QEvent *e) override {
    if (e->type() == QEvent::Show && watched->isWidgetType()) {
      auto *w = static_cast<QWidget *>(watched);
      if (w->isWindow() && w->isModal() && !qobject_cast<QProgressDialog *>(w))
        ProgressBox::closeAll();
    }
    return false;
  }
};

ModalWatcher &watcher() {
  static ModalWatcher w;
  return w;
}
} // namespace

ProgressBox::ProgressBox(QWidget *parent, const QString &title, const QString &label, int minimum,
                         int maximum, const QString &cancelText, int delay)
    : QProgressDialog(label, cancelText, minimum, maximum, parent,
                      Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  setWindowTitle(title);
  if (cancelText.isEmpty()) setCancelButton(nullptr);
  setWindowModality(cancelText.isEmpty() ? Qt::WindowModal : Qt::ApplicationModal);
  setMinimumDuration(delay);
  setMinimumWidth(300);
  if (liveBoxes().isEmpty() && qApp) qApp->installEventFilter(&watcher());
  liveBoxes().append(this);
  // The delay runs from here.
  setValue(minimum);
}

ProgressBox::~ProgressBox() {
  liveBoxes().removeOne(this);
  if (liveBoxes().isEmpty() && qApp) qApp->removeEventFilter(&watcher());
}

void ProgressBox::suspend() {
  m_cancelled = isCancelled();
  // A reset also stops the timer that would show a box not yet seen; the next value shows it.
  reset();
  hide();
}

void ProgressBox::closeAll() {
  const QList<ProgressBox *> boxes = liveBoxes();
  for (ProgressBox *box : boxes)
    box->suspend();
}
