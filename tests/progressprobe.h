#pragma once

// Whether a long job's progress window stands in the way of a message: in sight, or about to come
// up (a window not shown yet whose delay is still running).

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

namespace fixture {

inline bool progressBoxUp() {
  for (QWidget *w : QApplication::topLevelWidgets()) {
    auto *box = qobject_cast<QProgressDialog *>(w);
    if (!box) continue;
    if (box->isVisible()) return true;
    for (const QTimer *timer : box->findChildren<QTimer *>())
      if (timer->isActive()) return true;
  }
  return false;
}

} // namespace fixture
