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

#include <QGraphicsView>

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
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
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
};

PLOTVANE_TEST_MAIN(TestLayoutSwitch)
#include "test_layoutswitch.moc"
