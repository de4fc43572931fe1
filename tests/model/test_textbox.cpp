/*
 * Tests Text, a vector object built around a QTextDocument: the rectangle it reports, hit tests,
 * cloning, ownership of the document and the pixels it paints. The rectangle is stored apart from
 * the document, so many checks compare the two after setHtml, move, setRect, updateTextRect or
 * clone. hitTests takes its rows from hitTests_data, while the other tests set up their own
 * values. Drawing tests paint into a white image, end the painter and then sample single pixels.
 */
#include "testmain.h"

#include "model/textbox.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QImage whiteImage(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  return img;
}

// Forces the alpha byte to 255, since qRgb builds opaque values and the comparisons should depend
// on colour alone.
QRgb rgbAt(const QImage &img, int x, int y) { return img.pixel(x, y) | 0xff000000u; }

// A paragraph of non-breaking spaces on a green block: no glyph ink, only the background.
const char *greenBlock = "<p style=\"background-color:#00ff00\">&nbsp;&nbsp;&nbsp;&nbsp;</p>";

} // namespace

class TestTextBox : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void newBoxIsAnEmptyDocumentAtTheOrigin() {
    Text t;
    QCOMPARE(t.getType(), int(VectorObject::TextType));
    QCOMPARE(t.getRefCount(), 0);
    QVERIFY(t.getDocument());
    QCOMPARE(t.getDocument()->defaultFont().pointSize(), 30);
    QVERIFY(t.getDocument()->toPlainText().isEmpty());
    QCOMPARE(t.boundingRect().topLeft(), QPointF(0, 0));
    QCOMPARE(t.boundingRect().size(), t.getDocument()->size());
  }

  void sizeFollowsTheDocument() {
    Text t;
    t.setHtml("<p>Word</p>");
    const QSizeF size = t.getDocument()->size();
    QVERIFY(size.width() > 0 && size.height() > 0);
    QCOMPARE(t.boundingRect(), QRectF(QPointF(0, 0), size));
    QCOMPARE(t.getDocument()->toPlainText(), QString("Word"));

    // Moving changes only the corner.
    t.move(QPointF(10, 5));
    QCOMPARE(t.boundingRect(), QRectF(QPointF(10, 5), size));
    // Through the base pointer the same move must run, and offsets add up: (10, 5) plus (-2, 1)
    // gives (8, 6).
    VectorObject *v = &t;
    v->move(QPointF(-2, 1));
    QCOMPARE(t.boundingRect().topLeft(), QPointF(8, 6));

    // Edits in place (as the rich-text editor makes them) show after updateTextRect.
    QTextCursor c(t.getDocument());
    c.movePosition(QTextCursor::End);
    c.insertText(" and many more words");
    // The document has already grown here, but the stored rectangle keeps the old size until
    // updateTextRect reads it again.
    QCOMPARE(t.boundingRect().size(), size);
    t.updateTextRect();
    QCOMPARE(t.boundingRect().topLeft(), QPointF(8, 6));
    QCOMPARE(t.boundingRect().size(), t.getDocument()->size());
    QVERIFY(t.boundingRect().width() > size.width());

    // A stored rectangle replaces the whole rectangle, whatever the document's size.
    t.setRect(QRectF(1, 2, 300, 40));
    QCOMPARE(t.boundingRect(), QRectF(1, 2, 300, 40));
  }

  void hitTests_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    // Box (10, 20, 100, 50): the edges belong to it.
    QTest::newRow("inside") << QPoint(60, 45) << true;
    QTest::newRow("top-left corner") << QPoint(10, 20) << true;
    // With QRectF the right and bottom edges are plain sums, 10 + 100 = 110 and 20 + 50 = 70,
    // without the one that QRect takes off.
    QTest::newRow("bottom-right corner") << QPoint(110, 70) << true;
    QTest::newRow("left of it") << QPoint(9, 45) << false;
    QTest::newRow("below it") << QPoint(60, 71) << false;
    QTest::newRow("above it") << QPoint(60, 19) << false;
  }

  void hitTests() {
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    Text t;
    t.setRect(QRectF(10, 20, 100, 50));
    QCOMPARE(t.isPointInsideShape(point), inside);
    QCOMPARE(t.shape().boundingRect(), QRectF(10, 20, 100, 50));
    QCOMPARE(t.boundingRect(), QRectF(10, 20, 100, 50));
  }

  void cloneCopiesRectAndHtml() {
    Text t;
    t.setHtml("<p>Hello <b>there</b></p>");
    t.move(QPointF(30, 40));

    // A clone arrives with no reference counted, so this holder makes the count 1 and releases the
    // object at the end.
    VectorObjectP holder(t.clone());
    QCOMPARE(holder->getRefCount(), 1);
    auto *c = dynamic_cast<Text *>(holder.getPointer());
    QVERIFY(c && c != &t);
    QCOMPARE(c->getType(), int(VectorObject::TextType));
    QCOMPARE(c->boundingRect(), t.boundingRect());
    QCOMPARE(c->toHtml(), t.toHtml());
    QVERIFY(c->getDocument() != t.getDocument());

    // The copy owns its document.
    QTextCursor cur(c->getDocument());
    cur.insertText("changed ");
    QCOMPARE(t.getDocument()->toPlainText(), QString("Hello there"));

    // The copy's size follows its own document, even where a stored rectangle differed.
    t.setRect(QRectF(5, 6, 999, 999));
    // No smart pointer with a count takes this clone, so the plain delete of QScopedPointer is its
    // only release.
    QScopedPointer<VectorObject> second(t.clone());
    QCOMPARE(second->boundingRect().topLeft(), QPointF(5, 6));
    QCOMPARE(second->boundingRect().size(),
             static_cast<Text *>(second.data())->getDocument()->size());
  }

  void deletedWithTheLastReference() {
    // QPointer turns null when its QObject is destroyed, so it watches the document without
    // keeping it alive.
    QPointer<QTextDocument> doc;
    {
      VectorObjectP p(new Text());
      doc = static_cast<Text *>(p.getPointer())->getDocument();
      QVERIFY(doc);
    }
    QVERIFY(doc.isNull());
  }

  void drawsTheDocumentAtTheCorner() {
    Text t;
    t.setHtml(greenBlock);
    t.move(QPointF(50, 40));
    const QRectF r = t.boundingRect();
    QVERIFY(r.width() > 20 && r.height() > 20);
    // The margin of 40 leaves white pixels to sample beyond the box, such as the one 10 below its
    // bottom edge.
    QImage img = whiteImage(int(r.right()) + 40, int(r.bottom()) + 40);
    {
      QPainter p(&img);
      p.setPen(Qt::red);
      t.draw(p, false);
      // The painter is left as it was.
      QCOMPARE(p.transform(), QTransform());
      QCOMPARE(p.pen().color(), QColor(Qt::red));
    }
    const QPoint c = r.center().toPoint();
    QCOMPARE(rgbAt(img, c.x(), c.y()), qRgb(0, 255, 0));
    QCOMPARE(rgbAt(img, 45, 35), qRgb(255, 255, 255));
    QCOMPARE(rgbAt(img, c.x(), int(r.bottom()) + 10), qRgb(255, 255, 255));
  }

  void toolsOutlineTheBox() {
    Text t;
    t.setRect(QRectF(10, 10, 50, 30));
    for (double scale : {1.0, 3.0}) {
      QImage img = whiteImage(80, 60);
      {
        QPainter p(&img);
        t.drawTools(p, scale);
      }
      // Searches a 3 by 3 block, because the outline may land on either side of the coordinate.
      auto blackNear = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy)
            if (rgbAt(img, x + dx, y + dy) == qRgb(0, 0, 0)) return true;
        return false;
      };
      QVERIFY(blackNear(10, 25));
      QVERIFY(blackNear(60, 25));
      QVERIFY(blackNear(35, 10));
      QVERIFY(blackNear(35, 40));
      QCOMPARE(rgbAt(img, 35, 25), qRgb(255, 255, 255)); // no fill
    }

    // Cosmetic: one pixel wide on screen however far the view zooms in.
    QImage zoomed = whiteImage(400, 300);
    {
      QPainter p(&zoomed);
      p.scale(5, 5);
      t.drawTools(p, 5);
    }
    int dark = 0;
    // At scale 5 the left edge, x 10, lies at pixel 50, and y 125 is halfway down the box. The
    // scan from 40 to 59 therefore crosses that edge alone; a pen that scaled with the view would
    // leave about five dark pixels.
    for (int x = 40; x < 60; ++x)
      if (qRed(zoomed.pixel(x, 125)) < 128) ++dark;
    QVERIFY2(dark <= 2, qPrintable(QString::number(dark)));
  }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it.
PLOTVANE_TEST_MAIN(TestTextBox)
#include "test_textbox.moc"
