#pragma once

// Helpers of the tests that type into the main window on a desktop with a window manager, at the
// first-run window size: the window styled and sized as start-up makes it, with the animatic
// fixture open; keys typed into a window; a double click and a drag the desktop takes for the
// user's; the page area of a scroll bar.

#include "documentcopy.h"
#include "windowfixture.h"

#include "startup/startup.h"

#include <QProcess>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <memory>

namespace fixture {

// The program's own style sheet, read as start-up reads it.
inline QString programStyleSheet() {
  return Startup::readStyleSheet(QStringLiteral(PLOTVANE_TEST_DATA) +
                                 QStringLiteral("/../../bundle/sbqss/sbstyle.qss"));
}

// As start-up does: the style sheet once the window is built, the window at its smallest, shown
// and active; then a copy of the animatic fixture (four panels) put in the folder is opened.
inline void openAnimaticWindow(std::unique_ptr<MainWindow> &w, const QString &sheet,
                               const QString &folder) {
  const QString file =
      copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/animatic/Animatic.plv"), folder);
  QVERIFY(!file.isEmpty());
  w = std::make_unique<MainWindow>();
  qApp->setStyleSheet(sheet);
  w->resize(w->minimumSize());
  w->show();
  QVERIFY(plotvane_test::waitForWindowActive(w.get()));
  QVERIFY(w->loadFile(file));
  const Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  QVERIFY(sb && sb->getPanelCount() == 4);
}

// Each character as a key click on the window.
inline void typeKeys(QWindow *window, const QString &text) {
  for (const QChar c : text)
    QTest::keyClick(window, c.toLatin1());
}

// A double click through the X server, as the user's mouse makes it: a window the program opens
// in answer gets the keyboard focus from the window manager only for what it takes to be the
// user's input. False when xdotool could not send it.
inline bool desktopDoubleClick(QWidget *widget, const QPoint &pos) {
  const QPoint at = widget->mapToGlobal(pos);
  return QProcess::execute("xdotool",
                           {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                            "--repeat", "2", "--delay", "80", "1"}) == 0;
}

// A click through the X server, as the user's mouse makes it. False when xdotool could not send
// it.
inline bool desktopClick(QWidget *widget, const QPoint &pos) {
  const QPoint at = widget->mapToGlobal(pos);
  return QProcess::execute("xdotool", {"mousemove", QString::number(at.x()),
                                       QString::number(at.y()), "click", "1"}) == 0;
}

// A press, a move past the drag distance and a release through the X server, as the user's mouse
// makes them. False when xdotool could not send them.
inline bool desktopDrag(QWidget *widget, const QPoint &from, const QPoint &to) {
  const QPoint a = widget->mapToGlobal(from), b = widget->mapToGlobal(to);
  const auto n = [](int v) { return QString::number(v); };
  return QProcess::execute("xdotool", {"mousemove", n(a.x()), n(a.y()), "mousedown", "1",
                                       "mousemove", n((a.x() + b.x()) / 2), n(a.y()), "mousemove",
                                       n(b.x()), n(b.y()), "mouseup", "1"}) == 0;
}

// The window brought to the front and given the focus by the window manager, as a taskbar
// does. False when xdotool could not ask for it.
inline bool desktopActivate(QWidget *window) {
  return QProcess::execute("xdotool", {"windowactivate", QString::number(window->winId())}) == 0;
}

// Where a click steps the scroll bar on by a page.
inline QRect addPageArea(QScrollBar *bar) {
  QStyleOptionSlider o;
  o.initFrom(bar);
  o.orientation = bar->orientation();
  o.minimum = bar->minimum();
  o.maximum = bar->maximum();
  o.sliderPosition = o.sliderValue = bar->value();
  o.pageStep = bar->pageStep();
  o.singleStep = bar->singleStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarAddPage, bar);
}

} // namespace fixture
