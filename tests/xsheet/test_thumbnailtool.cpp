/*
 * Drives the thumbnail tool with mouse events on one exposure-sheet page, then looks at the page's
 * objects and the undo stack. init() gives the page handle, the viewer and the tool's surroundings
 * the same page and a 640 by 480 camera. drag() plays a press, one move and a release; bandThumb()
 * uses it to make the thumbnail that the move, scale and undo tests start from. The last test runs
 * the dialog that fills whole scenes with thumbnails.
 */
#include "testmain.h"

#include "sheetfixture.h"

#include "app/intlineedit.h"
#include "model/sketch.h"
#include "tools/arrowtool.h"
#include "tools/sketcharea.h"
#include "xsheet/thumbnailspopup.h"
#include "xsheet/thumbnailtool.h"
#include "xsheet/xsheetviewer.h"

#include <QPainter>
#include <QRadioButton>
#include <QSlider>

class TestThumbnailTool : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  std::unique_ptr<XSheetViewer> m_viewer;
  std::unique_ptr<ThumbnailTool> m_tool;

  XSheetPage *page() { return m_sb->getScene(0)->getXSheetPage(0); }
  int objects() { return page()->getVectorObjectCount(); }
  // The cast is unchecked: i must be in range and the object a thumbnail, the only kind these
  // tests put on the page.
  XSheetThumb *thumb(int i) { return static_cast<XSheetThumb *>(page()->getVectorObject(i)); }

  void drag(QPointF from, QPointF to) {
    const TMouseEvent e;
    m_tool->leftButtonDown(TPointD(from.x(), from.y()), e);
    m_tool->leftButtonDrag(TPointD(to.x(), to.y()), e);
    m_tool->leftButtonUp(TPointD(to.x(), to.y()), e);
  }
  // A thumbnail made with a band from (26, 26) to (100, 206): rows 2 to 15, (26, 26)-(266, 206).
  XSheetThumb *bandThumb() {
    drag(QPointF(26, 26), QPointF(100, 206));
    // The newest object is the last one; null tells that the band made nothing, which the callers
    // check before use.
    return objects() ? thumb(objects() - 1) : nullptr;
  }

