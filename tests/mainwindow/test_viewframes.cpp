#include "testmain.h"

#include "windowfixture.h"

#include "../app/settingsfixture.h"

#include "app/clipboard.h"
#include "commands/groupdata.h"
#include "commands/layercmd.h"
#include "mainwindow/fullscreenviewframe.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelbar.h"
#include "mainwindow/panelitem.h"
#include "mainwindow/panelstripframe.h"
#include "mainwindow/panelview.h"
#include "mainwindow/singleviewframe.h"
#include "mainwindow/thumbnailsscene.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "tools/sketcharea.h"

#include "lktabbar.h"

#include <QLabel>
#include <QScrollBar>
#include <QUndoStack>

// The Single Panel frame's strip, the full-screen frame, and the panel bars of the Single Panel,
// Columns and Rows layouts.
class TestViewFrames : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;
  Larkmere::StoryBoard *m_sb = nullptr;

  TApp *app() { return TApp::instance(); }
  SingleViewFrame *single() {
    return static_cast<SingleViewFrame *>(m_w->getViewFrame(MainWindow::OneViewLayout));
  }
  FullScreenViewFrame *fullScreen() { return m_w->getFullScreenViewFrame(); }
  QList<PanelView *> panelViews(MainWindow::ViewLayout layout) {
    if (layout == MainWindow::OneViewLayout) return {single()->getPanelView()};
    auto *frame = static_cast<PanelStripFrame *>(m_w->getViewFrame(layout));
    return {frame->getView(0), frame->getView(1), frame->getView(2)};
  }
  // A click on a layer tab, clear of its buttons.
  static void clickTab(LkTabBar *tabs, int index, Qt::KeyboardModifiers modifiers = {}) {
    const QRect tab = tabs->tabRect(index);
    QTest::mouseClick(tabs, Qt::LeftButton, modifiers, QPoint(tab.right() - 6, tab.center().y()));
  }
  // The names of the layers above the background.
  static QString layerNames(const Larkmere::Panel *panel) {
    QStringList out;
    for (int i = 1; i < panel->getSketch()->getLayerCount(); ++i)
      out << panel->getSketch()->getLayer(i)->getName();
    return out.join(' ');
  }
  void showLayout(MainWindow::ViewLayout layout) {
    if (layout == MainWindow::OneViewLayout) m_w->setOneViewLayout();
    if (layout == MainWindow::VerticalLayout) m_w->setVerticalLayout();
    if (layout == MainWindow::HorizontalLayout) m_w->setHorizontalLayout();
  }
  // Each bar's scene number against the scene its panel now stands in, "-" for a view without a
  // panel: "3 3 -" when the views show two panels of scene 3.
  QString barNumbers(MainWindow::ViewLayout layout) {
    QStringList numbers;
    for (PanelView *view : panelViews(layout)) {
      Larkmere::Panel *panel = view->hasPanel() ? view->getPanel() : nullptr;
      if (!panel) {
        numbers << "-";
        continue;
      }
      const QString label = view->getBar()->sceneNumberLabel()->text().trimmed();
      const QString scene = QString::number(m_sb->getSceneIndex(panel->getScene()) + 1);
      numbers << (label == scene ? label : label + "(not " + scene + ")");
    }
    return numbers.join(' ');
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_w = std::make_unique<MainWindow>();
    m_sb = fixture::openStoryBoard(m_w.get(), {{12, 12, 12, 12}, {12, 12, 12, 12, 12, 12}});
    m_w->resize(1200, 800);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
  }
  void cleanup() { fixture::closeWindow(m_w); }

  // Shown after the grid, the Single Panel frame turns the shared scene into one row scrolled to
  // the start; the panel steps scroll the strip and stop at its end.
  void stripIsOneRow() {
    m_w->setThumbnailsLayout();
    ThumbnailsScene *scene = m_w->getThumbnailsScene();
    QCOMPARE(scene->getPlacement(), ThumbnailsScene::Grid);
    m_w->setOneViewLayout();
    QCOMPARE(scene->getPlacement(), ThumbnailsScene::Horizontal);
    QCOMPARE(scene->getCurrentView(), single()->getStrip());
    QCOMPARE(scene->getItemCount(), 10);
    for (int i = 0; i < 10; ++i)
      QCOMPARE(scene->getItem(i)->pos(), QPointF(5 + i * 135, 5));
    QScrollBar *bar = single()->getStripScrollBar();
    QVERIFY(bar->maximum() > bar->minimum());
    QCOMPARE(bar->value(), bar->minimum());
    m_w->onForwardOnePanel();
    QVERIFY(bar->value() > bar->minimum());
    bar->setValue(bar->maximum());
    m_w->onForwardOnePanel();
    QCOMPARE(bar->value(), bar->maximum());
    m_w->onBackOnePage();
    QVERIFY(bar->value() < bar->maximum());
  }

  // Full screen without a current panel shows an empty canvas; a panel made current replaces
  // the sketch and the tabs.
  void fullScreenFollowsTheCurrentPanel() {
    m_w->onShowFullScreen();
    QVERIFY(!fullScreen()->getSketchArea()->getSketch());
    QCOMPARE(fullScreen()->getTabBar()->count(), 0);
    PanelCmd::addLayer(m_sb->getPanel(3), QStringLiteral("Ink"), QPixmap());
    app()->getPanelHandle()->setPanel(m_sb->getPanel(3));
    QCOMPARE(fullScreen()->getSketchArea()->getSketch(), m_sb->getPanel(3)->getSketch());
    QCOMPARE(fullScreen()->getTabBar()->count(), 2);
    QCOMPARE(fullScreen()->getTabBar()->tabText(1), QStringLiteral("Ink"));
    QCOMPARE(fullScreen()->getTabBar()->currentIndex(), 1);
    app()->getPanelHandle()->setPanel(m_sb->getPanel(4));
    QCOMPARE(fullScreen()->getSketchArea()->getSketch(), m_sb->getPanel(4)->getSketch());
    QCOMPARE(fullScreen()->getTabBar()->count(), 1);
    m_w->onShowFullScreen();
  }

  // Hiding and locking from a tab act at once and leave no undo step; adding and moving layers
  // are undo steps and rebuild the tabs.
  void fullScreenLayerTabs() {
    Larkmere::Panel *panel = m_sb->getPanel(2);
    app()->getPanelHandle()->setPanel(panel);
    m_w->onShowFullScreen();
    m_w->getUndoStack()->clear();
    LkTabBar *tabs = fullScreen()->getTabBar();
    emit tabs->addLayer();
    QCOMPARE(panel->getSketch()->getLayerCount(), 2);
    QCOMPARE(m_w->getUndoStack()->count(), 1);
    QCOMPARE(tabs->count(), 2);
    emit tabs->hideChanged(1);
    emit tabs->lockChanged(1);
    QVERIFY(panel->getSketch()->getLayer(1)->isHidden());
    QVERIFY(panel->getSketch()->getLayer(1)->isLocked());
    emit tabs->hideChanged(7); // no such layer
    QCOMPARE(m_w->getUndoStack()->count(), 1);
    emit tabs->addLayer();
    Layer *top = panel->getSketch()->getLayer(2);
    emit tabs->tabMoved(2, 1);
    QCOMPARE(panel->getSketch()->getLayer(1), top);
    QCOMPARE(m_w->getUndoStack()->count(), 3);
    QVERIFY(tabs->isTabHidden(2));
    m_w->getUndoStack()->undo();
    QCOMPARE(panel->getSketch()->getLayer(2), top);
    m_w->onShowFullScreen();
  }

  // Layers one and two picked on the Single Panel layout's tabs stay picked, each under its new
  // place, when a drag moves layer three to just above the background, and through Undo and
  // Redo; Merge Layers then merges those two.
  void layerTabsFollowAMove() {
    Larkmere::Panel *panel = m_sb->getPanel(2);
    for (const char *name : {"one", "two", "three"})
      PanelCmd::addLayer(panel, name, QPixmap());
    app()->getPanelHandle()->setPanel(panel);
    m_w->setOneViewLayout();
    m_w->getUndoStack()->clear();
    LkTabBar *tabs = single()->getPanelView()->getLayerTabBar();
    QTRY_COMPARE(tabs->count(), 4);
    clickTab(tabs, 1);
    clickTab(tabs, 2, Qt::ControlModifier);
    QCOMPARE(tabs->getSelectedTabs(), QList<int>({1, 2}));
    const auto names = [panel] { return layerNames(panel); };

    emit tabs->tabMoved(3, 1);
    QCOMPARE(names(), QString("three one two"));
    QCOMPARE(tabs->getSelectedTabs(), QList<int>({2, 3}));
    m_w->getUndoStack()->undo();
    QCOMPARE(names(), QString("one two three"));
    QCOMPARE(tabs->getSelectedTabs(), QList<int>({1, 2}));
    m_w->getUndoStack()->redo();
    QCOMPARE(tabs->getSelectedTabs(), QList<int>({2, 3}));
    m_w->onMergeLayer();
    QCOMPARE(names(), QString("three one"));
    QCOMPARE(tabs->getSelectedTabs(), QList<int>({2}));
  }

  // In the Columns layout, layers one and two of the third panel picked on its tabs, then a turn
  // to the second panel (its layers a and b), as the Left key does: the third panel's tabs still
  // show their layers picked, and the window's Merge Layers, Copy, Cut and Delete act on those,
  // never on the current panel's layers at the same places.
  void layerActionsActOnTheLayersPicked_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("third"); // the third panel's layers after it
    QTest::addColumn<QString>("copied");
    QTest::newRow("merge") << "Merge Layers"
                           << "one three"
                           << "";
    QTest::newRow("copy") << "&Copy"
                          << "one two three"
                          << "one two";
    QTest::newRow("cut") << "&Cut"
                         << "three"
                         << "one two";
    QTest::newRow("delete") << "&Delete"
                            << "three"
                            << "";
  }
  void layerActionsActOnTheLayersPicked() {
    QFETCH(QString, action);
    QFETCH(QString, third);
    QFETCH(QString, copied);
    Clipboard::instance()->setData(nullptr, std::string(), false);
    Larkmere::Panel *second = m_sb->getPanel(1), *panel = m_sb->getPanel(2);
    for (const char *name : {"a", "b"})
      PanelCmd::addLayer(second, name, QPixmap());
    for (const char *name : {"one", "two", "three"})
      PanelCmd::addLayer(panel, name, QPixmap());
    m_w->setVerticalLayout();
    app()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    LkTabBar *tabs = panelViews(MainWindow::VerticalLayout)[2]->getLayerTabBar();
    QTRY_COMPARE(tabs->count(), 4);
    clickTab(tabs, 1);
    clickTab(tabs, 2, Qt::ControlModifier);
    QCOMPARE(app()->getPanelHandle()->getPanel(), panel);
    app()->getPanelHandle()->setPanel(second);
    QCOMPARE(tabs->getSelectedTabs(), QList<int>({1, 2}));
    if (action == "Merge Layers")
      m_w->onMergeLayer();
    else
      m_w->getAction(action.toLatin1().constData())->trigger();
    QCOMPARE(layerNames(panel), third);
    QCOMPARE(layerNames(second), QString("a b"));
    const auto *data = dynamic_cast<LayerGroupData *>(Clipboard::instance()->getData());
    QStringList got;
    for (int i = 0; data && i < data->heldGroup().getLayerCount(); ++i)
      got << data->heldGroup().getLayer(i)->getName();
    QCOMPARE(got.join(' '), copied);
  }

  // Scenes [A B] [C D] [E], C current: scene 1 deleted, or a panel dropped on a view, renumbers
  // the scene of a panel a view keeps showing, first in its scene as before; every bar follows,
  // also through undo, redo and a switch to another layout and back.
  void panelBarsFollowTheScenes_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("dropped"); // -1: scene 1 deleted
    QTest::addColumn<int>("onto");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("undone");
    const int single = MainWindow::OneViewLayout;
    // The large view shows C: [C D] [E].
    QTest::newRow("single, scene 1 deleted") << single << -1 << 0 << "1"
                                             << "2";
    // E dropped on C goes in front of it, into a scene of its own: [A B] [E] [C D].
    QTest::newRow("single, E dropped on C") << single << 4 << 2 << "3"
                                            << "2";
    const std::pair<const char *, MainWindow::ViewLayout> strips[] = {
        {"columns", MainWindow::VerticalLayout}, {"rows", MainWindow::HorizontalLayout}};
    for (const auto &[name, layout] : strips) {
      // The views show C D E.
      QTest::addRow("%s, scene 1 deleted", name) << int(layout) << -1 << 0 << "1 1 2"
                                                 << "1 1 2";
      // B dropped on A goes in front of it: [B] [A] [C D] [E]; the third view keeps C.
      QTest::addRow("%s, B dropped on A", name) << int(layout) << 1 << 0 << "1 2 3"
                                                << "1 1 2";
    }
  }
  void panelBarsFollowTheScenes() {
    QFETCH(int, layout);
    QFETCH(int, dropped);
    QFETCH(int, onto);
    QFETCH(QString, done);
    QFETCH(QString, undone);
    const auto shown = MainWindow::ViewLayout(layout);
    m_sb = fixture::openStoryBoard(m_w.get(), {{12, 12}, {12, 12}, {12}});
    showLayout(shown);
    // Selected as well, so that an undo of new scenes makes it current again.
    fixture::selectPanels("2");
    app()->getPanelHandle()->setPanel(m_sb->getPanel(2));
    QCOMPARE(barNumbers(shown), undone);
    if (dropped < 0) {
      fixture::selectPanels("0,1");
      m_w->getAction("&Delete")->trigger();
    } else {
      const QList<PanelView *> views = panelViews(shown);
      Larkmere::Panel *target = m_sb->getPanel(onto);
      const auto view = std::find_if(views.cbegin(), views.cend(),
                                     [&](PanelView *v) { return v->getPanel() == target; });
      QVERIFY(view != views.cend());
      (*view)->dropPanel(dropped);
    }
    QCOMPARE(m_w->getUndoStack()->count(), 1);
    QCOMPARE(barNumbers(shown), done);
    m_w->getUndoStack()->undo();
    QCOMPARE(barNumbers(shown), undone);
    m_w->getUndoStack()->redo();
    QCOMPARE(barNumbers(shown), done);
    m_w->setThumbnailsLayout();
    m_w->getUndoStack()->undo();
    showLayout(shown);
    QCOMPARE(barNumbers(shown), undone);
  }

  // The storyboard about to go takes the panel and its sketch out of the full-screen frame.
  void fullScreenLetsGoOfADeletedStoryBoard() {
    app()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    QVERIFY(fullScreen()->getSketchArea()->getSketch());
    emit app()->getStoryBoardHandle()->storyBoardHasToDelete();
    QVERIFY(!fullScreen()->getPanel());
    QVERIFY(!fullScreen()->getSketchArea()->getSketch());
  }
};

PLOTVANE_TEST_MAIN(TestViewFrames)
#include "test_viewframes.moc"
