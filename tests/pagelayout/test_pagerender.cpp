#include "testmain.h"

#include "pagelayoutfixture.h"
#include "pagelayout/pagerenderer.h"

namespace {

// The page drawn at scale 1 on white paper of A4 at 96 dpi.
QImage render(PrintLayout *layout, int page) {
  QImage image(794, 1123, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  PageRenderer(layout).drawPage(&p, page, 1.0);
  return image;
}

bool near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
         std::abs(a.blue() - b.blue()) < 8;
}

} // namespace

class TestPageRender : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void pageCount_data() {
    QTest::addColumn<int>("panels");
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("pages");
    QTest::newRow("7 panels, 3 slots") << 7 << 3 << 3;
    QTest::newRow("6 panels, 3 slots") << 6 << 3 << 2;
    QTest::newRow("no slots: a page a panel") << 7 << 0 << 7;
    QTest::newRow("no panels") << 0 << 3 << 0;
  }
  void pageCount() {
    QFETCH(int, panels);
    QFETCH(int, slotCount);
    QFETCH(int, pages);
    Larkmere::StoryBoard *sb = pagefixture::storyBoard(panels);
    pagefixture::Layout f;
    f.addSlots(slotCount);
    QCOMPARE(PageRenderer::pageCount(f.layout, sb), pages);
  }

  void lastPageLeavesEmptySlotsBlank() {
    pagefixture::storyBoard(7);
    pagefixture::Layout f;
    f.addSlots(3);
    f.addPageNumber();
    const QStringList before = f.texts();
    const QImage page = render(f.layout, 2);
    // Slot 0 shows panel 7, outlined.
    const QRectF r0 = f.layout->getItemWithType(0, LayoutItem::SketchType)->getRect();
    QVERIFY(near(page.pixelColor(r0.center().toPoint()), pagefixture::colour(6)));
    QCOMPARE(page.pixelColor(r0.center().x(), r0.top()), QColor(Qt::black));
    // Slots 1 and 2: nothing at all, not even borders.
    for (int s = 1; s < 3; ++s) {
      const QRect r = f.layout->getItemWithType(s, LayoutItem::SketchType)->getRect().toRect();
      for (const QPoint &pt : {r.center(), QPoint(r.center().x(), r.top()), r.topLeft()})
        QCOMPARE(page.pixelColor(pt), QColor(Qt::white));
      const QRect note =
          f.layout->getItemWithType(s, LayoutItem::PanelNote1Type)->getRect().toRect();
      QCOMPARE(page.pixelColor(note.center().x(), note.top()), QColor(Qt::white));
    }
    QCOMPARE(f.texts(), before);
  }

  void wideSketchFrameIsCroppedAndCentred() {
    // A 2:1 camera over a 4:3 canvas: the picture fills the frame's width and loses its top and
    // bottom equally. The sketch is red above its middle and blue below.
    Larkmere::StoryBoard *sb = pagefixture::storyBoard(1, QSize(640, 320));
    QImage pixels = sb->getPanel(0)->getSketch()->getLayer(0)->getImage();
    QPainter(&pixels).fillRect(0, 240, 640, 240, Qt::blue);
    QPainter(&pixels).fillRect(0, 0, 640, 240, Qt::red);
    pagefixture::Layout f;
    LayoutItem *frame = f.add(new SketchItem(), QPointF(300, 300));
    frame->setWidth(400); // 400 x 200; the picture 400 x 300
    const QImage page = render(f.layout, 0);
    const QRect r = frame->getRect().toRect();
    QCOMPARE(r, QRect(100, 200, 400, 200));
    QVERIFY(near(page.pixelColor(300, r.top() + 3), Qt::red));
    QVERIFY(near(page.pixelColor(300, 297), Qt::red));
    QVERIFY(near(page.pixelColor(300, 303), Qt::blue));
    QVERIFY(near(page.pixelColor(300, r.bottom() - 3), Qt::blue));
    // Nothing spills past the frame.
    QCOMPARE(page.pixelColor(300, r.top() - 3), QColor(Qt::white));
    QCOMPARE(page.pixelColor(300, r.bottom() + 4), QColor(Qt::white));
  }

  void verticalFitFillsHeight() {
    // The same frame with the camera fitting vertically: the picture takes the frame's height
    // (267 x 200) and leaves white beside it.
    Larkmere::StoryBoard *sb = pagefixture::storyBoard(1, QSize(640, 320));
    sb->setVerticalFit(true);
    pagefixture::Layout f;
    LayoutItem *frame = f.add(new SketchItem(), QPointF(300, 300));
    frame->setWidth(400);
    const QImage page = render(f.layout, 0);
    QVERIFY(near(page.pixelColor(300, 300), pagefixture::colour(0)));
    QCOMPARE(page.pixelColor(120, 300), QColor(Qt::white));
  }
};

PLOTVANE_TEST_MAIN(TestPageRender)
#include "test_pagerender.moc"
