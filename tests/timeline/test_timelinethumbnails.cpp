#include "testmain.h"

#include "timelinefixture.h"

#include "commands/panelcmd.h"
#include "commands/transitioncmd.h"
#include "model/layer.h"
#include "model/palette.h"
#include "timeline/panelstrip.h"
#include "traster.h"

#include <QImage>
#include <QScreen>
#include <QScrollBar>

using fixture::ShownTimeLine;

namespace {
// A new whole-canvas raster of one colour, put in place as an edit puts it.
void repaint(Larkmere::Panel *panel, const QColor &colour) {
  Layer *layer = panel->getSketch()->getLayer(0);
  QImage image(layer->getSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  layer->setRaster(TRaster32Factory::fromQImage(image));
}

// The panel's thumbnail once a worker has drawn it; null if none comes.
QImage thumbnailOf(TimeLine *t, int i) {
  QImage image;
  // Asked again as the panel strip asks while painting: a request can be replaced.
  if (!plotvane_test::waitForBackground([&] { return !(image = t->getPanelImage(i)).isNull(); }))
    return QImage();
  return image;
}
} // namespace

class TestTimeLineThumbnails : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void thumbnailLandsInItsSlot() {
    ShownTimeLine scope({24, 24});
    TimeLine *t = scope.timeLine();
    Larkmere::StoryBoard *sb = currentStoryBoard();
    repaint(sb->getPanel(0), Qt::red);
    repaint(sb->getPanel(1), Qt::blue);
    // Thumbnails drawn when the timeline was shown stay until the slots are rebuilt.
    t->updatePanels(true);
    QVERIFY(t->getPanelImage(1).isNull()); // asked for, not drawn yet
    const QImage blue = thumbnailOf(t, 1);
    const QImage red = thumbnailOf(t, 0);
    // Stretched over the whole 70 x 48, whatever the canvas's proportions.
    QCOMPARE(red.size(), QSize(70, 48));
    for (const QPoint &p : {QPoint(0, 0), QPoint(35, 24), QPoint(69, 47)}) {
      QCOMPARE(red.pixelColor(p), QColor(Qt::red));
      QCOMPARE(blue.pixelColor(p), QColor(Qt::blue));
    }
    QVERIFY(t->getPanelImage(-1).isNull());
    QVERIFY(t->getPanelImage(2).isNull());
  }

