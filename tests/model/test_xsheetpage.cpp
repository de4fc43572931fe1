/*
 * Tests XSheetPage and the XSheetThumb objects placed on it: generating thumbnails, converting
 * between rows and rectangles, resizing, moving, hit tests, pictures and painting. init prepares a
 * storyboard and a viewer with 13 units per row, and setViewer then swaps in a viewer that is
 * missing or not laid out. The helpers newPage and exampleScene build pages through the
 * storyboard, whose page lists must be updated before a page can be fetched. Slots ending in _data
 * supply the rows for the test of the same name. Objects are reference counted, so a thumbnail
 * that no page owns is held in an ObjectP.
 */
#include "testmain.h"

#include "storyboardfixture.h"

#include "model/arrow.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "model/xsheetpage.h"
#include "xsheet/xsheetviewer.h"

#include <QPainter>
#include <QSignalSpy>

#include <limits>

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

namespace {
using PageP = TSmartPointerT<XSheetPage>;
using ObjectP = TSmartPointerT<VectorObject>;

// The rectangle a new thumbnail starts with. QRect corners are inclusive, so 30 to 329 is 300 wide
// and 0 to 179 is 180 high.
const QRect kDefaultRect(QPoint(30, 0), QPoint(329, 179));

// Fills the panel's background layer: the top half with one colour, the bottom with another.
void paintPanel(Panel *panel, QColor top, QColor bottom) {
  QImage image = panel->getSketch()->getLayer(0)->getImage();
  QPainter p(&image);
  p.fillRect(0, 0, image.width(), image.height() / 2, top);
  // Taking the height minus the upper half covers the last row of an odd height too: 7 rows split
  // into 3 and 4.
  p.fillRect(0, image.height() / 2, image.width(), image.height() - image.height() / 2, bottom);
}

QImage whiteCanvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

// Compares red, green and blue separately and ignores alpha; with the default tolerance a channel
// may be off by up to 8.
bool isColor(const QImage &image, int x, int y, QColor c, int tolerance = 8) {
  const QColor p = image.pixelColor(x, y);
  return std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance &&
         std::abs(p.blue() - c.blue()) <= tolerance;
}

// Some pixel within one pixel of (x, y) has the colour: outlines of aliased pens may fall on
// either side of a page coordinate.
bool colorNear(const QImage &image, int x, int y, QColor c) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (isColor(image, x + dx, y + dy, c)) return true;
  return false;
}

// Returns null for a missing object as well as for another type, so the type is known before the
// static cast.
XSheetThumb *thumbAt(XSheetPage *page, int index) {
  VectorObject *o = page->getVectorObject(index);
  return o && o->getType() == VectorObject::XSheetThumbType ? static_cast<XSheetThumb *>(o)
                                                            : nullptr;
}
} // namespace

Q_DECLARE_METATYPE(QRect)

class TestXSheetPage : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  // Fetched again by init before each test; page counts such as the three in pagesOfScenes rely on
  // no other scenes being there.
  StoryBoard *m_sb = nullptr;
  // TApp is handed only the address of this member, which is why cleanup takes it back before the
  // test object goes away.
  XSheetViewer m_viewer;

  // A laid-out view, or one not laid out yet (row height 0 or less), or none (-1 asks for none).
  void setViewer(int rowHeight) {
    m_viewer.rowHeight = rowHeight;
    // Because -1 means that no viewer is set, tests that want a viewer with a negative row height
    // use -13.
    TApp::instance()->setXSheetViewer(rowHeight == -1 ? nullptr : &m_viewer);
  }

  // A page of its own (number 1) of a one-panel scene kept alive by the storyboard.
  XSheetPage *newPage() {
    // One panel of 100 frames at 100 frames per page fills exactly one page, so index 0 exists
    // once the pages are updated.
    Scene *scene = fixture::addScene(m_sb, {100});
    m_sb->updateXSheetPages(100);
    return scene->getXSheetPage(0);
  }

  // The scene of the generation example: panels starting at 0, 95, 100, 105, 120 and 250.
  Scene *exampleScene() {
    // These are panel lengths; their running sums give the starts listed above. Together they make
    // 260 frames, so there are three pages, covering frames 0 to 99, 100 to 199 and 200 to 259.
    Scene *scene = fixture::addScene(m_sb, {95, 5, 5, 15, 130, 10});
    m_sb->updateXSheetPages(100);
    return scene;
  }