private Q_SLOTS:
  void init() {
    m_viewer = std::make_unique<XSheetViewer>();
    TApp::instance()->setXSheetViewer(m_viewer.get());
    m_sb = fixture::sheetStoryBoard(m_stack);
    // The camera gives thumbnails their shape: a height of 180 asks for a width of 180 * 640 / 480
    // = 240.
    m_sb->setCameraSize(QSize(640, 480));
    TApp::instance()->setThumbnailSize(50);
    TApp::instance()->setThumbnailAlignment(0);
    TApp::instance()->getXSheetPageHandle()->setPage(page());
    m_viewer->setXSheetPage(page());
    m_tool = std::make_unique<ThumbnailTool>();
    m_tool->setViewer(m_viewer.get());
  }
  void cleanup() {
    // The tool goes first, since it was given a raw pointer to the viewer.
    m_tool.reset();
    m_stack->clear();
    TApp::instance()->getXSheetPageHandle()->resetPage();
    TApp::instance()->setXSheetViewer(nullptr);
    m_viewer.reset();
  }

  void snapping_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("snapped");
    // Lines are 13 apart. 21 is 8 past a line and drops to it, as does 36, which is 10 past 26; 24
    // is 11 past and stays.
    QTest::newRow("21 snaps to 13") << QPoint(21, 21) << QPoint(13, 13);
    QTest::newRow("24 stays") << QPoint(24, 24) << QPoint(24, 24);
    QTest::newRow("on a line") << QPoint(26, 130) << QPoint(26, 130);
    QTest::newRow("remainder 10 snaps") << QPoint(36, 0) << QPoint(26, 0);
  }
  void snapping() {
    QFETCH(QPoint, point);
    QFETCH(QPoint, snapped);
    QCOMPARE(snapThumbPoint(point), snapped);
  }

  void aspectLock_data() {
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QPoint>("locked");
    QTest::newRow("width follows the height")
        << QPoint(26, 26) << QPoint(100, 206) << QPoint(266, 206);
    // The drawing is 365 wide, so from x = 300 only 65 remain. The height then follows the width:
    // 65 * 480 / 640 = 48.75, cut to 48, however far down the pointer went.
    QTest::newRow("cut at the right edge") << QPoint(300, 0) << QPoint(320, 300) << QPoint(365, 48);
  }
  void aspectLock() {
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    QFETCH(QPoint, locked);
    QCOMPARE(lockBandAspect(start, end, 640.0 / 480.0), locked);
  }

  void bandCreatesAThumbnail() {
    const TMouseEvent e;
    m_tool->leftButtonDown(TPointD(26, 26), e);
    m_tool->leftButtonDrag(TPointD(100, 206), e);
    // The pointer is at x = 100, yet the band already has its locked shape during the drag, ending
    // at 26 + 240 = 266.
    QCOMPARE(m_tool->getBandEnd(), QPoint(266, 206));
    m_tool->leftButtonUp(TPointD(100, 206), e);
    QCOMPARE(objects(), 1);
    QCOMPARE(thumb(0)->getRect(), QRect(QPoint(26, 26), QPoint(266, 206)));
    // Frames count from 0 at the top, so the upper edge gives 26 / 13 = 2.
    QCOMPARE(thumb(0)->getFrame(), 2);
    QCOMPARE(m_tool->getCurrentThumb(), thumb(0));
    QCOMPARE(m_stack->undoText(), QString("Thumbnail"));
    m_stack->undo();
    QCOMPARE(objects(), 0);
    m_stack->redo();
    QCOMPARE(objects(), 1);
  }

  void refusedBands_data() {
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    // The square root of 10 * 10 + 14 * 14 is about 17, well under 30.
    QTest::newRow("diagonal of 30 or less") << QPointF(26, 26) << QPointF(36, 40);
    QTest::newRow("dragged upwards") << QPointF(26, 200) << QPointF(100, 100);
    QTest::newRow("no move") << QPointF(26, 26) << QPointF(26, 26);
    QTest::newRow("outside the drawing") << QPointF(400, 26) << QPointF(420, 200);
  }
  void refusedBands() {
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    drag(from, to);
    QCOMPARE(objects(), 0);
    // A refused band must not leave an empty step for the user to undo.
    QCOMPARE(m_stack->count(), 0);
  }

  // The object tools make only what a sketch's document keeps: a band on a panel's canvas makes
  // no thumbnail (neither in the panel nor in the page shown elsewhere), an arrow drawn on a page
  // makes nothing.
  void noObjectWhereItWouldNotBeKept() {
    Sketch *panel = m_sb->getPanel(0)->getSketch();
    panel->setCamera(nullptr); // nothing to press on
    {
      SketchArea area;
      area.setSketch(panel);
      // The same drag makes a thumbnail on a page, so only the kind of sketch can be the reason
      // for refusing it. The tool gets its old viewer back inside the block, before the area it
      // points to is destroyed.
      m_tool->setViewer(&area);
      drag(QPointF(26, 26), QPointF(100, 206));
      m_tool->setViewer(m_viewer.get());
    }
    QCOMPARE(panel->getVectorObjectCount(), 0);
    QCOMPARE(objects(), 0);

    ArrowTool arrows;
    arrows.setViewer(m_viewer.get());
    const TMouseEvent e;
    arrows.leftButtonDown(TPointD(26, 26), e);
    arrows.leftButtonDrag(TPointD(200, 150), e);
    arrows.leftButtonUp(TPointD(200, 150), e);
    QCOMPARE(objects(), 0);
    QCOMPARE(m_stack->count(), 0);
  }

  void movesByWholeRows() {
    XSheetThumb *t = bandThumb();
    QVERIFY(t);
    m_stack->clear();
    // Part rows are dropped: 32.5 pixels move the thumbnail by 26, from frame 2 to frame 4.
    drag(QPointF(100, 91), QPointF(100, 91 + 2.5 * 13)); // 2.5 rows
    QCOMPARE(t->getFrame(), 4);
    QCOMPARE(m_stack->undoText(), QString("Move Thumbnail"));
    m_stack->undo();
    QCOMPARE(t->getFrame(), 2);
    QCOMPARE(t->getRect().left(), 26);
    m_stack->redo();
    QCOMPARE(t->getFrame(), 4);
    // A move that ends where it began pushes nothing.
    const int steps = m_stack->count();
    const TMouseEvent e;
    // The pointer goes 40 pixels down, three whole rows, and returns before the release; only
    // where it ends counts.
    m_tool->leftButtonDown(TPointD(100, 120), e);
    m_tool->leftButtonDrag(TPointD(100, 160), e);
    m_tool->leftButtonDrag(TPointD(100, 120), e);
    m_tool->leftButtonUp(TPointD(100, 120), e);
    QCOMPARE(m_stack->count(), steps);
  }

  void scalesByTheHandle() {
    XSheetThumb *t = bandThumb();
    QVERIFY(t);
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    {
      QPainter p(&image);
      t->drawTools(p, 1.0); // the handles get their size
    }
    const int height = t->getHeight();
    const QRect before = t->getRect();
    // Pressed 3 pixels inside the bottom-right corner, the tool takes the handle and not the body,
    // which would move the thumbnail. Pulling two rows straight down adds 26 to the height.
    drag(QPointF(before.right() - 3, before.bottom() - 3),
         QPointF(before.right() - 3, before.bottom() - 3 + 26));
    QCOMPARE(t->getHeight(), height + 26);
    QCOMPARE(t->getRect().left(), before.left()); // the bottom-right handle keeps the left edge
    QCOMPARE(m_stack->undoText(), QString("Scale Thumbnail"));
    m_stack->undo();
    QCOMPARE(t->getRect(), before);
  }

  // The records keep their thumbnail: undo after the page was regenerated reads no freed one.
  void undoAfterGenerate() {
    XSheetThumb *t = bandThumb();
    QVERIFY(t);
    drag(QPointF(100, 91), QPointF(100, 91 + 26));
    QCOMPARE(m_stack->count(), 2);
    ThumbnailsPopup popup(nullptr);
    popup.generateThumbnails(m_sb->getScene(0));
    m_tool->select(-1);
    m_stack->undo();
    m_stack->undo();
    m_stack->redo();
    // Two undos and one redo leave at least one step to redo, so the history has outlived the
    // regenerated page.
    QVERIFY(m_stack->canRedo());
  }

  void generateDialog_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QList<bool>>("scenesDone");
    // For "all" and "current" the two numbers play no part: the range 1 to 1 still lets "all" fill
    // both scenes.
    QTest::newRow("all scenes") << "all" << 1 << 1 << true << QList<bool>{true, true};
    QTest::newRow("from 2 to 2") << "from" << 2 << 2 << true << QList<bool>{false, true};
    // The range runs backwards and starts past the last scene, so nothing is filled and the dialog
    // stays open for a correction.
    QTest::newRow("from 3 to 2 stays open")
        << "from" << 3 << 2 << false << QList<bool>{false, false};
    QTest::newRow("current scene") << "current" << 1 << 1 << true << QList<bool>{true, false};
  }
  void generateDialog() {
    QFETCH(QString, choice);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, closes);
    QFETCH(QList<bool>, scenesDone);
    ThumbnailsPopup popup(nullptr);
    popup.init();
    // The fields start from the state init() made: two scenes and a size of 50.
    QCOMPARE(popup.toSceneEdit()->text(), QString("2"));
    QCOMPARE(popup.sizeEdit()->text(), QString("50"));
    popup.sizeSlider()->setValue(35);
    QCOMPARE(popup.sizeEdit()->text(), QString("35"));
    popup.sizeEdit()->setText("60");
    // The slider updates the field by itself; for the other direction the handler is called by
    // hand after setText().
    popup.onSizeChanged();
    QCOMPARE(popup.sizeSlider()->value(), 60);
    popup.alignmentButton(2)->setChecked(true);
    QRadioButton *button = choice == "all"    ? popup.allScenesButton()
                           : choice == "from" ? popup.fromSceneButton()
                                              : popup.currentSceneButton();
    button->click();
    QCOMPARE(popup.fromSceneEdit()->isEnabled(), choice == "from");
    popup.fromSceneEdit()->setText(QString::number(from));
    popup.toSceneEdit()->setText(QString::number(to));
    popup.show();
    popup.onGenerateClicked();
    QCOMPARE(popup.isVisible(), !closes);
    QCOMPARE(popup.result() == QDialog::Accepted, closes);
    // No override cursor may be left behind, whether the range was accepted or refused.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Size and alignment are remembered even in the row whose range is refused.
    QCOMPARE(TApp::instance()->getThumbnailSize(), 60);
    QCOMPARE(TApp::instance()->getThumbnailAlignment(), 2);
    for (int s = 0; s < 2; ++s) {
      XSheetPage *first = m_sb->getScene(s)->getXSheetPage(0);
      QCOMPARE(first->getVectorObjectCount() > 0, scenesDone[s]);
    }
  }
};

PLOTVANE_TEST_MAIN(TestThumbnailTool)
#include "test_thumbnailtool.moc"