  // What the screen shows once thumbnails have landed, each by a repaint of its own place only:
  // the pictures in their frames, the blocks, edges, scene numbers and cursor around them as a
  // full paint draws them, and a dissolve over the end of the picture before it. Probed on the
  // window's backing store, not on a fresh grab().
  void landedThumbnailsOnScreen_data() {
    QTest::addColumn<int>("scroll");    // frames scrolled before the thumbnails land
    QTest::addColumn<bool>("dissolve"); // from the 12-frame panel into the next
    QTest::newRow("at the start") << 0 << false;
    QTest::newRow("scrolled") << 5 << false;
    QTest::newRow("a dissolve over a picture") << 0 << true;
  }
  void landedThumbnailsOnScreen() {
    QFETCH(int, scroll);
    QFETCH(bool, dissolve);
    ShownTimeLine scope({24, 12, 24, 24}, 600);
    TimeLine *t = scope.timeLine();
    Larkmere::StoryBoard *sb = currentStoryBoard();
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i)
      repaint(sb->getPanel(i), colours[i]);
    if (dissolve) TransitionCmd::addDissolveTransition(sb->getPanel(1), sb->getPanel(2));
    t->setCurrentFrame(6);
    t->horizontalScrollBar()->setValue(scroll * TimeLine::UnitsPerFrame);
    t->updatePanels(true);
    QApplication::processEvents(); // painted without pictures; they are asked for
    for (int i = 0; i < 4; ++i)
      QVERIFY(!thumbnailOf(t, i).isNull());
    QVERIFY(plotvane_test::waitForBackground([t] { return !t->isDrawingThumbnail(); }));
    const QImage fresh = t->getPanelStrip()->grab().toImage();
    QApplication::processEvents();
    QWidget *strip = t->getPanelStrip();
    const QPoint origin = strip->mapTo(t->window(), QPoint(0, 0));
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(t->window()->winId())
                              .toImage()
                              .copy(QRect(origin, strip->size()))
                              .convertToFormat(fresh.format());
    QCOMPARE(screen.size(), fresh.size());
    QCOMPARE(screen, fresh);
    // Each picture centred in its block, a 12-frame block too; probed by frame.
    auto px = [&](double frame) {
      return int(t->frameToX(qint64(frame)) - t->transformedPos(0) +
                 (frame - qint64(frame)) * 10 * t->getScaleFactor());
    };
    QCOMPARE(fresh.pixelColor(px(12), 25), QColor(Qt::red));
    QCOMPARE(fresh.pixelColor(px(30), 25), QColor(Qt::green));
    QCOMPARE(fresh.pixelColor(px(48), 25), QColor(Qt::blue));
    QCOMPARE(fresh.pixelColor(px(24), 30), QColor(Qt::black)); // an edge
    QCOMPARE(fresh.pixelColor(px(30), 0), grey150);            // the picture's frame
    QCOMPARE(fresh.pixelColor(px(30), 48), grey150);
    if (dissolve) QCOMPARE(fresh.pixelColor(px(33.2), 2), transitionColor); // over the picture
    QCOMPARE(fresh.pixelColor(px(30), 49), cellColor);                      // below it
    QCOMPARE(fresh.pixelColor(px(6), 25), QColor(Qt::white));               // the cursor
  }

  void mergedLayersWithoutHiddenOnes() {
    ShownTimeLine scope({24});
    TimeLine *t = scope.timeLine();
    Larkmere::Panel *panel = currentStoryBoard()->getPanel(0);
    repaint(panel, Qt::white);
    const QSize canvas = panel->getSketch()->getLayer(0)->getSize();
    auto *shown = new Layer(QSize(canvas.width() / 2, canvas.height()), false);
    shown->getImage().fill(Qt::green);
    auto *hidden = new Layer(canvas, false);
    hidden->getImage().fill(Qt::black);
    hidden->setHidden(true);
    panel->getSketch()->addLayer(shown);
    panel->getSketch()->addLayer(hidden);
    panel->getSketch()->getLayer(0)->setHidden(true); // layer 0 is drawn all the same
    t->updatePanels(true);
    const QImage image = thumbnailOf(t, 0);
    QCOMPARE(image.pixelColor(10, 24), QColor(Qt::green));
    QCOMPARE(image.pixelColor(60, 24), QColor(Qt::white));
  }

  void resultForRebuiltSlotsIsDropped() {
    ShownTimeLine scope({24, 24});
    TimeLine *t = scope.timeLine();
    repaint(currentStoryBoard()->getPanel(1), Qt::red);
    QVERIFY(t->getPanelImage(1).isNull());
    t->updatePanels(true); // the slots are rebuilt while the drawing runs
    QVERIFY(plotvane_test::waitForBackground([t] { return !t->isDrawingThumbnail(); }));
    QCoreApplication::processEvents();
    QVERIFY(t->getPanelImage(1).isNull());
    QVERIFY(!thumbnailOf(t, 1).isNull());
  }

  // A thumbnail belongs to its panel: those asked for before a move land with their panels, a
  // move carries the drawn ones along, and a duration change keeps them all, none drawn again.
  void thumbnailsStayWithTheirPanels() {
    ShownTimeLine scope({24, 24, 24});
    TimeLine *t = scope.timeLine();
    Larkmere::StoryBoard *sb = currentStoryBoard();
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    QList<Larkmere::Panel *> panels;
    for (int i = 0; i < 3; ++i) {
      panels << sb->getPanel(i);
      repaint(panels[i], colours[i]);
    }
    t->updatePanels(true);
    QVERIFY(t->getPanelImage(0).isNull()); // asked for, drawn once the loop runs
    QVERIFY(t->getPanelImage(1).isNull());
    const auto expectPanelsOwn = [&] {
      for (int i = 0; i < 3; ++i)
        QCOMPARE(thumbnailOf(t, i).pixelColor(35, 24),
                 colours[int(panels.indexOf(sb->getPanel(i)))]);
    };
    PanelCmd::movePanels({0}, 3);
    t->updatePanels(false);
    expectPanelsOwn();
    QList<qint64> keys;
    for (int i = 0; i < 3; ++i)
      keys << t->getPanelImage(i).cacheKey();
    PanelCmd::movePanels({2}, 0);
    PanelCmd::setTime(sb->getPanel(1), 30);
    t->updatePanels(false);
    QVERIFY(!t->isDrawingThumbnail());
    expectPanelsOwn();
    QCOMPARE(t->getPanelImage(0).cacheKey(), keys[2]);
    QCOMPARE(t->getPanelImage(1).cacheKey(), keys[0]);
    QCOMPARE(t->getPanelImage(2).cacheKey(), keys[1]);
  }

  void replacingTheStoryBoardWaitsForTheDrawing() {
    ShownTimeLine scope({24, 24, 24});
    TimeLine *t = scope.timeLine();
    for (int i = 0; i < 3; ++i)
      t->getPanelImage(i);
    std::unique_ptr<QUndoStack> stack;
    fixture::freshStoryBoard(stack);
    QVERIFY(!t->isDrawingThumbnail());
    QCOMPARE(t->getPanelCount(), 0);
    QVERIFY(t->getPanelImage(0).isNull());
    QCoreApplication::processEvents();
    TApp::instance()->setUndoStack(scope.stack());
  }

  // Run under the thread and address checkers: the storyboard is replaced and edited while its
  // thumbnails are drawn.
  void stressReplaceAndEdit() {
    ShownTimeLine scope({});
    TimeLine *t = scope.timeLine();
    std::unique_ptr<QUndoStack> stack;
    for (int round = 0; round < 12; ++round) {
      Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
      fixture::addScene(sb, QList<int>(8, 12));
      t->reset(true);
      for (int step = 0; step < 8; ++step) {
        for (int i = 0; i < t->getPanelCount(); ++i)
          t->getPanelImage(i);
        Larkmere::Panel *panel = sb->getPanel(step);
        repaint(panel, QColor::fromHsv(step * 40, 200, 200));
        PanelCmd::setTime(panel, 12 + step);
        t->reset(step % 2 == 0);
        QCoreApplication::processEvents();
      }
    }
    TApp::instance()->setUndoStack(scope.stack());
    QVERIFY(!thumbnailOf(t, 0).isNull());
  }
};

PLOTVANE_TEST_MAIN(TestTimeLineThumbnails)
#include "test_timelinethumbnails.moc"
