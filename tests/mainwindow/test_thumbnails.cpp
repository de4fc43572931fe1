#include "testmain.h"

#include "windowfixture.h"

#include "../app/settingsfixture.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelitem.h"
#include "mainwindow/thumbnailsscene.h"
#include "mainwindow/thumbviewframe.h"
#include "model/palette.h"
#include "model/sketch.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneHelpEvent>
#include <QPainter>
#include <QtConcurrent>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QToolTip>
#include <QUndoStack>

#include <map>

using Drop = PanelItem::DropPosition;

namespace {

QString fixturePath(const char *name) {
  return QStringLiteral(PLOTVANE_TEST_DATA "/") + QLatin1String(name);
}

} // namespace

// The thumbnails: grid geometry, outlines, selection by click and key, drop positions and their
// marker, moving panels by drop, and pictures dropped on a thumbnail. Pictures are drawn on
// worker threads: every wait for them is the background wait.
class TestThumbnails : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;
  Larkmere::StoryBoard *m_sb = nullptr;

  TApp *app() { return TApp::instance(); }
  // The window, built by the cases that use one: the tables of rules need none, and a window
  // for each of their rows costs more than all the rest on a busy machine.
  MainWindow *win() {
    if (!m_w) m_w = std::make_unique<MainWindow>();
    return m_w.get();
  }
  ThumbnailsScene *scene() { return win()->getThumbnailsScene(); }
  ThumbViewFrame *frame() {
    return static_cast<ThumbViewFrame *>(win()->getViewFrame(MainWindow::ThumbnailsLayout));
  }

  // Scenes of the given panel counts, nothing current or selected, an empty undo stack.
  void openDocument(const QList<int> &scenes) {
    QList<QList<int>> durations;
    for (int n : scenes)
      durations << QList<int>(n, 12);
    m_sb = fixture::openStoryBoard(win(), durations);
  }
  void selectPanels(const QString &indices) { fixture::selectPanels(indices); }
  // The document shown in the Thumbnails layout of a 1200x800 window; false if never exposed.
  bool showGrid(const QList<int> &scenes) {
    openDocument(scenes);
    win()->resize(1200, 800);
    win()->show();
    win()->setThumbnailsLayout();
    return QTest::qWaitForWindowExposed(win());
  }

  // What each thumbnail must show, from the storyboard's lists alone: its panel, the scene and
  // panel number in the "scene.panel/count" numbering (" CONT " after the first panel in the
  // CONT numbering), the duration in the current time code, the outline by its place in the
  // scene, and the scene's duration as its tool tip once the pointer rests on it.
  void checkThumbnails() {
    QCOMPARE(scene()->getItemCount(), m_sb->getPanelCount());
    StoryBoardHandle *handle = app()->getStoryBoardHandle();
    const bool cont = app()->getSceneNumbering() == TApp::SceneNumberCont;
    int global = 0;
    for (int s = 0; s < m_sb->getSceneCount(); ++s) {
      Larkmere::Scene *sc = m_sb->getScene(s);
      const int n = sc->getPanelCount();
      int frames = 0;
      for (int p = 0; p < n; ++p)
        frames += sc->getPanel(p)->getTime();
      const QString tip = "Scene duration: " + handle->getTimeCodeString(frames, TApp::HHMMSSFF);
      for (int p = 0; p < n; ++p, ++global) {
        PanelItem *item = scene()->getItem(global);
        QCOMPARE(item->getPanel(), sc->getPanel(p));
        const QString number = n == 1 ? QString(" %1 ").arg(s + 1)
                               : cont ? (p == 0 ? QString(" %1 ").arg(s + 1) : " CONT ")
                                      : QString(" %1.%2/%3 ").arg(s + 1).arg(p + 1).arg(n);
        QCOMPARE(item->getNumberText(), number);
        QCOMPARE(item->getDurationText(),
                 handle->getTimeCodeString(sc->getPanel(p)->getTime(), app()->getTimeCode()));
        const int place = n == 1 ? 0 : p == 0 ? 1 : p == n - 1 ? 2 : 3;
        QCOMPARE(item->getPanelShape(), PanelItem::outline(item->width(), item->height(), place));
        QGraphicsSceneHelpEvent help(QEvent::GraphicsSceneHelp);
        help.setScenePos(item->sceneBoundingRect().center());
        QCoreApplication::sendEvent(scene(), &help);
        QCOMPARE(QToolTip::text(), tip);
      }
    }
    QToolTip::hideText();
  }
  // The picture of the item's panel as its drawing is now, drawn here.
  static QImage freshPicture(const PanelItem *item) {
    QImage fresh;
    Sketch::drawSmallImage(item->getPanel()->getSketch()->takeSnapshot(), fresh,
                           item->getPictureBox(), grey190);
    return fresh.convertToFormat(QImage::Format_RGB32);
  }
  // One step of a user's on the storyboard.
  void act(const QString &step) {
    const QStringList w = step.split(' ');
    const auto arg = [&](int i) { return w.value(i).toInt(); };
    if (w[0] == "drop") PanelCmd::movePanels({arg(1)}, arg(2)); // as a drop in Columns
    if (w[0] == "move") PanelCmd::movePanel({arg(1), arg(2)}, {arg(1), arg(3)}, true);
    if (w[0] == "add") PanelCmd::insertPanel({arg(1), arg(2)}, new Larkmere::Panel(nullptr, true));
    if (w[0] == "delete") PanelCmd::deletePanel({arg(1), arg(2)});
    if (w[0] == "time") PanelCmd::setTime(m_sb->getPanel(arg(1)), arg(2));
    // Every panel's own announcement alone, as a change outside the history makes it.
    for (int i = 0; w[0] == "announced" && i < m_sb->getPanelCount(); ++i)
      m_sb->getPanel(i)->setTime(m_sb->getPanel(i)->getTime() + 1);
    if (w[0] == "undo") win()->getAction("&Undo")->trigger();
    if (w[0] == "redo") win()->getAction("&Redo")->trigger();
    if (w[0] == "frames") app()->setTimeCode(TApp::Frames);
    if (w[0] == "cont") app()->setSceneNumbering(TApp::SceneNumberCont);
    QCoreApplication::processEvents();
  }
  // Shows the layout: "grid" (Thumbnails), "strip" (Single Panel) or "hidden" (Columns).
  void showLayout(const QString &layout) {
    if (layout == "grid") win()->setThumbnailsLayout();
    if (layout == "strip") win()->setOneViewLayout();
    if (layout == "hidden") win()->setVerticalLayout();
    QCoreApplication::processEvents();
  }

