#include "testmain.h"

#include "windowfixture.h"

#include "../app/settingsfixture.h"

#include "mainwindow/captionlist.h"
#include "mainwindow/panelitem.h"
#include "mainwindow/panelview.h"
#include "mainwindow/singleviewframe.h"
#include "mainwindow/thumbnailsscene.h"
#include "mainwindow/verticalviewframe.h"
#include "tools/sketcharea.h"

#include <QScrollBar>
#include <QUndoStack>

// The Single Panel frame's large view of the current panel above the strip.
class TestSingleViewFrame : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;
  Larkmere::StoryBoard *m_sb = nullptr;

  TApp *app() { return TApp::instance(); }
  PanelHandle *panelHandle() { return app()->getPanelHandle(); }
  SingleViewFrame *single() {
    return static_cast<SingleViewFrame *>(m_w->getViewFrame(MainWindow::OneViewLayout));
  }
  PanelView *view() { return single()->getPanelView(); }
  // The global index of the panel the large view shows, -1 for none.
  int shownIndex() {
    Larkmere::Panel *p = view()->getPanel();
    return p ? p->getGlobalIndex() : -1;
  }
  // Whether panel i's thumbnail lies inside the strip's viewport.
  bool thumbnailInSight(int i) {
    ThumbnailsView *strip = single()->getStrip();
    PanelItem *item = m_w->getThumbnailsScene()->getItem(i);
    const QRect inView = strip->mapFromScene(item->mapToScene(item->boundingRect())).boundingRect();
    // The outline's antialiased edge may lie a pixel past the end of the scroll range.
    return strip->viewport()->rect().contains(inView.adjusted(2, 2, -2, -2));
  }
  void setCurrent(int i) { panelHandle()->setPanel(i < 0 ? nullptr : m_sb->getPanel(i)); }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_w = std::make_unique<MainWindow>();
    // Ten panels in two scenes; the strip is narrower than their thumbnails.
    m_sb = fixture::openStoryBoard(m_w.get(), {{12, 12, 12, 12}, {12, 12, 12, 12, 12, 12}});
    m_w->resize(1000, 800);
    m_w->show();
    m_w->setOneViewLayout();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
  }
  void cleanup() { fixture::closeWindow(m_w); }

  // The large view sits above the strip and takes the height the strip leaves; it is the frame's
  // current panel view with or without a panel, and shows nothing without a current panel.
  void largeViewAboveTheStrip() {
    ThumbnailsView *strip = single()->getStrip();
    QCOMPARE(single()->getCurrentPanelView(), view());
    QVERIFY(!view()->hasPanel());
    QVERIFY(view()->isVisible());
    QCOMPARE(strip->height(), 118);
    QVERIFY(view()->geometry().bottom() < strip->mapTo(single(), QPoint(0, 0)).y());
    QVERIFY(view()->height() > 3 * strip->height());
    setCurrent(4);
    QCOMPARE(single()->getCurrentPanelView(), view());
    QCOMPARE(shownIndex(), 4);
    QCOMPARE(single()->getPanelIndex(), 4);
    QCOMPARE(view()->getSketchArea()->getSketch(), m_sb->getPanel(4)->getSketch());
    QVERIFY(view()->getCaptionList()->isVisible());
    QCOMPARE(view()->getCaptionList()->count(), m_sb->getCaptionCount());
  }

  void followsTheCurrentPanel_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("before");
    // The global index of the panel shown afterwards, -1 for an empty view.
    QTest::addColumn<int>("after");
    QTest::newRow("thumbnail clicked") << "click 6" << 1 << 6;
    QTest::newRow("thumbnail clicked without a current panel") << "click 2" << -1 << 2;
    QTest::newRow("frame: next panel") << "key right" << 3 << 4;
    QTest::newRow("frame: previous panel") << "key left" << 3 << 2;
    QTest::newRow("frame: no panel before the first") << "key left" << 0 << 0;
    QTest::newRow("frame: no panel after the last") << "key right" << 9 << 9;
    QTest::newRow("strip: next panel") << "strip right" << 8 << 9;
    QTest::newRow("strip: previous panel") << "strip left" << 5 << 4;
    QTest::newRow("current panel deleted") << "delete" << 3 << 3;
    QTest::newRow("last panel deleted") << "delete" << 9 << 8;
    QTest::newRow("panel added behind") << "add" << 3 << 4;
    QTest::newRow("adding undone") << "add undo" << 3 << 3;
    QTest::newRow("storyboard replaced") << "replace" << 3 << -1;
    QTest::newRow("panel of the new storyboard") << "replace 7" << 3 << 7;
    QTest::newRow("current panel let go") << "none" << 5 << -1;
  }
  // Whatever makes another panel current replaces the panel in the large view and scrolls the
  // strip to its thumbnail.
  void followsTheCurrentPanel() {
    QFETCH(QString, action);
    QFETCH(int, before);
    QFETCH(int, after);
    if (before >= 0) fixture::selectPanels(QString::number(before));
    setCurrent(before);
    QCOMPARE(shownIndex(), before);
    Larkmere::Panel *previous = view()->getPanel();

    const QStringList a = action.split(' ');
    ThumbnailsView *strip = single()->getStrip();
    if (a[0] == "click") {
      PanelItem *item = m_w->getThumbnailsScene()->getItem(a[1].toInt());
      QTest::mouseClick(strip->viewport(), Qt::LeftButton, {},
                        strip->mapFromScene(item->mapToScene(item->boundingRect().center())));
    } else if (a[0] == "key") {
      QTest::keyClick(single(), a[1] == "right" ? Qt::Key_Right : Qt::Key_Left);
    } else if (a[0] == "strip") {
      QTest::keyClick(strip, a[1] == "right" ? Qt::Key_Right : Qt::Key_Left);
    } else if (a[0] == "delete") {
      m_w->doDelete();
    } else if (a[0] == "add") {
      m_w->onAddPanelClicked();
      QCOMPARE(m_sb->getPanelCount(), 11);
      if (a.value(1) == "undo") m_w->getUndoStack()->undo();
    } else if (a[0] == "replace") {
      // The old storyboard goes while the view shows one of its panels.
      m_sb = fixture::openStoryBoard(m_w.get(), {{6, 6, 6}, {6, 6, 6, 6, 6}});
      if (a.size() > 1) setCurrent(a[1].toInt());
    } else if (a[0] == "none") {
      setCurrent(-1);
    }

    QCOMPARE(shownIndex(), after);
    QCOMPARE(view()->getPanel(), panelHandle()->getPanel());
    QCOMPARE(view()->hasPanel(), after >= 0);
    if (after >= 0) {
      QCOMPARE(single()->getPanelIndex(), after);
      QCOMPARE(view()->getSketchArea()->getSketch(), m_sb->getPanel(after)->getSketch());
      QVERIFY(thumbnailInSight(after));
    } else {
      QVERIFY(!view()->getSketchArea()->getSketch());
    }
    if (after == before && a[0] != "delete" && a[0] != "replace")
      QCOMPARE(view()->getPanel(), previous);
  }

  // The strip follows the current panel to either end, however far it is from what is in sight.
  void stripScrollsToTheCurrentPanel() {
    setCurrent(9);
    QVERIFY(thumbnailInSight(9));
    QVERIFY(!thumbnailInSight(0));
    setCurrent(0);
    QVERIFY(thumbnailInSight(0));
    QVERIFY(!thumbnailInSight(9));
  }

  // While another layout is shown the frame leaves its view alone; shown again, it catches up
  // with the current panel.
  void hiddenFrameCatchesUpOnShow() {
    setCurrent(2);
    m_w->setVerticalLayout();
    setCurrent(7);
    QCOMPARE(shownIndex(), 2);
    m_w->setOneViewLayout();
    QCOMPARE(shownIndex(), 7);
    QVERIFY(thumbnailInSight(7));
    // A storyboard replaced meanwhile leaves nothing of the old one in the view.
    m_w->setThumbnailsLayout();
    m_sb = fixture::openStoryBoard(m_w.get(), {{6, 6}});
    QVERIFY(!view()->getPanel());
    m_w->setOneViewLayout();
    QVERIFY(!view()->hasPanel());
  }

  // Panels destroyed while the Single Panel layout is hidden (deleted, then their undo step let
  // go) are never touched again by its large view or its strip.
  void panelsDestroyedWhileHidden() {
    fixture::selectPanels(QStringLiteral("3,4"));
    setCurrent(3);
    QCOMPARE(shownIndex(), 3);
    m_w->setVerticalLayout();
    QPointer<Larkmere::Panel> gone = m_sb->getPanel(3);
    m_w->doDelete();
    m_w->getUndoStack()->clear();
    QVERIFY(gone.isNull());
    QCOMPARE(panelHandle()->getPanel(), m_sb->getPanel(3));
    m_w->setOneViewLayout();
    QCOMPARE(view()->getPanel(), m_sb->getPanel(3));
    QCOMPARE(m_w->getThumbnailsScene()->getItemCount(), 8);
    for (int i = 0; i < 8; ++i)
      QCOMPARE(m_w->getThumbnailsScene()->getItem(i)->getPanel(), m_sb->getPanel(i));
    m_w->setThumbnailsLayout();
    QCOMPARE(m_w->getThumbnailsScene()->getItemCount(), 8);
  }

  // The Columns frame answers the view that shows the current panel, or none; the Single Panel
  // frame always its one view.
  void currentPanelViewOfEachFrame() {
    m_w->setVerticalLayout();
    auto *columns = static_cast<VerticalViewFrame *>(m_w->getViewFrame(MainWindow::VerticalLayout));
    QVERIFY(!columns->getCurrentPanelView());
    setCurrent(1);
    QCOMPARE(columns->getCurrentPanelView(), columns->getView(1));
    columns->setLeftMostPanelIndex(5, true);
    QVERIFY(!columns->getCurrentPanelView());
    QCOMPARE(single()->getCurrentPanelView(), view());
  }

  // Renaming or moving a caption column from the large view changes the storyboard in one undo
  // step and shows at once.
  void captionColumns() {
    setCurrent(3);
    QUndoStack *stack = m_w->getUndoStack();
    LkToolBox *captions = view()->getCaptionList();
    const QStringList titles = m_sb->getCaptionTitles();
    emit captions->itemTitleChanged(1, QStringLiteral("Sound"));
    QCOMPARE(m_sb->getCaptionTitle(1), QStringLiteral("Sound"));
    QCOMPARE(captions->getTitle(1), QStringLiteral("Sound"));
    QCOMPARE(stack->count(), 1);
    stack->undo();
    QCOMPARE(m_sb->getCaptionTitles(), titles);
    QCOMPARE(captions->getTitle(1), titles[1]);

    captions->dropCaption(0, captions->getTab(2)->geometry().center());
    QCOMPARE(m_sb->getCaptionTitles(), QStringList({titles[1], titles[2], titles[0]}));
    QCOMPARE(captions->getTitle(2), titles[0]);
    QCOMPARE(stack->index(), 1);
  }

  // The hide-overlaying-symbols switch and a new camera shape reach the large view's canvas,
  // whose width follows its height.
  void canvasSwitches() {
    setCurrent(0);
    single()->setVectorObjectHidden(true);
    QVERIFY(!view()->getSketchArea()->showVectorObjects());
    single()->setVectorObjectHidden(false);
    QVERIFY(view()->getSketchArea()->showVectorObjects());
    SketchArea *area = view()->getSketchArea();
    app()->getStoryBoardHandle()->setCameraSize(QSize(180, 360));
    QCOMPARE(area->maximumWidth(), int(std::lround(area->height() * 0.5)));
    app()->getStoryBoardHandle()->setCameraSize(QSize(400, 200));
    QCOMPARE(area->maximumWidth(), area->height() * 2);
  }

  // Beside a sketch of any camera's proportions, in a window of the first-run size or a larger
  // one, the captions keep room for their titles in full and for typing; the sketch takes what is
  // left, all of it that its proportions ask when there is room, and never lies under them.
  void captionsKeepTheirRoom_data() {
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<QSize>("window");
    for (const QSize window : {QSize(1440, 860), QSize(1024, 560)})
      for (const QSize camera :
           {QSize(1000, 400), QSize(4000, 400), QSize(400, 1000), QSize(640, 480)})
        QTest::addRow("%dx%d camera, %dx%d window", camera.width(), camera.height(), window.width(),
                      window.height())
            << camera << window;
  }
  void captionsKeepTheirRoom() {
    QFETCH(QSize, camera);
    QFETCH(QSize, window);
    app()->getStoryBoardHandle()->setCameraSize(camera);
    m_w->resize(window);
    setCurrent(0);
    LkToolBox *captions = view()->getCaptionList();
    SketchArea *area = view()->getSketchArea();
    const auto sketch = [&] { return QRect(area->mapTo(view(), QPoint(0, 0)), area->size()); };
    // Laid out anew for the camera and the window: the sketch as wide as its height asks, or the
    // captions at their narrowest, side by side.
    QTRY_VERIFY(
        area->maximumWidth() == area->widthForHeight(area->height()) &&
        (area->width() == area->maximumWidth() || captions->width() == captions->minimumWidth()) &&
        sketch().right() < captions->geometry().left());
    QVERIFY(captions->isVisible());
    QVERIFY(captions->geometry().right() < view()->width());
    QVERIFY(sketch().height() > view()->height() / 2);
    for (int i = 0; i < captions->count(); ++i) {
      LkToolBoxTab *tab = captions->getTab(i);
      QFont bold = tab->font();
      bold.setWeight(QFont::Bold);
      // The tab shows its title whole after its arrow, clear of the handle in its middle.
      QVERIFY2(30 + QFontMetrics(bold).horizontalAdvance(tab->m_title) < tab->width() / 2 - 4,
               qPrintable(tab->m_title));
      QWidget *editor = captions->getWidget(i);
      QCOMPARE(editor->width(), captions->width());
      QVERIFY(editor->height() >= 2 * editor->fontMetrics().lineSpacing());
    }
  }
};

PLOTVANE_TEST_MAIN(TestSingleViewFrame)
#include "test_singleviewframe.moc"
