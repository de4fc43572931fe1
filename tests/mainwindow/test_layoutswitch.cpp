#include "testmain.h"

#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "frames/timedisplays.h"
#include "mainwindow/captionlist.h"
#include "mainwindow/panelitem.h"
#include "mainwindow/panelstripframe.h"
#include "mainwindow/panelview.h"
#include "mainwindow/singleviewframe.h"
#include "mainwindow/thumbnailsscene.h"
#include "mainwindow/thumbviewframe.h"
#include "tools/sketcharea.h"

#include <QAction>
#include <QGraphicsView>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

// Switching layouts on a desktop that gives the keyboard focus as a user's does: the current
// panel stays the one the user chose, and every layout's "Current:" shows where it ends.
class TestLayoutSwitch : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;
  Larkmere::StoryBoard *m_sb = nullptr;

  using Layout = MainWindow::ViewLayout;
  static constexpr Layout kFramesWithCurrentTime[] = {
      MainWindow::OneViewLayout, MainWindow::VerticalLayout, MainWindow::HorizontalLayout,
      MainWindow::ThumbnailsLayout};

  TApp *app() { return TApp::instance(); }
  Larkmere::Panel *current() { return app()->getPanelHandle()->getPanel(); }

  void show(Layout layout) {
    switch (layout) {
    case MainWindow::OneViewLayout: m_w->setOneViewLayout(); break;
    case MainWindow::VerticalLayout: m_w->setVerticalLayout(); break;
    case MainWindow::HorizontalLayout: m_w->setHorizontalLayout(); break;
    case MainWindow::ThumbnailsLayout: m_w->setThumbnailsLayout(); break;
    default: QFAIL("not a layout of this test");
    }
    QCOMPARE(m_w->getStackedWidget()->currentWidget(), m_w->getViewFrame(layout));
  }

  QString currentText(Layout layout) {
    auto *display = m_w->getViewFrame(layout)->findChild<CurrentTime *>();
    return display ? display->getText() : QStringLiteral("no display");
  }

  // The user clicks panel `index` in the shown layout: its first caption in the Columns and Rows
  // views (the keyboard focus goes there), its thumbnail in the strip or the grid.
  void click(Layout layout, int index) {
    QWidget *frame = m_w->getViewFrame(layout);
    QGraphicsView *thumbnails = nullptr;
    if (layout == MainWindow::OneViewLayout)
      thumbnails = static_cast<SingleViewFrame *>(frame)->getStrip();
    else if (layout == MainWindow::ThumbnailsLayout)
      thumbnails = static_cast<ThumbViewFrame *>(frame)->getView();
    if (thumbnails) {
      PanelItem *item = m_w->getThumbnailsScene()->getItem(index);
      QVERIFY(item);
      const QPoint at = thumbnails->mapFromScene(item->mapToScene(item->boundingRect().center()));
      QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, at);
      return;
    }
    auto *strip = static_cast<PanelStripFrame *>(frame);
    for (int k = 0; k < 3; ++k) {
      PanelView *view = strip->getView(k);
      if (view->getPanel() != m_sb->getPanel(index)) continue;
      QWidget *caption = view->getCaptionList()->getWidget(0);
      QVERIFY(caption && caption->isVisible());
      QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(10, 10));
      QTRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()));
      return;
    }
    QFAIL("the panel is not shown");
  }

  // The user steps to panel `to` with the arrow keys, the keyboard focus staying in the sketch
  // area of panel `from`'s view, where the user clicked.
  void stepFromSketch(Layout layout, int from, int to) {
    auto *strip = static_cast<PanelStripFrame *>(m_w->getViewFrame(layout));
    PanelView *view = nullptr;
    for (int k = 0; k < 3 && !view; ++k)
      if (strip->getView(k)->getPanel() == m_sb->getPanel(from)) view = strip->getView(k);
    QVERIFY(view);
    SketchArea *sketch = view->getSketchArea();
    QVERIFY(sketch->isVisible());
    QTest::mouseClick(sketch, Qt::LeftButton, {}, sketch->rect().center());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(sketch));
    QCOMPARE(current(), m_sb->getPanel(from));
    QTest::keyClick(sketch, to > from ? Qt::Key_Right : Qt::Key_Left);
    QCOMPARE(current(), m_sb->getPanel(to));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(sketch));
  }

  // The dialog of the menu entry opens over the window and Escape closes it.
  void cancelDialog(const char *entry) {
    QAction *action = m_w->getAction(entry);
    QVERIFY(action);
    bool cancelled = false;
    std::function<void()> escape;
    escape = [&] {
      QWidget *dialog = QApplication::activeModalWidget();
      if (!dialog || !dialog->isActiveWindow()) {
        QTimer::singleShot(10, this, escape);
        return;
      }
      QTest::keyClick(dialog, Qt::Key_Escape);
      cancelled = true;
    };
    QTimer::singleShot(0, this, escape);
    action->trigger();
    QVERIFY(cancelled);
    QVERIFY(plotvane_test::waitForWindowActive(m_w.get()));
  }

  // The File menu opens from the menu bar; Escape closes it, and a second Escape leaves the
  // menu bar.
  void cancelMenu() {
    QAction *file = nullptr;
    for (QAction *a : m_w->menuBar()->actions())
      if (a->text() == QLatin1String("&File")) file = a;
    QVERIFY(file && file->menu());
    m_w->menuBar()->setActiveAction(file);
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(file->menu()));
    QTest::keyClick(file->menu(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The menu bar keeps the keyboard until a second Escape.
    PLOTVANE_BACKGROUND_COMPARE(QApplication::focusWidget(),
                                static_cast<QWidget *>(m_w->menuBar()));
    QTest::keyClick(m_w->menuBar(), Qt::Key_Escape);
  }

  // Another window of the desktop takes the activation, then the user comes back to the window.
  void leaveAndComeBack() {
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(plotvane_test::waitForWindowActive(&other));
    PLOTVANE_BACKGROUND_VERIFY(!m_w->isActiveWindow());
    m_w->activateWindow();
    QVERIFY(plotvane_test::waitForWindowActive(m_w.get()));
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_w = std::make_unique<MainWindow>();
    // Panels of 20 and 30 frames at 25 frames per second: the first ends at 0:00:00:20, the
    // second, and the storyboard, at 0:00:02:00.
    m_sb = fixture::openStoryBoard(m_w.get(), {{20, 30}});
    app()->getStoryBoardHandle()->setFPS(25);
    app()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    m_w->resize(1024, 560);
    m_w->show();
    QVERIFY(plotvane_test::waitForWindowActive(m_w.get()));
  }
  void cleanup() { fixture::closeWindow(m_w); }

  // The Columns and Rows frames keep the keyboard focus where the user last clicked, in the view
  // of one panel; the user then makes the other panel current in another layout and goes round
  // every layout, in and out of full screen. The current panel stays the chosen one, and every
  // layout shows where it ends.
  void everyLayoutShowsTheSameCurrentPanel_data() {
    QTest::addColumn<int>("clickedFirst");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("second in Single Panel")
        << 0 << int(MainWindow::OneViewLayout) << 1 << QStringLiteral("0:00:02:00");
    QTest::newRow("second in Columns")
        << 0 << int(MainWindow::VerticalLayout) << 1 << QStringLiteral("0:00:02:00");
    QTest::newRow("second in Rows")
        << 0 << int(MainWindow::HorizontalLayout) << 1 << QStringLiteral("0:00:02:00");
    QTest::newRow("second in Thumbnails")
        << 0 << int(MainWindow::ThumbnailsLayout) << 1 << QStringLiteral("0:00:02:00");
    QTest::newRow("first in Thumbnails")
        << 1 << int(MainWindow::ThumbnailsLayout) << 0 << QStringLiteral("0:00:00:20");
  }
  void everyLayoutShowsTheSameCurrentPanel() {
    QFETCH(int, clickedFirst);
    QFETCH(int, choice);
    QFETCH(int, chosen);
    QFETCH(QString, expected);
    for (Layout layout : {MainWindow::VerticalLayout, MainWindow::HorizontalLayout}) {
      show(layout);
      click(layout, clickedFirst);
      QCOMPARE(current(), m_sb->getPanel(clickedFirst));
    }
    const auto choiceLayout = Layout(choice);
    show(choiceLayout);
    click(choiceLayout, chosen);
    QCOMPARE(current(), m_sb->getPanel(chosen));
    for (int round = 0; round < 2; ++round)
      for (Layout layout : kFramesWithCurrentTime) {
        show(layout);
        QCOMPARE(current(), m_sb->getPanel(chosen));
        QCOMPARE(currentText(layout), expected);
        m_w->onShowFullScreen();
        m_w->onShowFullScreen();
        QCOMPARE(current(), m_sb->getPanel(chosen));
        QCOMPARE(currentText(layout), expected);
      }
    // Every frame, shown or hidden, agrees.
    for (Layout layout : kFramesWithCurrentTime)
      QCOMPARE(currentText(layout), expected);
  }

  // The arrow keys make the next panel current while the keyboard focus stays in the sketch area
  // of the panel the user clicked. When the focus comes back (a dialog cancelled, a menu closed,
  // the user back from another window), that sketch area gets it again: the current panel stays
  // the one stepped to, and a click in the other view still chooses its panel.
  void focusComingBackKeepsTheCurrentPanel_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("interruption");
    for (Layout layout : {MainWindow::VerticalLayout, MainWindow::HorizontalLayout}) {
      const char *name = layout == MainWindow::VerticalLayout ? "Columns" : "Rows";
      for (const char *interruption :
           {"&Storyboard Settings...", "&Preferences...", "File menu", "window"})
        QTest::addRow("%s, %s", name, interruption) << int(layout) << QString(interruption);
    }
  }
  void focusComingBackKeepsTheCurrentPanel() {
    QFETCH(int, layout);
    QFETCH(QString, interruption);
    show(Layout(layout));
    stepFromSketch(Layout(layout), 0, 1);
    if (interruption == "window")
      leaveAndComeBack();
    else if (interruption == "File menu")
      cancelMenu();
    else
      cancelDialog(interruption.toLatin1().constData());
    PLOTVANE_BACKGROUND_VERIFY(qobject_cast<SketchArea *>(QApplication::focusWidget()));
    QCOMPARE(current(), m_sb->getPanel(1));
    QCOMPARE(currentText(Layout(layout)), QStringLiteral("0:00:02:00"));
    // Focus the user moves still chooses the panel.
    click(Layout(layout), 0);
    QCOMPARE(current(), m_sb->getPanel(0));
  }

  // A click in the sketch area that kept the focus after the arrow keys stepped on chooses its
  // panel again, as a click anywhere else does: no focus event tells the view of it.
  void clickInTheFocusedSketchChoosesItsPanel_data() {
    QTest::addColumn<int>("layout");
    QTest::newRow("Columns") << int(MainWindow::VerticalLayout);
    QTest::newRow("Rows") << int(MainWindow::HorizontalLayout);
  }
  void clickInTheFocusedSketchChoosesItsPanel() {
    QFETCH(int, layout);
    show(Layout(layout));
    stepFromSketch(Layout(layout), 0, 1);
    auto *sketch = qobject_cast<SketchArea *>(QApplication::focusWidget());
    QVERIFY(sketch);
    QTest::mouseClick(sketch, Qt::LeftButton, {}, sketch->rect().center());
    QCOMPARE(current(), m_sb->getPanel(0));
    QCOMPARE(currentText(Layout(layout)), QStringLiteral("0:00:00:20"));
  }
};

PLOTVANE_TEST_MAIN(TestLayoutSwitch)
#include "test_layoutswitch.moc"
