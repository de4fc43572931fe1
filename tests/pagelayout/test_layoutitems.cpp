/*
 * Checks the layout items on their own and inside a layout or group: which handle a point hits,
 * how items are counted and looked up by type, when two items coincide, and how text fields swap
 * one value for the next. Table tests take their rows from the function of the same name ending in
 * _data. The story board from pagefixture is shared state that sketch frames and production fields
 * read. Tests that depend on its camera size or production text therefore set these themselves,
 * except the sketch rows of handleHits, which use the board made in initTestCase.
 */
#include "testmain.h"

#include "pagelayoutfixture.h"

#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// A text frame 100 x 50 around (100, 100): left 50, top 75, right 150, bottom 125.
LayoutItem *textFrame() {
  auto *item = new TextItem();
  item->setCenter(QPointF(100, 100));
  return item;
}

// Paints the frame and its handles as the canvas does, at a zoom.
void paintAt(LayoutItem *item, double zoom) {
  // The image is thrown away; painting matters for its effect on the item. Handle sizes follow the
  // painter's scale, so a later getClickedTool sees corner squares 6 units wide at zoom 1 and 3
  // units wide at zoom 2.
  QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.scale(zoom, zoom);
  item->draw(p);
  item->drawTools(p);
}

// Reports its own destruction through a caller's bool, which must outlive the item.
class DeathFlag : public TextItem {
public:
  explicit DeathFlag(bool *dead) : m_dead(dead) {}
  ~DeathFlag() override { *m_dead = true; }
  bool *m_dead;
};

} // namespace