private Q_SLOTS:
  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    m_viewer.framesPerPage = 100;
    setViewer(13);
    TApp *app = TApp::instance();
    // These settings live in the shared TApp, so a value set by one test would carry over into the
    // next if it were not put back here.
    app->setThumbnailSize(50);
    app->setThumbnailAlignment(0);
    app->setIncludeSymbols(false);
  }
  void cleanup() { TApp::instance()->setXSheetViewer(nullptr); }

  void defaultsOfANewPage() {
    PageP page(new XSheetPage(nullptr));
    QCOMPARE(page->getNumber(), 0);
    QCOMPARE(page->getWidth(), 365);
    QVERIFY(!page->getScene());
    Sketch *sketch = page->getSketch();
    QVERIFY(sketch && sketch->isXSheetSketch());
    QCOMPARE(sketch->getLayerCount(), 0);
    QCOMPARE(page->getVectorObjectCount(), 0);
    QVERIFY(!page->hasSketchLayer());
    page->createXSheetLayer();
    QVERIFY(page->hasSketchLayer());
    QCOMPARE(sketch->getLayer(0)->getName(), QStringLiteral("XSHBG"));
    // The image is as wide as the page, 365, and its height equals the viewer's 100 frames times
    // 13 units.
    QCOMPARE(sketch->getLayer(0)->getImage().size(), QSize(365, 1300));
    page->createXSheetLayer();
    QVERIFY(!page->hasSketchLayer()); // exactly one layer
  }

  void pagesOfScenes() {
    // Lengths around the page limit: no frames need no page, 100 fill one page and 101 spill over
    // into a second, which makes three in all.
    const QList<int> frames{0, 100, 101};
    QList<Scene *> scenes;
    for (int f : frames)
      scenes << fixture::addScene(m_sb, f ? QList<int>{f} : QList<int>{});
    QCOMPARE(m_sb->getXSheetPageCount(100), 3);
    QVERIFY(m_sb->updateXSheetPages(100));
    const QList<int> counts{0, 1, 2};
    for (int i = 0; i < scenes.size(); ++i) {
      QCOMPARE(scenes[i]->getXSheetPageCount(), counts[i]);
      for (int k = 0; k < counts[i]; ++k) {
        XSheetPage *page = scenes[i]->getXSheetPage(k);
        // Numbers start again at 1 in each scene, while the storyboard's own index, checked below,
        // runs on across scenes. The index of a scene's first page plus k must lead to the same
        // page object.
        QCOMPARE(page->getNumber(), k + 1);
        QCOMPARE(page->getScene(), scenes[i]);
        QCOMPARE(m_sb->getXSheetPage(m_sb->getXSheetPageIndex(scenes[i], 100) + k, 100), page);
      }
    }
  }

  // At size 50 the width is 365 * 50 / 100, cut to 182, and the 4 : 3 height is 136, which is 10
  // whole rows of 13. On page 2 panels start at rows 0, 5 and 20: row 5 is too close to row 0 and
  // is left out, while row 20 fits. At size 20 the height of 54 is 4 rows, so row 5 gets its
  // thumbnail as well.
  void generateThumbnails_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QRect>("rect"); // of a thumbnail at row 0
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("panels");
    // 182 x 136 units: a panel needs to start more than 10 rows after the last one placed.
    QTest::newRow("page 2") << 50 << 0 << 1 << QRect(0, 0, 182, 136) << QList<int>{0, 20}
                            << QList<int>{2, 4};
    QTest::newRow("page 1") << 50 << 0 << 0 << QRect(0, 0, 182, 136) << QList<int>{0, 95}
                            << QList<int>{0, 1};
    // Panel 5 starts at frame 250, which is row 50 here. Panel 4 also runs into this page, but it
    // starts on page 2 and gets no second thumbnail.
    QTest::newRow("page 3") << 50 << 0 << 2 << QRect(0, 0, 182, 136) << QList<int>{50}
                            << QList<int>{5};
    // Centring splits the free width: (365 - 182) / 2 is 91 in whole units. Aligned right, in the
    // next row, all 183 free units lie on the left.
    QTest::newRow("centred") << 50 << 1 << 1 << QRect(91, 0, 182, 136) << QList<int>{0, 20}
                             << QList<int>{2, 4};
    QTest::newRow("right") << 50 << 2 << 1 << QRect(183, 0, 182, 136) << QList<int>{0, 20}
                           << QList<int>{2, 4};
    // 73 x 54 units: a gap of 4 rows.
    QTest::newRow("20 percent") << 20 << 0 << 1 << QRect(0, 0, 73, 54) << QList<int>{0, 5, 20}
                                << QList<int>{2, 3, 4};
  }
  void generateThumbnails() {
    QFETCH(int, size);
    QFETCH(int, alignment);
    QFETCH(int, pageIndex);
    QFETCH(QRect, rect);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, panels);
    TApp::instance()->setThumbnailSize(size);
    TApp::instance()->setThumbnailAlignment(alignment);
    Scene *scene = exampleScene();
    // One colour per panel, so the middle pixel of a picture tells which panel it was taken from.
    const QList<QColor> colors{Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
    for (int i = 0; i < scene->getPanelCount(); ++i)
      paintPanel(scene->getPanel(i), colors[i], colors[i]);
    XSheetPage *page = scene->getXSheetPage(pageIndex);
    page->generateThumbnails();

    QCOMPARE(page->getVectorObjectCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
      XSheetThumb *thumb = thumbAt(page, i);
      QVERIFY(thumb);
      QCOMPARE(thumb->getRefCount(), 1);
      QCOMPARE(thumb->getFrame(), rows[i]);
      QCOMPARE(thumb->getRect(), rect.translated(0, rows[i] * 13));
      // The picture of the panel starting there, scaled into the rectangle.
      const QImage *image = thumb->getImage();
      QVERIFY(image && !image->isNull());
      QVERIFY(image->width() <= rect.width() && image->height() <= rect.height());
      // Together with the check above, this means the picture keeps its proportions: it fits
      // inside the rectangle and touches it in at least one direction.
      QVERIFY(image->width() == rect.width() || image->height() == rect.height());
      QVERIFY(isColor(*image, image->width() / 2, image->height() / 2, colors[panels[i]]));
    }
  }

  void generateAfterClearFollowsPanelOrder() {
    Scene *scene = exampleScene();
    XSheetPage *page = scene->getXSheetPage(0);
    // The arrow is in the sketch before the thumbnails are made, so the order checked below shows
    // where generateThumbnails inserts them.
    page->getSketch()->addArrow(QPointF(10, 10), QPointF(100, 100));
    page->generateThumbnails();
    // Panels 0 and 1 go to their own positions, before the drawing's arrow.
    QCOMPARE(page->getVectorObjectCount(), 3);
    QCOMPARE(thumbAt(page, 0)->getFrame(), 0);
    QCOMPARE(thumbAt(page, 1)->getFrame(), 95);
    QCOMPARE(page->getVectorObject(2)->getType(), int(VectorObject::ArrowType));

    // This extra reference keeps the thumbnail alive through clearThumbnails; a count of 1
    // afterwards shows that the page has dropped its own.
    ObjectP kept(page->getVectorObject(0));
    page->clearThumbnails();
    QCOMPARE(page->getVectorObjectCount(), 1);
    QCOMPARE(page->getVectorObject(0)->getType(), int(VectorObject::ArrowType));
    QCOMPARE(kept->getRefCount(), 1); // the page let it go

    page->removeObject(0);
    // Two thumbnails side by side: a loop that removed one and then stepped forward would skip the
    // second.
    for (int i = 0; i < 2; ++i)
      page->insertObject(0, new XSheetThumb(page));
    page->clearThumbnails();
    QCOMPARE(page->getVectorObjectCount(), 0);
  }

  void generateWithoutSceneOrViewer() {
    PageP orphan(new XSheetPage(nullptr));
    // Gives the page a valid number, so that the missing scene is the only reason left for making
    // no thumbnails.
    orphan->setNumber(1);
    orphan->generateThumbnails();
    QCOMPARE(orphan->getVectorObjectCount(), 0);

    XSheetPage *page = exampleScene()->getXSheetPage(1);
    for (int rowHeight : {-1, 0, -13}) {
      setViewer(rowHeight);
      page->generateThumbnails();
      QCOMPARE(page->getVectorObjectCount(), 0);
    }
  }

  void setRectAndFrame_data() {
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("rectFrame"); // after setRect
    QTest::addColumn<QRect>("framed");  // after setFrame
    // The top, 130, is row 10 at 13 units per row, and the height is 70.
    const QRect r(QPoint(10, 130), QPoint(109, 199));
    QTest::newRow("row 10, then 3") << 13 << r << 3 << 10 << r.translated(0, 39 - 130);
    // The top is 142, and 142 / 13 cut to a whole number is row 10. setRect leaves the rectangle
    // off the row, and only setFrame(0) brings its top onto a row line.
    QTest::newRow("mid-row top") << 13 << r.translated(0, 12) << 0 << 10 << r.translated(0, -130);
    // 130 + 1170 = 1300 is row 100, one past the rows 0 to 99 of a full page, and it is accepted.
    QTest::newRow("row 100") << 13 << r.translated(0, 1170) << 100 << 100 << r.translated(0, 1170);
    // Without a row height there is no conversion: setRect leaves the frame at 0, and setFrame
    // stores 3 without moving the rectangle.
    QTest::newRow("no viewer") << -1 << r << 3 << 0 << r;
    QTest::newRow("not laid out") << 0 << r << 3 << 0 << r;
    QTest::newRow("negative rows") << -13 << r << 3 << 0 << r;
  }
  void setRectAndFrame() {
    QFETCH(int, rowHeight);
    QFETCH(QRect, rect);
    QFETCH(int, frame);
    QFETCH(int, rectFrame);
    QFETCH(QRect, framed);
    setViewer(rowHeight);
    ObjectP keep(new XSheetThumb(newPage()));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    thumb->setRect(rect);
    QCOMPARE(thumb->getRect(), rect);
    QCOMPARE(thumb->getFrame(), rectFrame);
    const int height = thumb->getHeight();
    QCOMPARE(height, rect.height());
    thumb->setFrame(frame);
    QCOMPARE(thumb->getFrame(), frame);
    QCOMPARE(thumb->getRect(), framed);
    QCOMPARE(thumb->getHeight(), height);
    // The same rectangle again leaves the frame alone.
    thumb->setRect(thumb->getRect());
    QCOMPARE(thumb->getFrame(), frame);
  }

  void setRectHeight_data() {
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<QRect>("start");
    QTest::addColumn<int>("height");
    // Handles are numbered as getClickedTool returns them: 1 is bottom-left and keeps the right
    // edge, 2 is bottom-centre and spreads the change over both sides, 3 is bottom-right and keeps
    // the left edge. The top stays where it is, and a refused resize changes nothing.
    QTest::addColumn<int>("handle");
    QTest::addColumn<QRect>("expected");
    // The camera is 5 : 4, so a height h gives a width of int(1.25 h).
    const QRect d = kDefaultRect;
    const auto lr = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
    QTest::newRow("below two rows") << 13 << d << 20 << 1 << d;
    // Two rows, 26 units, is the least height accepted. The width is 1.25 * 26 = 32.5, cut to 32,
    // which gives columns 30 to 61.
    QTest::newRow("two rows") << 13 << d << 26 << 3 << lr(30, 0, 61, 25);
    QTest::newRow("just below two rows") << 13 << d << 25 << 3 << d;
    QTest::newRow("1 keeps the right edge") << 13 << d << 100 << 1 << lr(205, 0, 329, 99);
    // Height 264 gives width 330, so the left edge is 329 - 330 + 1 = 0, still allowed. Height 268
    // in the next row gives 335 and a left edge of -5, which is refused.
    QTest::newRow("1 to the left edge") << 13 << d << 264 << 1 << lr(0, 0, 329, 263);
    QTest::newRow("1 past the left edge") << 13 << d << 268 << 1 << d;
    // The left edge moves by half the change in width, (300 - 125) / 2 = 87 in whole units, from
    // 30 to 117.
    QTest::newRow("2 keeps the centre") << 13 << d << 100 << 2 << lr(117, 0, 241, 99);
    // Width 1.25 * 130 is cut to 162, the width it already has, so the left edge would stay at 0.
    // Handle 2 refuses that, although handle 1 may end at 0; with the left edge at 1, in the next
    // row, the resize goes through.
    QTest::newRow("2 at left 0") << 13 << lr(0, 0, 161, 99) << 130 << 2 << lr(0, 0, 161, 99);
    QTest::newRow("2 at left 1") << 13 << lr(1, 0, 162, 99) << 130 << 2 << lr(1, 0, 162, 129);
    // The new width is 250, so the left edge would be 200 - 75 = 125 and the right edge 374,
    // beyond the last page column, 364.
    QTest::newRow("2 past the page")
        << 13 << lr(200, 0, 299, 99) << 200 << 2 << lr(200, 0, 299, 99);
    QTest::newRow("2 grows both ways")
        << 13 << lr(200, 0, 299, 99) << 160 << 2 << lr(150, 0, 349, 159);
    QTest::newRow("3 keeps the left edge")
        << 13 << lr(30, 39, 329, 218) << 100 << 3 << lr(30, 39, 154, 138);
    // Width 335 from column 30 ends at 364, the last column of a page 365 wide. Height 272 in the
    // next row gives width 340 and would end at 369.
    QTest::newRow("3 to the page width") << 13 << d << 268 << 3 << lr(30, 0, 364, 267);
    QTest::newRow("3 past the page width") << 13 << d << 272 << 3 << d;
    QTest::newRow("handle 0") << 13 << d << 100 << 0 << d;
    QTest::newRow("handle 4") << 13 << d << 100 << 4 << d;
    // 1.25 times the largest int does not fit into an int, and the call must still leave the
    // rectangle alone.
    QTest::newRow("huge") << 13 << d << std::numeric_limits<int>::max() << 1 << d;
    QTest::newRow("no viewer") << -1 << d << 100 << 3 << d;
    QTest::newRow("not laid out") << 0 << d << 100 << 3 << d;
  }
  void setRectHeight() {
    QFETCH(int, rowHeight);
    QFETCH(QRect, start);
    QFETCH(int, height);
    QFETCH(int, handle);
    QFETCH(QRect, expected);
    // Set before the page and thumbnail exist; 640 by 512 gives the 5 : 4 ratio on which the
    // expected widths rest.
    m_sb->setCameraSize(QSize(640, 512));
    XSheetPage *page = newPage();
    setViewer(rowHeight);
    ObjectP keep(new XSheetThumb(page));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    thumb->setRect(start);
    thumb->setRectHeight(height, handle);
    QCOMPARE(thumb->getRect(), expected);
    // In whole rows: the same change when the height is a multiple of the row height.
    if (rowHeight > 0 && height % rowHeight == 0) {
      // Only the heights 26 and 130 come this far, as 2 and 10 rows. A second thumbnail is used
      // because the first has already been resized.
      ObjectP other(new XSheetThumb(page));
      auto *byRows = static_cast<XSheetThumb *>(other.getPointer());
      byRows->setRect(start);
      byRows->setHeight(height / rowHeight, handle);
      QCOMPARE(byRows->getRect(), expected);
    }
  }

  // The x position and the row are judged separately, so one can be refused while the other takes
  // effect. Both are absolute positions, unlike the offsets that translate takes.
  void move_data() {
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<QRect>("start");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("row");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<int>("frame");
    const QRect d = kDefaultRect; // 300 wide, row 0
    QTest::newRow("negative x") << 13 << d << -1.0 << 5 << QPoint(30, 65) << 5;
    QTest::newRow("row past the page") << 13 << d << 10.0 << 101 << QPoint(10, 0) << 0;
    QTest::newRow("negative row") << 13 << d << 0.0 << -1 << QPoint(0, 0) << 0;
    // 65 + 300 reaches the page width of 365 exactly. At 66, in the next row, x stays at 30 but
    // the row still changes, to top 39.
    QTest::newRow("to the page width") << 13 << d << 65.0 << 3 << QPoint(65, 39) << 3;
    QTest::newRow("past the page width") << 13 << d << 66.0 << 3 << QPoint(30, 39) << 3;
    // The fraction is cut off, not rounded. Row 100 is the last one allowed, and the thumbnail's
    // height plays no part in that limit.
    QTest::newRow("fraction, last row") << 13 << d << 12.9 << 100 << QPoint(12, 1300) << 100;
    // Row 101 is refused, yet the top goes from 7 to 0, because the rectangle is put back on the
    // row of its unchanged frame.
    QTest::newRow("off-row top realigned")
        << 13 << d.translated(0, 7) << 10.0 << 101 << QPoint(10, 0) << 0;
    QTest::newRow("no viewer") << -1 << d << 10.0 << 5 << QPoint(30, 0) << 0;
    QTest::newRow("not laid out") << 0 << d << 10.0 << 5 << QPoint(30, 0) << 0;
  }
  void move() {
    QFETCH(int, rowHeight);
    QFETCH(QRect, start);
    QFETCH(double, x);
    QFETCH(int, row);
    QFETCH(QPoint, topLeft);
    QFETCH(int, frame);
    XSheetPage *page = newPage();
    setViewer(-1); // the rectangle exactly as given, frame 0
    ObjectP keep(new XSheetThumb(page));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    thumb->setRect(start);
    setViewer(rowHeight);
    thumb->move(x, row);
    QCOMPARE(thumb->getRect().topLeft(), topLeft);
    QCOMPARE(thumb->getRect().size(), start.size());
    QCOMPARE(thumb->getFrame(), frame);
    // The base's offset move does nothing for thumbnails.
    thumb->move(QPointF(5, 5));
    QCOMPARE(thumb->getRect().topLeft(), topLeft);
  }

  void translate_data() {
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QRect>("start");
    QTest::addColumn<double>("dx");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<int>("expectedFrame");
    const QRect d = kDefaultRect; // 30 .. 329
    const auto lr = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
    QTest::newRow("x truncated") << 13 << 0 << d << 5.7 << 0 << d.translated(5, 0) << 0;
    // The right edge may reach 365 here, one column further than with move, which lets a 300 wide
    // rectangle go no further than left edge 65.
    QTest::newRow("to the page width") << 13 << 0 << d << 36.0 << 0 << lr(66, 0, 365, 179) << 0;
    QTest::newRow("past the page width") << 13 << 0 << d << 37.0 << 0 << d << 0;
    QTest::newRow("to the left edge") << 13 << 0 << d << -30.0 << 0 << lr(0, 0, 299, 179) << 0;
    // The limit is checked before the fraction is cut: 30 - 30.5 is below 0. Cutting -30.5 to -30
    // first would give left edge 0 and let it through.
    QTest::newRow("past the left edge") << 13 << 0 << d << -30.5 << 0 << d << 0;
    QTest::newRow("two rows down")
        << 13 << 3 << d.translated(0, 39) << 0.0 << 2 << d.translated(0, 65) << 5;
    QTest::newRow("99 to 100") << 13 << 99 << lr(0, 1287, 99, 1306) << 0.0 << 1
                               << lr(0, 1300, 99, 1319) << 100;
    // One row down puts the bottom at 1313 + 13 = 1326, which is 102 * 13 and still allowed. One
    // unit lower, in the next row, it would be 1327, and the frame stays at 99 too.
    QTest::newRow("bottom to row 102")
        << 13 << 99 << lr(0, 1287, 99, 1313) << 0.0 << 1 << lr(0, 1300, 99, 1326) << 100;
    QTest::newRow("bottom past row 102")
        << 13 << 99 << lr(0, 1287, 99, 1314) << 0.0 << 1 << lr(0, 1287, 99, 1314) << 99;
    QTest::newRow("from 100") << 13 << 100 << lr(0, 1300, 99, 1319) << 0.0 << 1
                              << lr(0, 1300, 99, 1319) << 100;
    QTest::newRow("above row 0") << 13 << 0 << d << 0.0 << -1 << d << 0;
    // The top lands on the line of the new row, 0, and not at 20 - 13 = 7, because the rectangle
    // started off its row.
    QTest::newRow("to row 0 exactly")
        << 13 << 1 << lr(0, 20, 99, 59) << 0.0 << -1 << lr(0, 0, 99, 39) << 0;
    QTest::newRow("both") << 13 << 2 << d.translated(0, 26) << -10.0 << 1 << d.translated(-10, 39)
                          << 3;
    // The largest int times 13 overflows an int, so the row count has to be refused without
    // relying on that product.
    QTest::newRow("many rows") << 13 << 0 << d << 0.0 << std::numeric_limits<int>::max() << d << 0;
    QTest::newRow("no viewer") << -1 << 3 << d.translated(0, 39) << 5.0 << 1 << d.translated(0, 39)
                               << 3;
    QTest::newRow("not laid out") << 0 << 3 << d.translated(0, 39) << 5.0 << 1
                                  << d.translated(0, 39) << 3;
  }
  void translate() {
    QFETCH(int, rowHeight);
    QFETCH(int, frame);
    QFETCH(QRect, start);
    QFETCH(double, dx);
    QFETCH(int, rows);
    QFETCH(QRect, expected);
    QFETCH(int, expectedFrame);
    XSheetPage *page = newPage();
    // With no viewer, setFrame and setRect do not affect each other, so a row can begin with a
    // frame and a rectangle that disagree, such as frame 1 with top 20.
    setViewer(-1);
    ObjectP keep(new XSheetThumb(page));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    thumb->setFrame(frame);
    thumb->setRect(start);
    setViewer(rowHeight);
    thumb->translate(dx, rows);
    QCOMPARE(thumb->getRect(), expected);
    QCOMPARE(thumb->getFrame(), expectedFrame);
  }

  void clickedTool_data() {
    QTest::addColumn<double>("zoom"); // 0: the handles were never drawn
    QTest::addColumn<QPointF>("point");
    // The result is -1 outside the thumbnail, 0 for its body and 1 to 3 for the handles from left
    // to right.
    QTest::addColumn<int>("tool");
    // Rectangle 30 .. 329 by 0 .. 179; at zoom 2 the handles are 4 units wide.
    QTest::newRow("bottom-left corner") << 2.0 << QPointF(30, 179) << 1;
    QTest::newRow("bottom-left, inner corner") << 2.0 << QPointF(34, 175) << 1;
    // Handles are tested with the point as given: 174.5 would round to 175 and fall on the handle,
    // yet the answer is the body.
    QTest::newRow("above bottom-left") << 2.0 << QPointF(34, 174.5) << 0;
    QTest::newRow("bottom-centre") << 2.0 << QPointF(180, 177) << 2;
    QTest::newRow("bottom-centre's left") << 2.0 << QPointF(177.5, 177) << 0;
    QTest::newRow("bottom-right corner") << 2.0 << QPointF(329, 179) << 3;
    QTest::newRow("bottom-right, left side") << 2.0 << QPointF(325, 176) << 3;
    QTest::newRow("body") << 2.0 << QPointF(100, 100) << 0;
    // The body test rounds the point first: 329.4 becomes 329, the last column, while 329.6 in the
    // next row becomes 330 and is outside.
    QTest::newRow("right edge, rounded in") << 2.0 << QPointF(329.4, 0) << 0;
    QTest::newRow("right edge, rounded out") << 2.0 << QPointF(329.6, 0) << -1;
    QTest::newRow("left edge, rounded in") << 2.0 << QPointF(29.6, 50) << 0;
    QTest::newRow("just outside left") << 2.0 << QPointF(29.4, 50) << -1;
    QTest::newRow("below") << 2.0 << QPointF(100, 180) << -1;
    // Handles are 8 screen pixels, so at zoom 0.5 they are 16 units wide: this one covers x 30 to
    // 46 and y 163 to 179.
    QTest::newRow("larger handles at zoom 0.5") << 0.5 << QPointF(45, 164) << 1;
    QTest::newRow("no zoom yet: corner is body") << 0.0 << QPointF(30, 179) << 0;
    QTest::newRow("no zoom yet: outside") << 0.0 << QPointF(0, 0) << -1;
    QTest::newRow("negative zoom: no handles") << -1.0 << QPointF(329, 179) << 0;
  }
  void clickedTool() {
    QFETCH(double, zoom);
    QFETCH(QPointF, point);
    QFETCH(int, tool);
    ObjectP keep(new XSheetThumb(newPage()));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    QCOMPARE(thumb->getZoom(), 0.0);
    if (zoom != 0) {
      QImage image = whiteCanvas(8, 8);
      QPainter p(&image);
      // drawTools stores the zoom that getClickedTool later uses to size the handles; what it
      // paints does not matter here.
      thumb->drawTools(p, zoom);
    }
    QCOMPARE(thumb->getClickedTool(point), tool);
  }

  void shapeAndClone() {
    XSheetPage *page = newPage();
    ObjectP keep(new XSheetThumb(page));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    QCOMPARE(thumb->getType(), int(VectorObject::XSheetThumbType));
    QCOMPARE(thumb->getScene(), page->getScene());
    QCOMPARE(thumb->getRect(), kDefaultRect);
    QCOMPARE(thumb->boundingRect(), QRectF(30, 0, 300, 180));
    QCOMPARE(thumb->shape().boundingRect(), QRectF(30, 0, 300, 180));
    // A thumbnail answers false even for a point well inside its rectangle; getClickedTool is the
    // call that finds it.
    QVERIFY(!thumb->isPointInsideShape(QPoint(100, 100)));

    thumb->setRect(QRect(10, 520, 100, 60));
    QCOMPARE(thumb->getFrame(), 40);
    thumb->updatePixmap();
    QVERIFY(thumb->getImage());
    ObjectP copy(thumb->clone());
    auto *c = static_cast<XSheetThumb *>(copy.getPointer());
    QCOMPARE(copy->getRefCount(), 1);
    QCOMPARE(c->getType(), int(VectorObject::XSheetThumbType));
    QCOMPARE(c->getXSheetPage(), page);
    QCOMPARE(c->getScene(), page->getScene());
    // A clone keeps the page and scene but starts with the default frame and rectangle and without
    // a picture, so code that needs those values must copy them itself.
    QCOMPARE(c->getFrame(), 0);
    QCOMPARE(c->getRect(), kDefaultRect);
    QVERIFY(!c->getImage());
  }

  // A page taken out of its scene takes its thumbnails with it: none of them keeps pointing at
  // the scene, which may then go away.
  void thumbnailFollowsItsPageOutOfTheScene() {
    auto *scene = new Scene(false);
    TSmartPointerT<Scene> holdScene(scene);
    PageP page(new XSheetPage(nullptr));
    scene->addXSheetPage(page.getPointer());
    auto *thumb = new XSheetThumb(page.getPointer());
    page->getSketch()->addXSheetThumb(thumb);
    QCOMPARE(thumb->getScene(), scene);
    // The page stays alive through its own pointer, so the thumbnail can lose its scene only
    // because the removal passes the change on to it.
    scene->removeXSheetPage(page.getPointer());
    holdScene = TSmartPointerT<Scene>(); // the scene is destroyed
    QVERIFY(!thumb->getScene());
    thumb->updatePixmap(); // nothing to show
    QVERIFY(!thumb->getImage());
  }

  // A thumbnail kept past its page (by an undo record) no longer points at that page.
  void thumbnailOutlivesItsPage() {
    auto *page = new XSheetPage(nullptr);
    PageP holdPage(page);
    // A second reference besides the page's own, so the thumbnail survives when the page is
    // destroyed and releases its objects.
    ObjectP keep(new XSheetThumb(page));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    page->getSketch()->addXSheetThumb(thumb);
    holdPage = PageP(); // the page is destroyed
    QVERIFY(!thumb->getXSheetPage());
    QVERIFY(!thumb->getScene());
    thumb->updatePixmap(); // nothing to show
    QVERIFY(!thumb->getImage());
  }

  void pageAndScene() {
    // Each newPage call adds a scene of its own, so changing the page below must also change the
    // thumbnail's scene.
    XSheetPage *a = newPage();
    XSheetPage *b = newPage();
    ObjectP keep(new XSheetThumb(a));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    thumb->setXSheetPage(b);
    QCOMPARE(thumb->getXSheetPage(), b);
    QCOMPARE(thumb->getScene(), b->getScene());
    QVERIFY(a->getScene() != b->getScene());
    thumb->setXSheetPage(nullptr);
    QVERIFY(!thumb->getXSheetPage() && !thumb->getScene());
    thumb->updatePixmap(); // nothing to show
    QVERIFY(!thumb->getImage());

    // The sketch takes the only reference, so no ObjectP is needed, and the thumbnail goes to the
    // end of the object list.
    auto *added = new XSheetThumb(a);
    a->getSketch()->addXSheetThumb(added);
    QCOMPARE(added->getRefCount(), 1);
    QCOMPARE(a->getVectorObject(a->getVectorObjectCount() - 1), added);
  }

  // Pictures follow the panel at the thumbnail's row; a row past the scene keeps the old one.
  void pictures() {
    Scene *scene = exampleScene();
    paintPanel(scene->getPanel(2), Qt::red, Qt::red);
    paintPanel(scene->getPanel(5), Qt::blue, Qt::blue);
    XSheetPage *page2 = scene->getXSheetPage(1);
    XSheetPage *page3 = scene->getXSheetPage(2);
    ObjectP keep(new XSheetThumb(page2));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    page2->insertObject(0, thumb);
    thumb->setFrame(3); // scene frame 103: panel 2
    page2->updateThumbnailPixmaps();
    QVERIFY(thumb->getImage());
    QCOMPARE(thumb->getImage()->size(), QSize(240, 180)); // 4 : 3 into 300 x 180
    QVERIFY(isColor(*thumb->getImage(), 120, 90, Qt::red));
    page2->resetThumbnailPixmaps();
    QVERIFY(!thumb->getImage());

    // Moved to page 3: row 55 is frame 255 (panel 5); row 70 lies past the scene's 260 frames.
    thumb->setXSheetPage(page3);
    thumb->setFrame(55);
    // The spy listens to page 3's sketch: the thumbnail still sits in page 2's list, but the
    // signal must come from the page it was last given.
    QSignalSpy modified(page3->getSketch(), &Sketch::sketchModified);
    thumb->notifyThumbModified();
    QCOMPARE(modified.count(), 1);
    QVERIFY(thumb->getImage() && isColor(*thumb->getImage(), 120, 90, Qt::blue));
    // Row 70 of page 3 is scene frame 270, where there is no panel, so the blue picture made for
    // row 55 has to stay.
    thumb->setFrame(70);
    thumb->updatePixmap();
    QVERIFY(thumb->getImage() && isColor(*thumb->getImage(), 120, 90, Qt::blue));

    // An unnumbered page lies before every scene frame.
    PageP loose(new XSheetPage(scene));
    // The page number is still 0, which puts row 0 at scene frame (0 - 1) * 100 = -100.
    ObjectP other(new XSheetThumb(loose.getPointer()));
    static_cast<XSheetThumb *>(other.getPointer())->updatePixmap();
    QVERIFY(!static_cast<XSheetThumb *>(other.getPointer())->getImage());
  }

  // Symbols (the panel's vector objects) are in the picture only when the preference asks.
  void picturesWithSymbols() {
    Scene *scene = fixture::addScene(m_sb, {10});
    m_sb->updateXSheetPages(100);
    Sketch *sketch = scene->getPanel(0)->getSketch();
    // The camera is a vector object too and would count as a symbol; without it the arrow is the
    // only one that can colour the sampled pixel.
    sketch->removeObject(0); // the camera
    sketch->addArrow(QPointF(100, 240), QPointF(540, 240));
    ObjectP keep(new XSheetThumb(scene->getXSheetPage(0)));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    thumb->updatePixmap();
    QVERIFY(isColor(*thumb->getImage(), 120, 90, Qt::white));
    TApp::instance()->setIncludeSymbols(true);
    thumb->updatePixmap();
    QVERIFY(!isColor(*thumb->getImage(), 120, 90, Qt::white));
  }

  // Before the exposure sheet is laid out (row height 0) or without it nothing moves, nothing
  // divides by the row height, and pictures need at least the view.
  void withoutLaidOutViewer_data() {
    QTest::addColumn<int>("rowHeight");
    // A picture needs the viewer to be set but not a usable row height, so the last two rows
    // expect one.
    QTest::addColumn<bool>("picture");
    QTest::newRow("no viewer") << -1 << false;
    QTest::newRow("row height 0") << 0 << true;
    QTest::newRow("negative row height") << -13 << true;
  }
  void withoutLaidOutViewer() {
    QFETCH(int, rowHeight);
    QFETCH(bool, picture);
    XSheetPage *page = exampleScene()->getXSheetPage(1);
    setViewer(rowHeight);
    page->generateThumbnails();
    QCOMPARE(page->getVectorObjectCount(), 0);

    auto *thumb = new XSheetThumb(page);
    page->insertObject(0, thumb);
    // setRect and setFrame store their values even without a usable row height. The four calls
    // after them must change nothing, so the values checked below are the ones set here.
    thumb->setRect(QRect(10, 130, 100, 60));
    thumb->setFrame(4);
    thumb->setRectHeight(100, 3);
    thumb->setHeight(5, 1);
    thumb->move(20, 6);
    thumb->translate(5, 1);
    QCOMPARE(thumb->getRect(), QRect(10, 130, 100, 60));
    QCOMPARE(thumb->getFrame(), 4);

    page->updateThumbnailPixmaps();
    QCOMPARE(thumb->getImage() != nullptr, picture);
    // The three drawing calls at the end only have to run to completion with this viewer; no
    // pixels are checked.
    QImage image = whiteCanvas(240, 200);
    QPainter p(&image);
    thumb->draw(p, false);
    thumb->drawTools(p, 1);
    thumb->drawScaledThumb(p, 1, 0, 0);
  }

  void drawPixels() {
    Scene *scene = fixture::addScene(m_sb, {10});
    m_sb->updateXSheetPages(100);
    paintPanel(scene->getPanel(0), Qt::red, Qt::blue);
    ObjectP keep(new XSheetThumb(scene->getXSheetPage(0)));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    // Covers columns 10 to 59 and rows 10 to 39, so the panel's two colours should meet near row
    // 25.
    thumb->setRect(QRect(10, 10, 50, 30));

    QImage bare = whiteCanvas(80, 60);
    {
      QPainter p(&bare);
      thumb->draw(p, true);
    }
    QVERIFY(colorNear(bare, 10, 25, Qt::black));
    QVERIFY(colorNear(bare, 59, 25, Qt::black));
    QVERIFY(colorNear(bare, 35, 10, Qt::black));
    QVERIFY(isColor(bare, 35, 25, Qt::white)); // no picture yet
    QVERIFY(isColor(bare, 5, 5, Qt::white));

    thumb->updatePixmap();
    QImage drawn = whiteCanvas(80, 60);
    {
      QPainter p(&drawn);
      thumb->draw(p, false);
    }
    // The picture is stretched over the rectangle, upright.
    QVERIFY(isColor(drawn, 35, 15, Qt::red));
    QVERIFY(isColor(drawn, 35, 34, Qt::blue));
    // These points show that the picture is stretched. Kept at 4 : 3 and centred, it would be only
    // 40 wide in this 50 wide rectangle, and columns 12 and 57 would miss it.
    QVERIFY(isColor(drawn, 12, 15, Qt::red) && isColor(drawn, 57, 34, Qt::blue));
    QVERIFY(colorNear(drawn, 9, 25, Qt::black));
    QVERIFY(isColor(drawn, 70, 25, Qt::white));
  }

  void drawToolsPixels_data() {
    QTest::addColumn<double>("zoom");
    QTest::newRow("1") << 1.0;
    QTest::newRow("2") << 2.0;
    QTest::newRow("3") << 3.0;
  }
  // The outline and the three handle squares are one screen pixel wide and the squares 8 screen
  // pixels, at any zoom; nothing is filled and the painter keeps its brush.
  void drawToolsPixels() {
    QFETCH(double, zoom);
    ObjectP keep(new XSheetThumb(newPage()));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    thumb->setRect(QRect(QPoint(10, 10), QPoint(59, 39)));
    const int z = int(zoom);
    QImage image = whiteCanvas(60 * z + 10, 40 * z + 10);
    {
      QPainter p(&image);
      p.scale(zoom, zoom);
      p.setBrush(Qt::red);
      // The zoom passed must equal the painter's scale, because the handle size is divided by it
      // to come out at 8 screen pixels.
      thumb->drawTools(p, zoom);
      QCOMPARE(p.brush().color(), QColor(Qt::red));
    }
    QCOMPARE(thumb->getZoom(), zoom);
    // A QRect's outline runs along its right and bottom neighbours (x 60, y 40); the handles
    // sit inside, on the last column and row (59, 39).
    const int left = 10 * z, right = 59 * z, bottom = 39 * z, mid = 35 * z;
    const int y = bottom - 4; // half way up the handles
    QVERIFY(colorNear(image, left, 25 * z, Qt::blue));
    QVERIFY(colorNear(image, 60 * z, 25 * z, Qt::blue));
    QVERIFY(colorNear(image, 35 * z, 40 * z, Qt::blue));
    int outline = 0; // one screen pixel wide
    // Seven pixels across the left edge: wide enough to catch an outline that grows with the zoom,
    // and at a height where no handle is near.
    for (int x = left - 3; x <= left + 3; ++x)
      outline += isColor(image, x, 25 * z, Qt::blue);
    QCOMPARE(outline, 1);
    QVERIFY(isColor(image, left + 2, 25 * z, Qt::white)); // nothing filled
    QVERIFY(colorNear(image, left + 8, y, Qt::blue));     // bottom-left square's right side
    QVERIFY(isColor(image, left + 4, y, Qt::white));
    QVERIFY(colorNear(image, mid - 4, y, Qt::blue)); // bottom-centre square
    QVERIFY(colorNear(image, mid + 4, y, Qt::blue));
    QVERIFY(isColor(image, mid, y, Qt::white));
    QVERIFY(colorNear(image, right - 8, y, Qt::blue)); // bottom-right square's left side
    QVERIFY(isColor(image, right - 4, y, Qt::white));
    // At zoom 1 this is column 22, between the first square, which ends at 18, and the middle one,
    // which starts at 31. Higher zooms widen the gap.
    QVERIFY(isColor(image, left + 12, y, Qt::white));          // between squares
    QVERIFY(isColor(image, left + 8, bottom - 12, Qt::white)); // above the squares
  }

  void drawScaledThumbPixels() {
    Scene *scene = fixture::addScene(m_sb, {10});
    m_sb->updateXSheetPages(100);
    paintPanel(scene->getPanel(0), Qt::red, Qt::blue);
    ObjectP keep(new XSheetThumb(scene->getXSheetPage(0)));
    auto *thumb = static_cast<XSheetThumb *>(keep.getPointer());
    thumb->setRect(QRect(10, 10, 50, 30));
    // (q + (5, 10)) * 2: the rectangle lands on (30, 40) .. (129, 99).
    QImage image = whiteCanvas(160, 120);
    {
      QPainter p(&image);
      thumb->drawScaledThumb(p, 2, 5, 10);
    }
    QVERIFY(!thumb->getImage()); // drawn afresh, not cached
    QVERIFY(isColor(image, 80, 50, Qt::red));
    QVERIFY(isColor(image, 80, 90, Qt::blue));
    // Here too the picture fills the whole rectangle: at 4 : 3 it would be 80 wide, centred on
    // columns 40 to 119, and would reach neither 34 nor 125.
    QVERIFY(isColor(image, 34, 45, Qt::red) && isColor(image, 125, 95, Qt::blue));
    // The picture begins at column 30, so a border of 4 covers columns 26 to 29; above it the
    // border covers rows 36 to 39.
    QVERIFY(colorNear(image, 28, 70, Qt::black)); // a 4-pixel border outside the picture
    QVERIFY(colorNear(image, 80, 38, Qt::black));
    QVERIFY(isColor(image, 80, 20, Qt::white));
    QVERIFY(isColor(image, 140, 70, Qt::white));

    setViewer(-1); // only the outline
    QImage outline = whiteCanvas(160, 120);
    {
      QPainter p(&outline);
      thumb->drawScaledThumb(p, 2, 5, 10);
    }
    QVERIFY(colorNear(outline, 29, 70, Qt::black));
    QVERIFY(isColor(outline, 80, 50, Qt::white));
  }
};

PLOTVANE_TEST_MAIN(TestXSheetPage)
#include "test_xsheetpage.moc"