private Q_SLOTS:
  void init() { m_settings.clear(); }
  void cleanup() {
    fixture::closeWindow(m_w);
    m_sb = nullptr;
    app()->setTimeCode(TApp::SSFF);
    app()->setSceneNumbering(TApp::SceneNumber);
  }

  void gridGeometry_data() {
    QTest::addColumn<int>("viewport");
    QTest::addColumn<int>("perRow");
    QTest::addColumn<double>("cellWidth"); // 0: no cell, nothing laid out
    QTest::addColumn<double>("cellHeight");
    QTest::addColumn<int>("left");
    QTest::newRow("720, six a row") << 720 << 6 << 115.0 << 95.0 << 12;
    QTest::newRow("719, six a row") << 719 << 6 << 114.0 << 94.0 << 15;
    QTest::newRow("two a row") << 100 << 2 << 45.0 << 25.0 << 2;
    QTest::newRow("ten a row") << 1000 << 10 << 95.0 << 75.0 << 22;
    QTest::newRow("hidden view") << 0 << 6 << 0.0 << 0.0 << 0;
    QTest::newRow("margins only") << 30 << 6 << 0.0 << 0.0 << 0;
    QTest::newRow("cell of 1 pixel") << 36 << 6 << 0.0 << 0.0 << 0;
    QTest::newRow("cell too low for an item") << 180 << 6 << 0.0 << 0.0 << 0;
  }
  void gridGeometry() {
    QFETCH(int, viewport);
    QFETCH(int, perRow);
    QFETCH(double, cellWidth);
    QFETCH(double, cellHeight);
    QFETCH(int, left);
    const ThumbnailsScene::GridCells cells = ThumbnailsScene::gridCells(viewport, perRow, 5, 20);
    QCOMPARE(cells.isEmpty(), cellWidth == 0);
    if (cells.isEmpty()) return;
    QCOMPARE(cells.width, cellWidth);
    QCOMPARE(cells.height, cellHeight);
    QCOMPARE(cells.left, left);
  }

  // A reading's pictures cut into tasks: every worker gets one, a task draws from at most
  // kTaskPixels of layers unless it has a single picture, and the tasks take the pictures in
  // order, each one once.
  void readingTasks_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("pixels");
    QTest::addColumn<int>("workers");
    QTest::addColumn<QList<qsizetype>>("sizes");
    const qint64 small = 320 * 180, hd = 1920 * 1080;
    QTest::newRow("nothing") << 0 << qint64(0) << 4 << QList<qsizetype>{};
    QTest::newRow("a page of small sketches, one worker")
        << 24 << 24 * small << 1 << QList<qsizetype>{24};
    QTest::newRow("a page of small sketches, seven workers")
        << 24 << 24 * small << 7 << QList<qsizetype>{3, 3, 4, 3, 4, 3, 4};
    QTest::newRow("full HD pictures, one each") << 3 << 3 * hd << 1 << QList<qsizetype>{1, 1, 1};
    QTest::newRow("two layers of 960x540")
        << 5 << qint64(5 * 2 * 960 * 540) << 1 << QList<qsizetype>{1, 2, 2};
    QTest::newRow("fewer pictures than workers") << 2 << 2 * small << 7 << QList<qsizetype>{1, 1};
    QTest::newRow("one huge picture") << 1 << 40 * hd << 1 << QList<qsizetype>{1};
    QTest::newRow("no worker counted") << 4 << 4 * small << 0 << QList<qsizetype>{4};
  }
  void readingTasks() {
    QFETCH(int, count);
    QFETCH(qint64, pixels);
    QFETCH(int, workers);
    QFETCH(QList<qsizetype>, sizes);
    QCOMPARE(ThumbnailsScene::taskSizes(count, pixels, workers), sizes);
  }

  // Items of the grid take the cells less the margin; below 110 pixels the duration goes.
  void durationNeedsRoom_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("shown");
    QTest::newRow("110") << 110.0 << true;
    QTest::newRow("109") << 109.0 << false;
    QTest::newRow("130") << 130.0 << true;
  }
  void durationNeedsRoom() {
    QFETCH(double, width);
    QFETCH(bool, shown);
    PanelItem item(130, 110, nullptr);
    item.setSize(width, width - 20);
    QCOMPARE(item.isDurationShown(), shown);
    QCOMPARE(item.boundingRect(), QRectF(-3, -3, width + 6, width - 14));
  }

  void outline_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QVector<QPointF>>("points");
    const double e = 11, q = 11.25;
    QTest::newRow("alone: an octagon")
        << 0 << QVector<QPointF>{{e, 0},        {110 - e, 0}, {110, q},    {110, 90 - q},
                                 {110 - e, 90}, {e, 90},      {0, 90 - q}, {0, q}};
    QTest::newRow("first: open to the right")
        << 1 << QVector<QPointF>{{e, 0},    {114, 0}, {114, q},    {114, 90 - q},
                                 {114, 90}, {e, 90},  {0, 90 - q}, {0, q}};
    QTest::newRow("last: open to the left")
        << 2 << QVector<QPointF>{{0, 0},        {110 - e, 0}, {110, q},    {110, 90 - q},
                                 {110 - e, 90}, {0, 90},      {0, 90 - q}, {0, q}};
    QTest::newRow("middle: open both ways")
        << 3 << QVector<QPointF>{{0, 0},    {114, 0}, {114, q},    {114, 90 - q},
                                 {114, 90}, {0, 90},  {0, 90 - q}, {0, q}};
  }
  void outline() {
    QFETCH(int, position);
    QFETCH(QVector<QPointF>, points);
    QCOMPARE(PanelItem::outline(110, 90, position), points);
  }

  // The items of a laid-out scene: one band per scene, rebuilt when a panel changes place.
  void itemOutlinesFollowTheScenes() {
    openDocument({1, 3});
    win()->setThumbnailsLayout();
    scene()->updatePanels();
    QCOMPARE(scene()->getItemCount(), 4);
    PanelItem *alone = scene()->getItem(0);
    QCOMPARE(alone->getPanelShape(), PanelItem::outline(alone->width(), alone->height(), 0));
    PanelItem *middle = scene()->getItem(2);
    QCOMPARE(middle->getPanelShape(), PanelItem::outline(middle->width(), middle->height(), 3));
    PanelCmd::deletePanel({1, 2});
    QCOMPARE(scene()->getItemCount(), 3);
    QCOMPARE(middle->getPanelShape(), PanelItem::outline(middle->width(), middle->height(), 2));
  }

  // Every thumbnail shows its panel's number, duration, outline and scene duration after the
  // user's steps, taken with the thumbnails in sight (grid or strip) or hidden behind Columns
  // and shown again; the thumbnails then follow further changes in sight, a panel's own
  // announcement among them.
  void thumbnailsFollowTheSteps_data() {
    QTest::addColumn<QList<int>>("scenes");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("grid: panel 1 dropped on panel 3")
        << QList<int>{4, 2} << "grid" << QStringList{"drop 0 3"};
    QTest::newRow("hidden: the drop undone and redone")
        << QList<int>{4, 2} << "hidden" << QStringList{"drop 0 3", "undo", "redo"};
    QTest::newRow("hidden: moved within its scene, undone")
        << QList<int>{5, 1} << "hidden" << QStringList{"move 0 0 4", "undo"};
    QTest::newRow("hidden: moved within its scene, undone, redone")
        << QList<int>{5, 1} << "hidden" << QStringList{"move 0 4 0", "undo", "redo"};
    QTest::newRow("strip: a panel added in front, one deleted")
        << QList<int>{3, 1} << "strip" << QStringList{"add 0 0", "delete 1 0"};
    QTest::newRow("hidden: a panel added to a lone one")
        << QList<int>{1, 3} << "hidden" << QStringList{"add 0 1"};
    QTest::newRow("grid: durations and the time code")
        << QList<int>{3, 2} << "grid" << QStringList{"time 1 30", "frames", "time 4 7"};
    QTest::newRow("hidden: a duration, the time code and CONT numbering")
        << QList<int>{3, 2} << "hidden" << QStringList{"time 1 30", "frames", "cont"};
  }
  void thumbnailsFollowTheSteps() {
    QFETCH(QList<int>, scenes);
    QFETCH(QString, layout);
    QFETCH(QStringList, steps);
    app()->setSceneNumbering(TApp::ScenePanelTotalNumber);
    QVERIFY(showGrid(scenes));
    showLayout(layout);
    QCOMPARE(scene()->getItemCount(), m_sb->getPanelCount());
    for (const QString &step : steps)
      act(step);
    showLayout(layout == "hidden" ? "grid" : layout);
    for (const char *next : {"", "move 0 0 1", "time 0 19", "announced"}) {
      if (*next) act(next);
      checkThumbnails();
      if (QTest::currentTestFailed()) return;
    }
    win()->hide();
  }

  // A document may number its panels and scenes in any order: the thumbnails show their places,
  // before and after a move taken back while they were hidden.
  void oddlyNumberedDocument() {
    app()->setSceneNumbering(TApp::ScenePanelTotalNumber);
    win()->resize(1200, 800);
    win()->show();
    QVERIFY(QTest::qWaitForWindowExposed(win()));
    QVERIFY(win()->loadFile(fixturePath("documents/OddNumbers.plv")));
    m_sb = app()->getStoryBoardHandle()->getStoryBoard();
    QCOMPARE(m_sb->getPanelCount(), 5);
    QCOMPARE(m_sb->getScene(0)->getPanel(1)->getNumber(), 1); // as the document says
    win()->setThumbnailsLayout();
    QCoreApplication::processEvents();
    checkThumbnails();
    if (QTest::currentTestFailed()) return;
    showLayout("hidden");
    act("move 0 2 0");
    act("undo");
    showLayout("grid");
    checkThumbnails();
    win()->hide();
  }

  // A shown grid places each item in its cell; a view too narrow for a cell moves nothing.
  void gridLayout() {
    QVERIFY(showGrid({4, 3, 5, 2}));
    scene()->updatePanels();
    QCOMPARE(scene()->getItemCount(), 14);
    const int viewport = frame()->getView()->viewport()->width();
    const auto cells = ThumbnailsScene::gridCells(viewport, 6, 5, 20);
    QVERIFY(!cells.isEmpty());
    for (int i = 0; i < 14; ++i) {
      PanelItem *item = scene()->getItem(i);
      QCOMPARE(item->pos(),
               QPointF(cells.left + (i % 6) * cells.width, 5 + (i / 6) * cells.height));
      QCOMPARE(item->width(), cells.width - 5);
      QCOMPARE(item->getPanel(), m_sb->getPanel(i));
    }
    const QPointF last = scene()->getItem(13)->pos();
    frame()->getView()->setFixedWidth(20);
    QCoreApplication::processEvents();
    scene()->updatePanels();
    QCOMPARE(scene()->getItem(13)->pos(), last);

    // Panels per row from the spin box, kept by the preference.
    frame()->getView()->setMinimumWidth(0);
    frame()->getView()->setMaximumWidth(QWIDGETSIZE_MAX);
    QCoreApplication::processEvents();
    frame()->getSpinBox()->setValue(4);
    QCOMPARE(scene()->getPanelsPerRow(), 4);
    QCOMPARE(app()->getPanelsPerRow(), 4);
    QCOMPARE(scene()->getItem(4)->pos().x(), scene()->getItem(0)->pos().x());
    frame()->getSpinBox()->setValue(11);
    QCOMPARE(frame()->getPanelsPerRow(), 10);

    // Fewer panels: the surplus items go.
    PanelCmd::deleteScene(2);
    QCOMPARE(scene()->getItemCount(), 9);
    win()->hide();
  }

  // After every reset and relayout the thumbnails in sight get their pictures, then those of the
  // pages before and after the one in sight; those farther are not read. The grid still scrolls
  // to its end (the reset empties the scroll bars and the scene comes back the same size),
  // reading the pictures of the rows coming into sight.
  void picturesInSight() {
    QVERIFY(showGrid({20, 20, 20}));
    frame()->getSpinBox()->setValue(6); // ten rows, three of them in sight
    QGraphicsView *view = frame()->getView();
    // Whether the item meets the viewport grown by `pages` of its height above and below.
    const auto within = [&](int i, int pages) {
      PanelItem *item = scene()->getItem(i);
      const int h = view->viewport()->height();
      return view->mapFromScene(item->sceneBoundingRect())
          .boundingRect()
          .intersects(view->viewport()->rect().adjusted(0, -pages * h, 0, pages * h));
    };
    const auto inSight = [&](int i) { return within(i, 0); };
    const auto picturesFollowSight = [&] {
      for (int i = 0; i < scene()->getItemCount(); ++i)
        if (scene()->getItem(i)->getDisplayImage().isNull() == within(i, 1)) return false;
      return true;
    };
    for (int round = 0; round < 5; ++round) {
      scene()->resetPanels();
      scene()->updatePanels();
      QVERIFY(plotvane_test::waitForBackground([&] { return picturesFollowSight(); }));
    }
    QVERIFY(!within(59, 1));
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    QVERIFY(inSight(59));
    // Pictures read before stay with their thumbnails; the pictures come back in any order.
    const auto allInSightShown = [&] {
      for (int i = 0; i < scene()->getItemCount(); ++i)
        if (inSight(i) && scene()->getItem(i)->getDisplayImage().isNull()) return false;
      return true;
    };
    QVERIFY(plotvane_test::waitForBackground([&] { return allInSightShown(); }));
    QVERIFY(!scene()->getItem(59)->getDisplayImage().isNull());
    win()->hide();
  }

  // Scrolled page by page to the end and back, as a user scrolls: thumbnails far from sight let
  // go of their pictures, the pictures drawn for those coming into sight reuse that memory, and
  // every picture shown is the one its panel gives, never what was drawn there before. Each
  // panel is filled with a colour of its own, so a picture drawn over another shows if any of
  // the old one is left.
  void farPicturesLetGoAndReused() {
    openDocument(QList<int>(30, 10)); // 50 rows of six, three in sight
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      QImage image = m_sb->getPanel(i)->getSketch()->getImage(0);
      QPainter(&image).fillRect(image.rect(), QColor(i % 250, 60 * (i / 250), 128));
    }
    win()->resize(1200, 800);
    win()->show();
    win()->setThumbnailsLayout();
    QVERIFY(QTest::qWaitForWindowExposed(win()));
    frame()->getSpinBox()->setValue(6);
    QGraphicsView *view = frame()->getView();
    const auto within = [&](int i, int pages) {
      const int h = view->viewport()->height();
      return view->mapFromScene(scene()->getItem(i)->sceneBoundingRect())
          .boundingRect()
          .intersects(view->viewport()->rect().adjusted(0, -pages * h, 0, pages * h));
    };
    const auto picture = [&](int i) { return scene()->getItem(i)->getDisplayImage(); };
    const auto inSightShown = [&] {
      for (int i = 0; i < scene()->getItemCount(); ++i)
        if (within(i, 0) && picture(i).isNull()) return false;
      return true;
    };
    // The pictures in sight against fresh drawings of their panels.
    const auto inSightRight = [&] {
      for (int i = 0; i < scene()->getItemCount(); ++i)
        if (within(i, 0) && picture(i) != freshPicture(scene()->getItem(i))) return false;
      return true;
    };
    QVERIFY(plotvane_test::waitForBackground([&] { return inSightShown(); }));
    QSet<const uchar *> memory;
    const auto note = [&] {
      for (int i = 0; i < scene()->getItemCount(); ++i)
        if (!picture(i).isNull()) memory.insert(picture(i).constBits());
    };
    note();
    QScrollBar *bar = view->verticalScrollBar();
    int reused = 0;
    // Below the sight, pictures are drawn two pages ahead and no farther while the steps keep
    // coming onto pages drawn ahead.
    const auto aheadBounded = [&] {
      const int bottom = view->viewport()->rect().bottom();
      for (int i = 0; i < scene()->getItemCount(); ++i)
        if (!picture(i).isNull() &&
            view->mapFromScene(scene()->getItem(i)->sceneBoundingRect()).boundingRect().top() >
                bottom &&
            !within(i, 2))
          return false;
      return true;
    };
    // A picture shown is its thumbnail's alone, not also the reading's that drew it: it can be
    // let go as soon as it is far.
    const auto inSightOwned = [&] {
      for (int i = 0; i < scene()->getItemCount(); ++i)
        if (within(i, 0) && !scene()->getItem(i)->getDisplayImage().isDetached()) return false;
      return true;
    };
    for (int step = 0; step < 40 && bar->value() < bar->maximum(); ++step) {
      bar->setValue(bar->value() + bar->pageStep());
      QVERIFY(plotvane_test::waitForBackground([&] { return inSightShown(); }));
      QVERIFY(inSightOwned());
      for (int i = 0; i < scene()->getItemCount(); ++i)
        reused += within(i, 0) && memory.contains(picture(i).constBits());
      QVERIFY(inSightRight());
      QVERIFY(aheadBounded());
      note();
    }
    // The view rests: the pages around it are read, and no more.
    QVERIFY(plotvane_test::waitForBackground([&] { return !scene()->isReading(); }));
    QVERIFY(aheadBounded());
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(reused > 0);
    // Only thumbnails near sight keep a picture: the first rows are far above.
    for (int i = 0; i < scene()->getItemCount(); ++i)
      QVERIFY2(picture(i).isNull() || within(i, 5), qPrintable(QString::number(i)));
    QVERIFY(picture(0).isNull());
    // Back to the top, the pictures let go are read again, at each step.
    for (int step = 0; step < 40 && bar->value() > bar->minimum(); ++step) {
      bar->setValue(bar->value() - bar->pageStep());
      QVERIFY(plotvane_test::waitForBackground([&] { return inSightShown(); }));
      QVERIFY(inSightRight());
    }
    QCOMPARE(bar->value(), bar->minimum());
    QVERIFY(!picture(0).isNull());
    win()->hide();
  }

  // Panels moved, deleted or added, in sight or behind Columns, take their pictures along: every
  // thumbnail shows its panel's drawing at once, and only a new panel waits for a reading. Each
  // panel is filled with a colour of its own, and a picture shown is known by its memory.
  void picturesGoWithTheirPanels_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("read"); // pictures read for the step
    for (const char *layout : {"grid", "hidden"}) {
      QTest::addRow("%s, the first dropped last", layout) << layout << "drop 0 12" << 0;
      QTest::addRow("%s, the first deleted", layout) << layout << "delete 0 0" << 0;
      QTest::addRow("%s, one added first", layout) << layout << "add 0 0" << 1;
    }
  }
  void picturesGoWithTheirPanels() {
    QFETCH(QString, layout);
    QFETCH(QString, step);
    QFETCH(int, read);
    QVERIFY(showGrid({6, 6}));
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      QImage image = m_sb->getPanel(i)->getSketch()->getImage(0);
      QPainter(&image).fillRect(image.rect(), QColor::fromHsv(i * 30, 200, 200));
      m_sb->getPanel(i)->getSketch()->notifySketchModified();
    }
    const auto allCurrent = [&] {
      for (int i = 0; i < scene()->getItemCount(); ++i)
        if (!scene()->getItem(i)->isPictureCurrent()) return false;
      return true;
    };
    QVERIFY(plotvane_test::waitForBackground([&] { return allCurrent(); }));
    std::map<const Larkmere::Panel *, qint64> shown;
    for (int i = 0; i < scene()->getItemCount(); ++i)
      shown[m_sb->getPanel(i)] = scene()->getItem(i)->getDisplayImage().cacheKey();
    showLayout(layout);
    act(step);
    showLayout("grid");
    int drawn = 0;
    for (int i = 0; i < scene()->getItemCount(); ++i) {
      PanelItem *item = scene()->getItem(i);
      QCOMPARE(item->getPanel(), m_sb->getPanel(i));
      const auto before = shown.find(item->getPanel());
      if (before == shown.end()) {
        ++drawn;
        continue;
      }
      QVERIFY2(item->isPictureCurrent(), qPrintable(QString::number(i)));
      QCOMPARE(item->getDisplayImage().cacheKey(), before->second);
    }
    QCOMPARE(drawn, read);
    QVERIFY(plotvane_test::waitForBackground([&] { return allCurrent(); }));
    for (int i = 0; i < scene()->getItemCount(); ++i)
      QCOMPARE(scene()->getItem(i)->getDisplayImage(), freshPicture(scene()->getItem(i)));
    win()->hide();
  }

  // A panel freed while the thumbnails are hidden (nothing is laid out then) leaves no thumbnail
  // pointing at it: showing the grid again binds the remaining panels.
  void panelFreedWhileHidden() {
    QVERIFY(showGrid({3}));
    QCOMPARE(scene()->getItemCount(), 3);
    win()->setVerticalLayout();
    QVERIFY(!scene()->isShown());
    PanelCmd::deletePanel({0, 0});
    win()->getUndoStack()->clear(); // the command holding the deleted panel goes, and the panel
    win()->setThumbnailsLayout();
    QCOMPARE(scene()->getItemCount(), 2);
    for (int i = 0; i < 2; ++i)
      QCOMPARE(scene()->getItem(i)->getPanel(), m_sb->getPanel(i));
    win()->hide();
  }

  // Deleting panels or the storyboard while thumbnails are read: the reading stops first, so no
  // worker reaches a deleted item or panel (the address sanitizer run watches this).
  void deletingWhileLoading() {
    QVERIFY(showGrid({20, 20, 20}));
    for (int round = 0; round < 5; ++round) {
      scene()->resetPanels();
      scene()->updatePanels();
      PanelCmd::deleteScene(m_sb->getSceneCount() - 1);
      QCOMPARE(scene()->getItemCount(), m_sb->getPanelCount());
      win()->getUndoStack()->undo();
      QCOMPARE(scene()->getItemCount(), 60);
    }
    scene()->updatePanels();
    app()->getStoryBoardHandle()->setStoryBoard(new Larkmere::StoryBoard());
    m_sb = nullptr;
    QCOMPARE(scene()->getItemCount(), 0);
    QCoreApplication::processEvents();
    win()->hide();
  }

  // What a thumbnail paints: its band in the item colour (the current panel's in the selection
  // colour) reaching into the margin towards a neighbour of its scene, the scene's background in
  // the cut corners, the caption strip, the picture, and a white outline when selected. Items of
  // one scene share one caption strip picture, another duration draws another, and alike outlines
  // share one filled picture.
  void itemPaint() {
    QVERIFY(showGrid({3, 1}));
    app()->getPanelHandle()->setPanel(m_sb->getPanel(1));
    selectPanels("2");
    for (int i = 0; i < 4; ++i)
      QVERIFY(plotvane_test::waitForBackground(
          [&] { return !scene()->getItem(i)->getDisplayImage().isNull(); }));
    const auto paint = [&](int i) {
      PanelItem *item = scene()->getItem(i);
      const QRectF area = item->sceneBoundingRect();
      QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
      QPainter painter(&image);
      scene()->render(&painter, QRectF(image.rect()), area);
      return image;
    };
    // Item coordinates, inside the bounding rectangle's margin of 3.
    const auto at = [](const QImage &image, double x, double y) {
      return QColor(image.pixel(int(x) + 3, int(y) + 3));
    };
    PanelItem *first = scene()->getItem(0);
    const double w = first->width(), h = first->height();
    const QImage alone = paint(3), firstOfThree = paint(0), current = paint(1), selected = paint(2);
    QCOMPARE(at(alone, 2, h / 2), grey180);
    QCOMPARE(at(alone, 1, 1), grey90);                 // a cut corner
    QCOMPARE(at(alone, w + 2, h / 2), grey90);         // alone: nothing in the margin
    QCOMPARE(at(firstOfThree, w + 2, h / 2), grey180); // towards the next of its scene
    QCOMPARE(at(firstOfThree, w + 2, 1), grey180);
    QCOMPARE(at(firstOfThree, 1, 1), grey90);
    QCOMPARE(at(current, 2, h / 2), selectionColor);
    QCOMPARE(at(current, 0.1 * w + 1, 19), grey230); // the caption strip
    QCOMPARE(at(selected, w / 2, 0), QColor(Qt::white));
    QCOMPARE(at(alone, w / 2, 0), grey180);
    const QImage &picture = first->getDisplayImage();
    const QPointF corner(int((w - picture.width()) * 0.5), int(0.5 * (16 + h - picture.height())));
    for (const QPointF &p : {corner, corner + QPointF(picture.width() - 1, picture.height() - 1),
                             corner + QPointF(picture.width() / 2, picture.height() / 2)})
      QCOMPARE(at(firstOfThree, p.x(), p.y()),
               QColor(picture.pixel(int(p.x() - corner.x()), int(p.y() - corner.y()))));
    // The band is painted around the picture on every side, up to its edges.
    const double right = corner.x() + picture.width(), bottom = corner.y() + picture.height();
    for (const QPointF &p :
         {corner - QPointF(1, 1), QPointF(right, bottom), QPointF(corner.x() - 1, bottom - 1),
          QPointF(right, corner.y()), QPointF(w / 2, corner.y() - 1), QPointF(w / 2, bottom)})
      QCOMPARE(at(firstOfThree, p.x(), p.y()), grey180);

    const QSizeF strip(0.8 * w, 16);
    const QImage one = scene()->captionStrip("1", "00:12", strip, 1, grey180);
    QCOMPARE(scene()->captionStrip("1", "00:12", strip, 1, grey180).cacheKey(), one.cacheKey());
    QVERIFY(scene()->captionStrip("1", "00:13", strip, 1, grey180).cacheKey() != one.cacheKey());
    QVERIFY(scene()->captionStrip("1", "00:12", strip, 1, selectionColor).cacheKey() !=
            one.cacheKey());
    QCOMPARE(one.size().width(), int(strip.width()));
    // Outlines alike are filled once; a joined one reaches into the margin.
    const QImage frame = scene()->itemFrame(QSizeF(w, h), 1, grey180, 1);
    QCOMPARE(frame.size(), QSize(int(w) + 4, int(h)));
    QCOMPARE(scene()->itemFrame(QSizeF(w, h), 1, grey180, 1).cacheKey(), frame.cacheKey());
    QCOMPARE(scene()->itemFrame(QSizeF(w, h), 0, grey180, 2).size(), QSize(2 * int(w), 2 * int(h)));
    win()->hide();
  }

  // A caption strip no thumbnail holds any longer gives its memory to the next new strip of its
  // size, which shows only its own texts; one still held is never drawn over.
  void captionStripMemoryReused() {
    openDocument({1});
    const QSizeF size(123.5, 16); // a size no other strip of this scene has
    QImage one = scene()->captionStrip("71", "00:12", size, 1, grey180);
    const QImage two = scene()->captionStrip("72", "00:12", size, 1, grey180);
    const QImage oneDrawn = one.copy(), twoDrawn = two.copy();
    QVERIFY(oneDrawn != twoDrawn);
    const uchar *memory = one.constBits();
    one = QImage();
    const QImage three = scene()->captionStrip("73", "00:13", size, 1, grey180);
    QCOMPARE(three.constBits(), memory);
    QCOMPARE(two, twoDrawn);
    // The strips drawn over let-go memory look as strips drawn into new memory.
    ThumbnailsScene fresh(nullptr);
    QCOMPARE(three, fresh.captionStrip("73", "00:13", size, 1, grey180));
    const QImage oneAgain = scene()->captionStrip("71", "00:12", size, 1, grey180);
    QVERIFY(oneAgain.constBits() != three.constBits() && oneAgain.constBits() != two.constBits());
    QCOMPARE(oneAgain, oneDrawn);
  }

  // A picture drawn on a worker is the one the GUI thread draws. One whose item changed in
  // between (its sketch, its size) is dropped rather than shown over the newer one; a sketch with
  // a text box is only read there and drawn at home; and a drawing outlives the panel it was
  // taken from (the address sanitizer run watches this).
  void picturesDrawnOffTheGuiThread() {
    QVERIFY(showGrid({3}));
    PanelItem *item = scene()->getItem(0);
    QVERIFY(plotvane_test::waitForBackground([&] { return !item->getDisplayImage().isNull(); }));
    Sketch *sketch = item->getPanel()->getSketch();
    {
      QImage image = sketch->getImage(0);
      QPainter(&image).fillRect(5, 5, 40, 30, Qt::red);
    }
    sketch->notifySketchModified();
    QVERIFY(!item->isPictureCurrent());
    const QImage home = freshPicture(item);
    PanelItem::PictureJob job = item->pictureJob();
    const PanelItem::Picture picture = QtConcurrent::run(&PanelItem::drawPicture, job).result();
    QVERIFY(picture.drawn);
    QCOMPARE(picture.image, home);
    QVERIFY(item->takePicture(picture));
    QCOMPARE(item->getDisplayImage(), home);

    job = item->pictureJob();
    sketch->notifySketchModified();
    QVERIFY(!item->takePicture(PanelItem::drawPicture(job)));
    job = item->pictureJob();
    item->setSize(item->width() + 10, item->height());
    QVERIFY(!item->takePicture(PanelItem::drawPicture(job)));

    sketch->addText(QPointF(4, 4));
    const PanelItem::Picture read = PanelItem::drawPicture(item->pictureJob());
    QVERIFY(!read.drawn);
    QVERIFY(item->takePicture(read));
    QVERIFY(!item->getDisplayImage().isNull());

    job = scene()->getItem(1)->pictureJob();
    PanelCmd::deletePanel({0, 1});
    win()->getUndoStack()->clear(); // the panel, its sketch and its layers go
    QVERIFY(!QtConcurrent::run(&PanelItem::drawPicture, job).result().image.isNull());
    win()->hide();
  }

  // Clicks, a double click and keys in the shown grid reach the selection and the current panel.
  void clicksAndKeysInTheGrid() {
    QVERIFY(showGrid({3, 4}));
    QGraphicsView *view = frame()->getView();
    const auto centre = [&](int i) {
      PanelItem *item = scene()->getItem(i);
      return view->mapFromScene(item->mapToScene(item->boundingRect().center()));
    };
    PanelSelection *selection = app()->getPanelSelection();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(4));
    QCOMPARE(selection->getIndices(), std::set<int>{4});
    QCOMPARE(app()->getPanelHandle()->getPanel(), m_sb->getPanel(4));
    QCOMPARE(app()->getSelectionHandle()->getSelection(), selection);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(1));
    QCOMPARE(selection->getIndices(), (std::set<int>{1, 2, 3, 4}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(4));
    QCOMPARE(selection->getIndices(), (std::set<int>{1, 2, 3}));
    QCOMPARE(app()->getPanelHandle()->getPanel(), m_sb->getPanel(4));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(5));
    QMouseEvent twice(QEvent::MouseButtonDblClick, centre(5),
                      view->viewport()->mapToGlobal(centre(5)), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &twice);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, centre(5));
    QCOMPARE(selection->getIndices(), (std::set<int>{3, 4, 5, 6}));
    QCOMPARE(app()->getPanelHandle()->getPanel(), m_sb->getPanel(5));

    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(app()->getPanelHandle()->getPanel(), m_sb->getPanel(4));
    QTest::keyClick(view, Qt::Key_Up); // 4 - 6 is no panel
    QCOMPARE(app()->getPanelHandle()->getPanel(), m_sb->getPanel(4));
    QTest::keyClick(view, Qt::Key_Home); // taken without effect
    QCOMPARE(app()->getPanelHandle()->getPanel(), m_sb->getPanel(4));
    QCOMPARE(selection->getIndices(), (std::set<int>{3, 4, 5, 6}));

    // A click on the empty background clears the selection.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(view->viewport()->width() - 5, view->viewport()->height() - 5));
    QVERIFY(selection->isEmpty());
    win()->hide();
  }

  void clickSelection_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("control");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("after");
    QTest::newRow("click") << "2,4" << 7 << false << false << "7";
    QTest::newRow("click a selected one") << "2,4" << 4 << false << false << "2,4";
    QTest::newRow("control adds") << "2,4" << 7 << true << false << "2,4,7";
    QTest::newRow("control removes") << "2,4" << 4 << true << false << "2";
    QTest::newRow("shift: range up") << "2,4" << 7 << false << true << "2,4,5,6,7";
    QTest::newRow("shift: range down") << "2,4" << 0 << false << true << "0,1,2,3,4";
    QTest::newRow("shift, empty selection") << "" << 5 << false << true << "5";
    QTest::newRow("shift on a selected one") << "2,4" << 2 << false << true << "2,4";
    QTest::newRow("control and shift: range") << "2" << 4 << true << true << "2,3,4";
    QTest::newRow("control and shift removes") << "2,4" << 4 << true << true << "2";
  }
  void clickSelection() {
    QFETCH(QString, before);
    QFETCH(int, clicked);
    QFETCH(bool, control);
    QFETCH(bool, shift);
    QFETCH(QString, after);
    QCOMPARE(PanelItem::clickedSelection(fixture::indexSet(before), clicked, control, shift),
             fixture::indexSet(after));
  }

  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("target"); // 14 panels, 6 a row; -1: stays
    QTest::newRow("left") << int(Qt::Key_Left) << 5 << true << 4;
    QTest::newRow("left on the first") << int(Qt::Key_Left) << 0 << true << -1;
    QTest::newRow("right") << int(Qt::Key_Right) << 5 << false << 6;
    QTest::newRow("right on the last") << int(Qt::Key_Right) << 13 << true << -1;
    QTest::newRow("down") << int(Qt::Key_Down) << 5 << true << 11;
    QTest::newRow("down past the end") << int(Qt::Key_Down) << 8 << true << -1;
    QTest::newRow("up") << int(Qt::Key_Up) << 7 << true << 1;
    QTest::newRow("up past the start") << int(Qt::Key_Up) << 5 << true << -1;
    QTest::newRow("down in the strip") << int(Qt::Key_Down) << 5 << false << -1;
    QTest::newRow("other key") << int(Qt::Key_A) << 5 << true << -1;
  }
  void keys() {
    QFETCH(int, key);
    QFETCH(int, current);
    QFETCH(bool, grid);
    QFETCH(int, target);
    QCOMPARE(ThumbnailsView::keyTarget(key, current, 14, 6, grid), target);
  }

  // Over a 100-pixel thumbnail (5 % is 5 pixels).
  void dropPosition_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("last");
    QTest::addColumn<QString>("selected"); // "", "lowest", "highest", "inner"
    QTest::addColumn<int>("position");
    QTest::newRow("left third") << 20 << false << false << "" << int(PanelItem::LeftEdge);
    QTest::newRow("left third of a first")
        << 20 << true << false << "" << int(PanelItem::LeftInside);
    QTest::newRow("left 5 % of a first") << 4 << true << false << "" << int(PanelItem::LeftEdge);
    QTest::newRow("middle third") << 50 << true << true << "" << int(PanelItem::NoDrop);
    QTest::newRow("right third") << 80 << false << false << "" << int(PanelItem::RightEdge);
    QTest::newRow("right third of a last")
        << 80 << false << true << "" << int(PanelItem::RightInside);
    QTest::newRow("right 5 % of a last") << 96 << false << true << "" << int(PanelItem::RightEdge);
    QTest::newRow("left of the lowest selected")
        << 20 << false << false << "lowest" << int(PanelItem::LeftEdge);
    QTest::newRow("right of the lowest selected")
        << 80 << false << false << "lowest" << int(PanelItem::NoDrop);
    QTest::newRow("right of the highest selected")
        << 80 << false << true << "highest" << int(PanelItem::RightInside);
    QTest::newRow("left of an inner selected")
        << 20 << true << false << "inner" << int(PanelItem::NoDrop);
  }
  void dropPosition() {
    QFETCH(int, x);
    QFETCH(bool, first);
    QFETCH(bool, last);
    QFETCH(QString, selected);
    QFETCH(int, position);
    QCOMPARE(int(PanelItem::dropPositionAt(x, 100, first, last, !selected.isEmpty(),
                                           selected == "lowest", selected == "highest")),
             position);
  }

  void dropMarker_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("last");
    QTest::addColumn<QRectF>("rect"); // 100 x 80 item, margin 5
    QTest::newRow("left edge") << int(PanelItem::LeftEdge) << false << false
                               << QRectF(-2, 10, 4, 60);
    QTest::newRow("left edge of a first")
        << int(PanelItem::LeftEdge) << true << false << QRectF(-4.5, 10, 4, 60);
    QTest::newRow("left inside") << int(PanelItem::LeftInside) << true << false
                                 << QRectF(0, 10, 10, 60);
    QTest::newRow("right inside") << int(PanelItem::RightInside) << false << true
                                  << QRectF(90, 10, 10, 60);
    QTest::newRow("right edge") << int(PanelItem::RightEdge) << false << false
                                << QRectF(103, 10, 4, 60);
    QTest::newRow("right edge of a last")
        << int(PanelItem::RightEdge) << false << true << QRectF(100.5, 10, 4, 60);
    QTest::newRow("no drop") << int(PanelItem::NoDrop) << false << false << QRectF();
  }
  void dropMarker() {
    QFETCH(int, position);
    QFETCH(bool, first);
    QFETCH(bool, last);
    QFETCH(QRectF, rect);
    QCOMPARE(PanelItem::dragShape(Drop(position), 100, 80, 5, first, last), rect);
  }

  // One marker at a time: made at the item, shrunk differently when it only changes, gone when
  // cleared.
  void markerItem() {
    scene()->setDragTarget(QRectF(0, 10, 10, 60), QPointF(50, 5));
    QGraphicsRectItem *marker = scene()->getDragTarget();
    QVERIFY(marker);
    QCOMPARE(marker->rect(), QRectF(2, 12, 7, 57));
    QCOMPARE(marker->pos(), QPointF(50, 5));
    QCOMPARE(marker->zValue(), 10.0);
    scene()->setDragTarget(QRectF(90, 10, 10, 60), QPointF(200, 5));
    QCOMPARE(scene()->getDragTarget(), marker);
    QCOMPARE(marker->rect(), QRectF(91, 11, 8, 58));
    QCOMPARE(marker->pos(), QPointF(50, 5));
    scene()->clearDragTarget();
    QVERIFY(!scene()->getDragTarget());
  }

  // Panel 4 (the last of the second scene, of scenes 0-2 | 3-4 | 5) dropped at a panel of the
  // first scene: the scene it lands in, its place there, and the scene count after.
  void movePanelsByDrop_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("scenes");
    QTest::newRow("left edge of a first: new scene before")
        << 0 << int(PanelItem::LeftEdge) << 0 << 0 << 4;
    QTest::newRow("left inside of a first: its scene's start")
        << 0 << int(PanelItem::LeftInside) << 0 << 0 << 3;
    QTest::newRow("left edge of a middle one") << 1 << int(PanelItem::LeftEdge) << 0 << 1 << 3;
    QTest::newRow("right edge of a middle one") << 1 << int(PanelItem::RightEdge) << 0 << 2 << 3;
    QTest::newRow("right inside of a last: appended")
        << 2 << int(PanelItem::RightInside) << 0 << 3 << 3;
    QTest::newRow("right edge of a last: new scene after")
        << 2 << int(PanelItem::RightEdge) << 1 << 0 << 4;
  }
  void movePanelsByDrop() {
    QFETCH(int, target);
    QFETCH(int, position);
    QFETCH(int, scene);
    QFETCH(int, place);
    QFETCH(int, scenes);
    openDocument({3, 2, 1});
    Larkmere::Panel *moved = m_sb->getPanel(4);
    selectPanels("4");
    PanelItem::dropSelectedPanels(Drop(position), m_sb->getPanel(target));
    QCOMPARE(m_sb->getSceneCount(), scenes);
    QCOMPARE(m_sb->getSceneIndex(moved->getScene()), scene);
    QCOMPARE(moved->getScene()->getPanelIndex(moved), place);
    QCOMPARE(app()->getPanelSelection()->getIndices(), std::set<int>{moved->getGlobalIndex()});
    QCOMPARE(win()->getUndoStack()->count(), 1);
    win()->getUndoStack()->undo();
    QCOMPARE(m_sb->getPanel(4), moved);
    QCOMPARE(m_sb->getSceneCount(), 3);
  }

  void noDropMovesNothing() {
    openDocument({3, 2});
    selectPanels("3");
    PanelItem::dropSelectedPanels(PanelItem::NoDrop, m_sb->getPanel(1));
    QCOMPARE(win()->getUndoStack()->count(), 0);
  }

  void droppableFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("droppable");
    for (const char *ok : {"a.png", "a.gif", "a.bmp", "a.tiff", "a.tif", "a.jpg"})
      QTest::newRow(ok) << QString(ok) << true;
    QTest::newRow("capital suffix") << "a.PNG" << false;
    QTest::newRow("jpeg") << "a.jpeg" << false;
    QTest::newRow("no suffix") << "png" << false;
  }
  void droppableFiles() {
    QFETCH(QString, name);
    QFETCH(bool, droppable);
    QCOMPARE(PanelItem::isDroppableImage(name), droppable);
  }

  // A picture dropped on a thumbnail lands in the panel's current layer as one undo step.
  void pictureDrop() {
    openDocument({2});
    Larkmere::Panel *panel = m_sb->getPanel(1);
    const QImage before = panel->getSketch()->getCurrentImageCopy();
    QVERIFY(PanelItem::dropImageFile(panel, fixturePath("import-300x200.png")));
    QCOMPARE(win()->getUndoStack()->count(), 1);
    QCOMPARE(win()->getUndoStack()->text(0), QStringLiteral("Import Image"));
    QVERIFY(panel->getSketch()->getCurrentImageCopy() != before);
    win()->getUndoStack()->undo();
    QCOMPARE(panel->getSketch()->getCurrentImageCopy(), before);
    QVERIFY(!PanelItem::dropImageFile(panel, fixturePath("truncated.png")));
    QCOMPARE(win()->getUndoStack()->count(), 1);
  }
};

PLOTVANE_TEST_MAIN(TestThumbnails)
#include "test_thumbnails.moc"
