// A Shift-click on a panel view of the Columns layout in the main window that selects the range
// from the first panel to the last, over storyboards of 250 and 2000 panels: the press and all
// that the selection's change sets off, up to the next paint of the window, the median of
// several clicks. The 250-panel click is the baseline: the goal is the 2000-panel click at most
// 16 times as long (a cost in proportion to the panels is 8 times). Every click must leave every
// panel selected; a run where it does not has measured nothing, and exits non-zero.

#include "benchstoryboard.h"
#include "benchutil.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/panelselection.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelstripframe.h"
#include "mainwindow/panelview.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>

#include <cstdio>

namespace {
constexpr int kClicks = 7;

// Scenes of four panels.
void buildStoryBoard(int panels) {
  newStoryBoard(panels, 4, QSize(), [](Larkmere::Scene *scene, int) {
    (new Larkmere::Panel(scene, true))->setTime(12);
  });
  TApp::instance()->getStoryBoardHandle()->notifyStoryBoardChanged();
}

// A press and release of the left button with Shift held, as the window system delivers them.
void shiftClick(QWidget *widget, const QPoint &at) {
  const QPointF global = widget->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                    Qt::ShiftModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                      Qt::ShiftModifier);
  QApplication::sendEvent(widget, &release);
}

void settle(QWidget *window) {
  QCoreApplication::processEvents();
  window->grab();
}

// The median time of a Shift-click on the last panel's view with the first panel alone selected
// (the current panel in sight); negative when a click left any panel unselected.
double shiftClickMs(MainWindow &window, int panels) {
  buildStoryBoard(panels);
  TApp *app = TApp::instance();
  Larkmere::StoryBoard *sb = app->getStoryBoardHandle()->getStoryBoard();
  auto *strip = qobject_cast<PanelStripFrame *>(window.getStackedWidget()->currentWidget());
  if (!strip) return -1;
  // The frame keeps the current panel in sight: the first of the last three.
  app->getPanelHandle()->setPanel(sb->getPanel(panels - 3));
  strip->setFirstPanelIndex(panels - 3, true);
  settle(&window);
  PanelView *last = strip->getView(2);
  if (last->getPanel() != sb->getPanel(panels - 1)) return -1;
  PanelSelection *selection = app->getPanelSelection();
  bool all = true;
  const double ms = medianMs(
      [&] {
        selection->setIndices({0});
        selection->makeCurrent();
        QCoreApplication::processEvents();
        shiftClick(last, QPoint(3, last->height() / 2));
        settle(&window);
        all = all && int(selection->getIndices().size()) == panels;
      },
      kClicks);
  app->getPanelHandle()->setPanel(nullptr);
  return all ? ms : -1;
}
} // namespace

int main(int argc, char *argv[]) {
  BenchApplication app(argc, argv);
  MainWindow window;
  window.resize(1280, 800);
  window.show();
  window.setVerticalLayout(); // Columns
  shiftClickMs(window, 20);   // first-use costs (fonts, style) out of the figures
  const double baseline = shiftClickMs(window, 250);
  const double ours = shiftClickMs(window, 2000);
  if (baseline < 0 || ours < 0) {
    std::printf("a Shift-click left panels unselected: nothing measured\n");
    return 1;
  }
  if (!measuredWork({{"250 panels", baseline}, {"2000 panels", ours}})) return 1;
  const double ratio = ours / baseline;
  std::printf("Shift-click over the Columns layout, first panel to last (median of %d)\n", kClicks);
  std::printf("  baseline: 250 panels    %8.2f ms\n", baseline);
  std::printf("  ours:     2000 panels   %8.2f ms  ratio %.2f (goal at most 16; linear is 8)\n",
              ours, ratio);
  return 0;
}
