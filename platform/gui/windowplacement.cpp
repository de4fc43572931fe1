#include "windowplacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The window's frame as the windowing system reports it. Not QWidget::frameGeometry(): the
// widget updates its copy of the frame only on some events, so when the frame appears without a
// move it stays the client rectangle, or comes out half updated (a 1x1 frame, or one offset from
// the client by nothing at the top left).
QMargins marginsOf(const QWidget *w) {
  const QWindow *handle = w->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

// The frame the window manager puts around the window: its own once it has been shown, else
// that of the window it belongs to (the same desktop decorates both), else none known yet.
QMargins frameMargins(const QWidget *window) {
  for (const QWidget *w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
    if (const QMargins m = marginsOf(w); !m.isNull()) return m;
  return QMargins();
}

QScreen *screenOf(const QWidget *window) {
  if (QScreen *s = window->screen()) return s;
  return QGuiApplication::primaryScreen();
}

// The screen holding the middle of the window's frame; the window's own when none does.
QScreen *screenUnder(const QWidget *window, const QRect &frame) {
  if (QScreen *s = QGuiApplication::screenAt(frame.center())) return s;
  return screenOf(window);
}

QRect frameOf(const QRect &client, const QMargins &margins) { return client + margins; }

// Whether another shown window of the program has its frame's top left at `corner`.
bool cornerTaken(const QWidget *window, const QPoint &corner) {
  const QList<QWidget *> windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(), [&](const QWidget *w) {
    return w != window && w->isVisible() &&
           frameOf(w->geometry(), marginsOf(w)).topLeft() == corner;
  });
}

// Where the window belongs: its rectangle fitted inside the available area of the screen under
// it, with the frame it has (or is guessed to get).
QRect fittedPlace(const QWidget *window) {
  const QMargins margins = frameMargins(window);
  QScreen *screen = screenUnder(window, frameOf(window->geometry(), margins));
  if (!screen) return window->geometry();
  return WindowPlacement::fitted(window->geometry(), margins, screen->availableGeometry(),
                                 window->minimumSize());
}

void bringInside(QWidget *window) {
  const QRect fit = fittedPlace(window);
  if (fit != window->geometry()) window->setGeometry(fit);
}

// The frame is only guessed before the window manager has framed the window (from its parent's,
// or none when the parent's is not known yet), and the window manager's answers to our requests
// arrive late and in any order: until the window has been seen framed and in its place, each
// event finds it where it belongs or asks again. From then on its place is the user's; a window
// manager that keeps refusing the place is not asked forever.
class FramedCheck : public QObject {
public:
  explicit FramedCheck(QWidget *window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
  }
  static void watch(QWidget *window) {
    const QString name = QStringLiteral("windowPlacementFramedCheck");
    if (marginsOf(window).isNull() &&
        !window->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
      (new FramedCheck(window))->setObjectName(name);
  }

protected:
  // Qt learns the frame without an event of its own: the first event after that will do.
  bool eventFilter(QObject *, QEvent *) override {
    if (m_asked || !m_window->isVisible() || marginsOf(m_window).isNull()) return false;
    if (fittedPlace(m_window) == m_window->geometry() || m_asks == 8) {
      m_window->removeEventFilter(this);
      deleteLater();
      return false;
    }
    // Asked after the event: the window may be in the middle of a change.
    m_asked = true;
    ++m_asks;
    QMetaObject::invokeMethod(
        this,
        [this] {
          m_asked = false;
          bringInside(m_window);
        },
        Qt::QueuedConnection);
    return false;
  }

private:
  QWidget *m_window;
  bool m_asked = false;
  int m_asks = 0;
};

} // namespace

namespace WindowPlacement {

QRect fitted(const QRect &client, const QMargins &margins, const QRect &area,
             const QSize &minimum) {
  const QSize room = area.size().shrunkBy(margins);
  const QSize size = client.size().boundedTo(room).expandedTo(minimum);
  QRect frame = frameOf(QRect(client.topLeft(), size), margins);
  // Right and bottom first: when the frame is larger than the area, its top left wins.
  frame.moveRight(std::min(frame.right(), area.right()));
  frame.moveBottom(std::min(frame.bottom(), area.bottom()));
  frame.moveLeft(std::max(frame.left(), area.left()));
  frame.moveTop(std::max(frame.top(), area.top()));
  return frame - margins;
}

bool restore(QWidget *window, const QByteArray &geometry) {
  if (!window || geometry.isEmpty() || !window->restoreGeometry(geometry)) return false;
  bringInside(window);
  FramedCheck::watch(window);
  return true;
}

void place(QWidget *window) {
  if (!window) return;
  QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  // Moved before (by a restored geometry or an earlier placing): the user's place is kept.
  if (window->testAttribute(Qt::WA_Moved) || !parent) {
    bringInside(window);
    FramedCheck::watch(window);
    return;
  }
  if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
  QScreen *screen = screenOf(parent);
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins margins = frameMargins(window);
  QRect frame = frameOf(QRect(QPoint(), window->size()), margins);
  frame.moveCenter(parent->frameGeometry().center());
  QRect client = fitted(frame - margins, margins, area, window->minimumSize());
  // Windows opened together cascade, as far as the screen leaves room.
  const int step = std::max(margins.top(), 24);
  for (int i = 0; i < 16 && cornerTaken(window, frameOf(client, margins).topLeft()); ++i) {
    const QRect next = fitted(client.translated(step, step), margins, area, window->minimumSize());
    if (next == client) break;
    client = next;
  }
  window->setGeometry(client);
  FramedCheck::watch(window);
}

} // namespace WindowPlacement