class TestLayoutItems : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // The sketch rows of handleHits need this board's 4:3 camera: a width of 200 gives a height of
  // 150.
  void initTestCase() { pagefixture::storyBoard(1); }

  // Codes 1 to 4 are the corners from bottom left clockwise, 5 to 8 the sides from the left
  // clockwise, and -1 is no handle. At zoom 1 the bottom-left square covers x 50 to 56 and y 119
  // to 125, both ends included, so (56, 119) hits and (56.01, 119) misses.
  void handleHits_data() {
    QTest::addColumn<bool>("sketch");
    QTest::addColumn<double>("zoom"); // 0: never drawn
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("code");
    QTest::newRow("never drawn: corner size 6") << false << 0.0 << QPointF(56, 119) << 1;
    QTest::newRow("never drawn: no side handles") << false << 0.0 << QPointF(50, 100) << -1;
    QTest::newRow("bottom-left corner, edge inclusive") << false << 1.0 << QPointF(50, 125) << 1;
    QTest::newRow("top-left corner") << false << 1.0 << QPointF(52, 77) << 2;
    QTest::newRow("top-right corner inner edge") << false << 1.0 << QPointF(144, 81) << 3;
    QTest::newRow("bottom-right corner") << false << 1.0 << QPointF(150, 125) << 4;
    QTest::newRow("left side") << false << 1.0 << QPointF(50, 100) << 5;
    // Side handles reach outside the frame: 72 is 3 above the top edge at 75. The right and bottom
    // rows probe 3 units out in the same way.
    QTest::newRow("top side") << false << 1.0 << QPointF(100, 72) << 6;
    QTest::newRow("right side") << false << 1.0 << QPointF(153, 100) << 7;
    QTest::newRow("bottom side") << false << 1.0 << QPointF(100, 128) << 8;
    QTest::newRow("inside, no handle") << false << 1.0 << QPointF(100, 100) << -1;
    QTest::newRow("just past the corner square") << false << 1.0 << QPointF(56.01, 119) << -1;
    // At zoom 2 the square covers x 50 to 53 and y 122 to 125, so (53, 122) is its inner corner
    // and (54, 120) in the next row lies beyond it.
    QTest::newRow("zoom 2: corner 3 wide") << false << 2.0 << QPointF(53, 122) << 1;
    QTest::newRow("zoom 2: outside corner") << false << 2.0 << QPointF(54, 120) << -1;
    QTest::newRow("zoom 10: side handles empty") << false << 10.0 << QPointF(50, 100) << -1;
    QTest::newRow("zoom 10: real corner size") << false << 10.0 << QPointF(50.5, 124.5) << 1;
    // The middle of the sketch's top edge, 100 - 75 = 25. A sketch frame answers no handle there,
    // since a drag on one side would break its camera ratio.
    QTest::newRow("sketch: corners only") << true << 1.0 << QPointF(100, 100 - 75) << -1;
    QTest::newRow("sketch: corner") << true << 1.0 << QPointF(0, 175) << 1;
  }
  void handleHits() {
    QFETCH(bool, sketch);
    QFETCH(double, zoom);
    QFETCH(QPointF, point);
    QFETCH(int, code);
    LayoutItem *item = nullptr;
    if (sketch) {
      item = new SketchItem(); // 200 x 150 with the 4:3 camera
      item->setCenter(QPointF(100, 100));
    } else {
      item = textFrame();
    }
    // Holds the item so that it is released even when a failing QCOMPARE returns early.
    TSmartPointerT<LayoutItem> hold(item);
    if (zoom > 0) paintAt(item, zoom);
    QCOMPARE(item->getClickedTool(point), code);
  }

  void cornerBeforeSide() {
    // A frame so small that the top side handle overlaps the top-left corner square.
    TSmartPointerT<LayoutItem> item(new TextItem());
    item->scale(QSizeF(8, 8));
    paintAt(item.getPointer(), 1.0);
    // The point lies in both handles; the corner (2) must win over the top side (6).
    QCOMPARE(item->getClickedTool(QPointF(0, -3)), 2);
  }

  void slotsAndPanelsPerPage() {
    pagefixture::Layout f;
    PrintLayout *l = f.layout;
    QCOMPARE(l->getPanelCount(), 0);
    QVERIFY(!l->hasPageItem() && !l->getPageItem() && !l->getItem(0));
    // Gives sketches at 0 and 2, notes numbered 1 at 1, 4 and 5, and a note numbered 2 at 3. The
    // panel count is that of the most frequent type: three notes numbered 1 against two sketches.
    for (int t : {0, 1, 0, 2, 1, 1}) {
      if (t == 0) {
        l->addItem(new SketchItem());
      } else {
        auto *note = new NoteItem();
        note->setNoteNumber(t);
        l->addItem(note);
      }
    }
    QCOMPARE(l->getPanelCount(), 3);
    // getItemWithType counts from 0, so 1 means the second such note, item 4. getItemIndexType
    // counts from 1: item 5 is the third such note and gives 3. Mixing the two bases picks a
    // neighbouring panel.
    QCOMPARE(l->getItemWithType(1, LayoutItem::ObjectType(1)), l->getItem(4));
    QCOMPARE(l->getItemIndexType(l->getItem(5), LayoutItem::ObjectType(1)), 3);
    QCOMPARE(l->getItemIndexType(l->getItem(2), LayoutItem::SketchType), 2);
    QVERIFY(!l->getItemWithType(2, LayoutItem::SketchType));
    QCOMPARE(l->getItemTypeCount(LayoutItem::ObjectType(2)), 1);
    // An index past the end, and below an item that is not in the layout, must both leave the six
    // items alone.
    l->removeItem(40);
    QCOMPARE(l->getItemCount(), 6);
    TSmartPointerT<LayoutItem> stranger(new SketchItem());
    l->removeItem(stranger.getPointer());
    QCOMPARE(l->getItemCount(), 6);
  }

  void panelsPerPageIgnoresOtherTypes_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("caption 7") << 7;
    QTest::newRow("panel number") << int(LayoutItem::PanelNumberType);
  }
  void panelsPerPageIgnoresOtherTypes() {
    QFETCH(int, type);
    pagefixture::Layout f;
    for (int i = 0; i < 3; ++i) {
      // A positive type is a note number; others go to PanelBarItem as they are. Three items of a
      // type that counted would give 3 panels, not 0.
      if (type > 0) {
        auto *note = new NoteItem();
        note->setNoteNumber(type);
        f.layout->addItem(note);
      } else {
        f.layout->addItem(new PanelBarItem(LayoutItem::ObjectType(type)));
      }
    }
    QCOMPARE(f.layout->getPanelCount(), 0);
  }

  void resetIsQuiet() {
    pagefixture::Layout f;
    f.layout->addItem(new TextItem());
    // Connected after addItem, so that a signal from adding is not counted. The explicit notify
    // then proves that the spy works before reset is expected to stay silent.
    QSignalSpy spy(f.layout, &PrintLayout::layoutModified);
    f.layout->notifyLayoutModified();
    QCOMPARE(spy.count(), 1);
    f.layout->reset();
    QVERIFY(!f.layout->m_modified);
    QCOMPARE(f.layout->getItemCount(), 0);
    QCOMPARE(spy.count(), 1);
  }

  void overlap_data() {
    QTest::addColumn<double>("dx");
    QTest::addColumn<bool>("overlaps");
    // The comparison is relative. Near 300, a shift of 1e-11 is about 3e-14 of the value and still
    // counts as the same place, while 1e-6 is about 3e-9 and does not.
    QTest::newRow("exactly on it") << 0.0 << true;
    QTest::newRow("within 1e-12 relative") << 1e-11 << true;
    QTest::newRow("moved a little") << 1e-6 << false;
    QTest::newRow("moved one unit") << 1.0 << false;
  }
  void overlap() {
    QFETCH(double, dx);
    QFETCH(bool, overlaps);
    pagefixture::Layout f;
    LayoutItem *placed = f.add(new TextItem(), QPointF(300, 400));
    // The clone starts at the placed item's position and stays outside the layout, so dx is the
    // whole difference between them.
    TSmartPointerT<LayoutItem> copy(placed->clone());
    copy->move(QPointF(dx, 0));
    QCOMPARE(f.layout->overlapWithAnotherItem(copy.getPointer()), overlaps);
  }

  void sketchFollowsCamera() {
    Larkmere::StoryBoard *sb = pagefixture::storyBoard(1, QSize(640, 360));
    TSmartPointerT<LayoutItem> item(new SketchItem());
    item->setCenter(QPointF(300, 400));
    // The height comes from the camera: 200 * 360 / 640 = 112.5, half of it above the centre at
    // 400.
    QCOMPARE(item->getRect(), QRectF(200, 400 - 56.25, 200, 112.5));
    // The item itself is not touched: its rectangle must follow the new camera at once, 200 * 480
    // / 640 = 150 high.
    sb->setCameraSize(QSize(640, 480));
    QCOMPARE(item->getRect(), QRectF(200, 325, 200, 150));
    // The asked height of 50 is ignored; the width decides, 300 * 3 / 4 = 225.
    item->scale(QSizeF(300, 50));
    QCOMPARE(item->getWidth(), 300.0);
    QCOMPARE(item->getHeight(), 225.0);
  }

  void fieldReplacement_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("plain");
    QTest::newRow("value twice") << "<p>Acme and <b>Acme</b></p>"
                                 << "Acme"
                                 << "Zeta"
                                 << "Zeta and Zeta";
    QTest::newRow("old text also in the markup") << "<p align=\"center\">center stage</p>"
                                                 << "center"
                                                 << "side"
                                                 << "side stage";
    QTest::newRow("value with markup characters") << "<p><i>Title</i></p>"
                                                  << "Title"
                                                  << "<draft> R&D"
                                                  << "<draft> R&D";
    // An empty old text means that no value was filled in yet, so the whole placeholder gives way.
    QTest::newRow("first value replaces the whole") << "<center>#</center>"
                                                    << ""
                                                    << "A<b>"
                                                    << "A<b>";
  }
  void fieldReplacement() {
    QFETCH(QString, html);
    QFETCH(QString, oldText);
    QFETCH(QString, value);
    QFETCH(QString, plain);
    QTextDocument doc;
    doc.setHtml(html);
    const bool centred = doc.toHtml().contains(QLatin1String("align=\"center\""));
    replaceFieldValue(&doc, oldText, value);
    QCOMPARE(doc.toPlainText(), plain);
    // The call also updates oldText to the new value, which is what the next replacement has to
    // search for.
    QCOMPARE(oldText, value);
    if (!html.startsWith(QLatin1String("<center>#")))
      QCOMPARE(doc.toHtml().contains(QLatin1String("align=\"center\"")), centred);
    // Looks at the source markup, not the value, so "A<b>" does not count. Qt writes bold text
    // back as a font-weight style.
    if (html.contains(QLatin1String("<b>")))
      QVERIFY(doc.toHtml().contains(QLatin1String("font-weight")));
  }

  void storyBoardFieldFollowsValue() {
    Larkmere::StoryBoard *sb = pagefixture::storyBoard(1);
    TSmartPointerT<StoryBoardItem> field(new StoryBoardItem(StoryBoardItem::Production));
    QCOMPARE(field->getDocument()->toPlainText(), QString("#"));
    QVERIFY(field->getOldText().isEmpty());
    sb->setProduction(QStringLiteral("A"));
    field->updateText();
    QCOMPARE(field->getDocument()->toPlainText(), QString("A"));
    // Centres the paragraph between two updates, as a user's formatting would; the second update
    // must change the text and keep the alignment.
    QTextCursor c(field->getDocument());
    c.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.mergeBlockFormat(centred);
    sb->setProduction(QStringLiteral("B"));
    field->updateText();
    QCOMPARE(field->getDocument()->toPlainText(), QString("B"));
    QCOMPARE(field->getDocument()->begin().blockFormat().alignment(), Qt::AlignHCenter);
    // updateText alone has no running total to show, so the placeholder stays.
    TSmartPointerT<StoryBoardItem> partial(new StoryBoardItem(StoryBoardItem::PartialDuration));
    partial->updateText();
    QCOMPARE(partial->getDocument()->toPlainText(), QString("#"));
  }

  void group() {
    bool dead = false;
    auto *group = new LayoutItemGroup();
    group->addItem(new DeathFlag(&dead));
    TSmartPointerT<LayoutItem> extra(new TextItem());
    group->insertItem(extra.getPointer(), 1); // at the count: refused
    QCOMPARE(group->m_items.size(), 1);
    QVERIFY(!group->getItem(1));
    // The copy is still alive when the group is deleted, so the flag also shows that the clone
    // does not share the original child.
    std::unique_ptr<LayoutItemGroup> copy(group->clone());
    QCOMPARE(copy->m_items.size(), 1);
    QVERIFY(copy->getItem(0) != group->getItem(0));
    delete group;
    QVERIFY(dead);
  }
};

PLOTVANE_TEST_MAIN(TestLayoutItems)
#include "test_layoutitems.moc"
