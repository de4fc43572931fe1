/*
 * Checks how an arrow derives its points, takes edits, finds the handle under a point and paints
 * itself, by comparing results with numbers worked out by hand. Geometry tests set or drag points
 * and then read the derived points and the outline, which have to follow at once. Hit tests draw
 * the handles on a throwaway image first, because drawing is what records the view scale they
 * depend on. Drawing tests paint onto small white images and read single pixels or collect the
 * dark ones. Many expected values rest on the arrow from (0, 0) to (100, 0), with its widths of 10
 * and a head 20 long and 20 to each side.
 */
#include "testmain.h"

#include "model/arrow.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Compares each axis on its own, with a difference of exactly eps still accepted. The absolute
// tolerance also works around zero, where many expected coordinates lie.
bool near(const QPointF &a, const QPointF &b, double eps = 1e-6) {
  return std::abs(a.x() - b.x()) <= eps && std::abs(a.y() - b.y()) <= eps;
}

// Premultiplied ARGB is a format QPainter can paint on directly. The fill matters because a new
// QImage holds uninitialised pixels.
QImage whiteImage(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  return img;
}

// Draws the handles at a view scale, which is what records the scale for the hit test.
void drawToolsAt(Arrow &a, double scale) {
  // The picture is dropped, so its size is of no account; only the scale and handle size left in
  // the arrow are used afterwards.
  QImage img = whiteImage(4, 4);
  QPainter p(&img);
  a.drawTools(p, scale);
}

// Forces the alpha to opaque so that a pixel can be compared directly with a qRgb() value, which
// has alpha 255.
QRgb rgbAt(const QImage &img, int x, int y) { return img.pixel(x, y) | 0xff000000u; }

// Pixels dark enough to be ink (the fill is yellow, the background white).
QVector<QPoint> darkPixels(const QImage &img) {
  // Red alone is enough to tell ink apart: the fill (255, 215, 0) and the white ground both have
  // red 255, while black has 0. The limit of 100 also takes in the darker part of antialiased
  // edges.
  QVector<QPoint> dark;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qRed(img.pixel(x, y)) < 100) dark.append(QPoint(x, y));
  return dark;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once per row.
// The class has no fields, so a test builds its own arrows and doesn't depend on the order of the
// slots.
class TestArrow : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // The first side of a direction (dx, dy) is (-dy, dx). Going right, (1, 0) gives (0, 1), so
  // start1 is (0, 10), below the line since y grows downwards; going left puts it above. The
  // offset's x runs along the head and its y across it: tip (100, 0) with (-20, -20) gives the
  // base (80, 0) and the corners (80, 20) and (80, -20).
  void derivedPoints_data() {
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("mid");
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QPointF>("base");
    QTest::addColumn<QPointF>("start1");
    QTest::addColumn<QPointF>("start2");
    QTest::addColumn<QPointF>("mid1");
    QTest::addColumn<QPointF>("mid2");
    QTest::addColumn<QPointF>("end1");
    QTest::addColumn<QPointF>("end2");
    QTest::addColumn<QPointF>("corner1");
    QTest::addColumn<QPointF>("corner2");
    QTest::addColumn<int>("angle");

    // Each component of a vector 10 long at 45 degrees, about 7.07. The chord of the bent row runs
    // from the start (0, 0) to the head base (30, 30), not to the tip, so its mid points lie at
    // (0, 30) plus and minus (-r, r). Its angle does use the tip: (40, 30) is 53.13 degrees from
    // straight down, cut to 53.
    const double r = std::sqrt(0.5) * 10;
    // Straight arrows made by the two-point constructor (mid and offset come from it).
    QTest::newRow("right") << QPointF(0, 0) << QPointF(50, 0) << QPointF(100, 0)
                           << QPointF(-20, -20) << QPointF(80, 0) << QPointF(0, 10)
                           << QPointF(0, -10) << QPointF(50, 10) << QPointF(50, -10)
                           << QPointF(80, 10) << QPointF(80, -10) << QPointF(80, 20)
                           << QPointF(80, -20) << 90;
    QTest::newRow("down") << QPointF(0, 0) << QPointF(0, 50) << QPointF(0, 100) << QPointF(-20, -20)
                          << QPointF(0, 80) << QPointF(-10, 0) << QPointF(10, 0) << QPointF(-10, 50)
                          << QPointF(10, 50) << QPointF(-10, 80) << QPointF(10, 80)
                          << QPointF(-20, 80) << QPointF(20, 80) << 0;
    QTest::newRow("left") << QPointF(100, 0) << QPointF(50, 0) << QPointF(0, 0) << QPointF(-20, -20)
                          << QPointF(20, 0) << QPointF(100, -10) << QPointF(100, 10)
                          << QPointF(50, -10) << QPointF(50, 10) << QPointF(20, -10)
                          << QPointF(20, 10) << QPointF(20, -20) << QPointF(20, 20) << -90;
    QTest::newRow("up") << QPointF(0, 100) << QPointF(0, 50) << QPointF(0, 0) << QPointF(-20, -20)
                        << QPointF(0, 20) << QPointF(10, 100) << QPointF(-10, 100)
                        << QPointF(10, 50) << QPointF(-10, 50) << QPointF(10, 20)
                        << QPointF(-10, 20) << QPointF(20, 20) << QPointF(-20, 20) << 180;
    // A bent arrow built through the setters: the mid points lie across the chord's direction,
    // at the width interpolated by where mid falls along the two legs.
    QTest::newRow("bent") << QPointF(0, 0) << QPointF(0, 30) << QPointF(40, 30) << QPointF(-10, -10)
                          << QPointF(30, 30) << QPointF(-10, 0) << QPointF(10, 0)
                          << QPointF(-r, 30 + r) << QPointF(r, 30 - r) << QPointF(30, 40)
                          << QPointF(30, 20) << QPointF(30, 40) << QPointF(30, 20) << 53;
  }

  void derivedPoints() {
    QFETCH(QPointF, start);
    QFETCH(QPointF, mid);
    QFETCH(QPointF, end);
    QFETCH(QPointF, offset);
    QFETCH(QPointF, base);
    QFETCH(QPointF, start1);
    QFETCH(QPointF, start2);
    QFETCH(QPointF, mid1);
    QFETCH(QPointF, mid2);
    QFETCH(QPointF, end1);
    QFETCH(QPointF, end2);
    QFETCH(QPointF, corner1);
    QFETCH(QPointF, corner2);
    QFETCH(int, angle);

    // The same arrow is built both ways, so the constructor and the setters have to agree. The
    // setter-built one relies on the default widths of 10, which match what the constructor gives
    // for a length of 100.
    Arrow made(start, end);
    Arrow set;
    set.setStart(start);
    set.setMid(mid);
    set.setEnd(end);
    set.setArrowCornerOffset(offset);
    QList<Arrow *> arrows{&set};
    // The constructor puts mid halfway between the ends. In the bent row that is (20, 15) and not
    // (0, 30), so only the setter-built arrow is checked there.
    if (made.getMid() == mid) arrows.append(&made);

    for (Arrow *a : arrows) {
      QCOMPARE(a->getStartWidth(), 10.0);
      QCOMPARE(a->getEndWidth(), 10.0);
      QVERIFY(near(a->getArrowCornerOffset(), offset));
      QVERIFY(near(a->getEndArrow(), base));
      QPointF p1, p2;
      a->getStartPoints(p1, p2);
      QVERIFY(near(p1, start1) && near(p2, start2));
      a->getMidPoints(p1, p2);
      QVERIFY2(near(p1, mid1) && near(p2, mid2),
               qPrintable(QString("%1,%2 %3,%4").arg(p1.x()).arg(p1.y()).arg(p2.x()).arg(p2.y())));
      a->getEndPoints(p1, p2);
      QVERIFY(near(p1, end1) && near(p2, end2));
      a->getArrowCorners(p1, p2);
      QVERIFY(near(p1, corner1) && near(p2, corner2));
      QCOMPARE(a->getAngle(), angle);
      QCOMPARE(a->getOutline().size(), 106);
    }
  }

  // Fixes the place of every part in the 106 points: 0 and 1 are the tail, 2 to 51 the first
  // side's arc, 52 to 54 corner, tip and corner, 55 the second side at the head base, and 56 to
  // 105 the arc back to the tail. Other tests index the outline by this layout.
  void outlineOrder() {
    Arrow a(QPointF(0, 0), QPointF(100, 0));
    const QVector<QPointF> &o = a.getOutline();
    QCOMPARE(o.size(), 106);
    QVERIFY(near(o[0], QPointF(0, -10)));  // start, second side
    QVERIFY(near(o[1], QPointF(0, 10)));   // start, first side
    QVERIFY(near(o[2], QPointF(0, 10)));   // first arc begins there again
    QVERIFY(near(o[51], QPointF(80, 10))); // and ends at the head's base
    QVERIFY(near(o[52], QPointF(80, 20)));
    QVERIFY(near(o[53], QPointF(100, 0))); // tip
    QVERIFY(near(o[54], QPointF(80, -20)));
    QVERIFY(near(o[55], QPointF(80, -10)));
    QVERIFY(near(o[56], QPointF(80, -10)));
    QVERIFY(near(o[105], QPointF(0, -10)));
    // Arc points are the quadratic at i / 49.
    QVERIFY(near(o[2 + 24],
                 a.quadraticAt(24 / 49.0, QPointF(0, 10), QPointF(50, 10), QPointF(80, 10))));
    // The head corners, at y = -20 and 20, set the height of the box; the shaft reaches only 10 to
    // each side.
    QCOMPARE(a.boundingRect(), QRectF(0, -20, 100, 40));
    QCOMPARE(a.shape().size(), 106);

    // A bent arrow: the arc runs through the Bezier of its three points.
    a.setMid(QPointF(50, 40));
    // Read again after setMid, because bending the arrow moves the side points. The second arc
    // runs backwards, from the head base to the tail, so its control points are given as e2, m2,
    // s2.
    QPointF s1, s2, m1, m2, e1, e2;
    a.getStartPoints(s1, s2);
    a.getMidPoints(m1, m2);
    a.getEndPoints(e1, e2);
    QVERIFY(near(a.getOutline()[2 + 10], a.quadraticAt(10 / 49.0, s1, m1, e1)));
    QVERIFY(near(a.getOutline()[56 + 30], a.quadraticAt(30 / 49.0, e2, m2, s2)));
  }

  // A parameter outside 0 to 1 gives the origin instead of a point on the extended curve; both
  // ends of the range are valid. At 0.5 the weights are 1/4, 1/2 and 1/4, so y is 2.5 + 20 + 2.5 =
  // 25.
  void quadraticOutsideRangeIsOrigin() {
    Arrow a;
    const QPointF p0(10, 10), p1(20, 40), p2(30, 10);
    QCOMPARE(a.quadraticAt(-0.01, p0, p1, p2), QPointF(0, 0));
    QCOMPARE(a.quadraticAt(1.01, p0, p1, p2), QPointF(0, 0));
    QVERIFY(near(a.quadraticAt(0, p0, p1, p2), p0));
    QVERIFY(near(a.quadraticAt(1, p0, p1, p2), p2));
    QVERIFY(near(a.quadraticAt(0.5, p0, p1, p2), QPointF(20, 25)));
  }

  // Degrees are counted from straight down, positive towards the right, and cut towards zero, not
  // rounded. (-1, 100) is -0.57 degrees and gives 0, (-2, 100) is -1.15 and gives -1, and (-1,
  // -100) is -179.43 and gives -179.
  void angleSigns_data() {
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<int>("angle");
    QTest::newRow("down") << QPointF(0, 100) << 0;
    QTest::newRow("right") << QPointF(100, 0) << 90;
    QTest::newRow("left") << QPointF(-100, 0) << -90;
    QTest::newRow("up") << QPointF(0, -100) << 180;
    QTest::newRow("just left of down truncates to 0") << QPointF(-1, 100) << 0;
    QTest::newRow("a whole degree left of down") << QPointF(-2, 100) << -1;
    QTest::newRow("just left of up") << QPointF(-1, -100) << -179;
    QTest::newRow("just right of up") << QPointF(1, -100) << 179;
    QTest::newRow("down-left") << QPointF(-100, 100) << -45;
    QTest::newRow("no length") << QPointF(0, 0) << 0;
  }

  void angleSigns() {
    QFETCH(QPointF, end);
    QFETCH(int, angle);
    Arrow made(QPointF(0, 0), end);
    QCOMPARE(made.getAngle(), angle);
    // Only the end is set, so the angle has to be worked out anew by the setter as well as by the
    // constructor.
    Arrow set;
    set.setEnd(end);
    QCOMPARE(set.getAngle(), angle);
    // Moving keeps the direction.
    made.move(QPointF(-33, 71));
    QCOMPARE(made.getAngle(), angle);
    // The clone carries no reference, so the scoped pointer can own and delete it.
    QScopedPointer<VectorObject> copy(made.clone());
    QCOMPARE(static_cast<Arrow *>(copy.data())->getAngle(), angle);
  }

  // Each row makes one edit on an arrow whose head reaches |cornerY| to each side, and gives both
  // widths and the offset afterwards, so a side effect on a value the edit should not touch shows
  // too.
  void widths_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QPointF>("arg"); // x alone for the plain width setters
    QTest::addColumn<double>("cornerY");
    QTest::addColumn<double>("startWidth");
    QTest::addColumn<double>("endWidth");
    QTest::addColumn<QPointF>("offset");

    const QPointF o(-20, -20);
    // The lower limit of 1 comes before the limit set by the head. For 0.25 on a head of 0.5 that
    // gives 1 and then 0.5; the other way round would end at 1, wider than the head.
    QTest::newRow("end width below 1 becomes 1")
        << "endWidth" << QPointF(0.5, 0) << -20.0 << 10.0 << 1.0 << o;
    // A head narrower than 1 limits every width, so the width it gives is given back.
    QTest::newRow("end width below 1 on a head narrower than 1")
        << "endWidth" << QPointF(0.25, 0) << -0.5 << 10.0 << 0.5 << QPointF(-20, -0.5);
    QTest::newRow("end width of a head narrower than 1 kept")
        << "endWidth" << QPointF(0.5, 0) << -0.5 << 10.0 << 0.5 << QPointF(-20, -0.5);
    QTest::newRow("end width 1 on a head narrower than 1")
        << "endWidth" << QPointF(1, 0) << -0.5 << 10.0 << 0.5 << QPointF(-20, -0.5);
    QTest::newRow("end width limited by the head")
        << "endWidth" << QPointF(50, 0) << -20.0 << 10.0 << 20.0 << o;
    QTest::newRow("end width within the head")
        << "endWidth" << QPointF(15, 0) << -20.0 << 10.0 << 15.0 << o;
    // A start width is taken only above 1, otherwise the old 10 stays; it is refused, not raised
    // to the limit as an end width is. The head does not limit it either: the tail handle row
    // takes 25 with a head of 20.
    QTest::newRow("start width 0.5 refused")
        << "startWidth" << QPointF(0.5, 0) << -20.0 << 10.0 << 10.0 << o;
    QTest::newRow("start width 1 refused")
        << "startWidth" << QPointF(1, 0) << -20.0 << 10.0 << 10.0 << o;
    QTest::newRow("start width 1.5 taken")
        << "startWidth" << QPointF(1.5, 0) << -20.0 << 1.5 << 10.0 << o;
    // Only the distance across the shaft counts, so the 7 along it is ignored. The tail handle
    // works on the first side alone, whereas the head-base handle takes the distance on either
    // side: -12 gives 12.
    QTest::newRow("tail handle on the first side")
        << "startHandle" << QPointF(7, 25) << -20.0 << 25.0 << 10.0 << o;
    QTest::newRow("tail handle on the other side refused")
        << "startHandle" << QPointF(0, -25) << -20.0 << 10.0 << 10.0 << o;
    QTest::newRow("tail handle on the centre line refused")
        << "startHandle" << QPointF(5, 1) << -20.0 << 10.0 << 10.0 << o;
    QTest::newRow("head-base handle")
        << "endHandle" << QPointF(80, 15) << -20.0 << 10.0 << 15.0 << o;
    QTest::newRow("head-base handle on the other side")
        << "endHandle" << QPointF(60, -12) << -20.0 << 10.0 << 12.0 << o;
    QTest::newRow("head-base handle beyond the head")
        << "endHandle" << QPointF(80, -50) << -20.0 << 10.0 << 20.0 << o;
    QTest::newRow("head-base handle on the centre line")
        << "endHandle" << QPointF(80, 0.3) << -20.0 << 10.0 << 1.0 << o;
    // The new offset is the dragged point seen from the tip: (70, 30) is 30 behind and 30 to the
    // side, giving (-30, -30). A part that would reach zero or change sign stops at -0.001, so the
    // head never turns inside out.
    QTest::newRow("head corner") << "corner" << QPointF(70, 30) << -20.0 << 10.0 << 10.0
                                 << QPointF(-30, -30);
    QTest::newRow("head corner ahead of the tip")
        << "corner" << QPointF(110, 30) << -20.0 << 10.0 << 10.0 << QPointF(-0.001, -30);
    // The end width stays at 10 although the head now reaches only 0.001 to each side: moving the
    // corner does not apply the head's limit to a width already set.
    QTest::newRow("head corner across the shaft")
        << "corner" << QPointF(70, -30) << -20.0 << 10.0 << 10.0 << QPointF(-30, -0.001);
  }

  void widths() {
    QFETCH(QString, op);
    QFETCH(QPointF, arg);
    QFETCH(double, cornerY);
    QFETCH(double, startWidth);
    QFETCH(double, endWidth);
    QFETCH(QPointF, offset);

    Arrow a(QPointF(0, 0), QPointF(100, 0));
    // Has to come before the edit, since the end width is limited by the head as it is at the time
    // of the call.
    a.setArrowCornerOffset(QPointF(-20, cornerY));
    // The plain setters and the handle drags are overloads of the same names: a number is a width,
    // a point is a mouse position from which the width is measured.
    if (op == "endWidth")
      a.setEndWidth(arg.x());
    else if (op == "startWidth")
      a.setStartWidth(arg.x());
    else if (op == "startHandle")
      a.setStartWidth(arg);
    else if (op == "endHandle")
      a.setEndWidth(arg);
    else if (op == "corner")
      a.setArrowCorner(arg);

    QCOMPARE(a.getStartWidth(), startWidth);
    QCOMPARE(a.getEndWidth(), endWidth);
    // The tight tolerance tells a part stopped at -0.001 from one that became zero.
    QVERIFY(near(a.getArrowCornerOffset(), offset, 1e-9));
    // The outline follows: the first side points sit at the widths.
    QPointF p1, p2;
    a.getStartPoints(p1, p2);
    QVERIFY(near(a.getOutline()[1], p1));
    QVERIFY(near(p1, QPointF(0, a.getStartWidth())));
  }

  // With mid on the end point the head has no direction, so its base and both corners fall
  // together on the tip instead of coming from a division by a zero length.
  void degenerateHeadAndTail() {
    Arrow a;
    a.setStart(QPointF(0, 0));
    a.setMid(QPointF(40, 40));
    a.setEnd(QPointF(40, 40));
    a.setArrowCornerOffset(QPointF(-5, -5));
    QCOMPARE(a.getEndArrow(), QPointF(40, 40));
    QPointF c1, c2;
    a.getArrowCorners(c1, c2);
    QCOMPARE(c1, QPointF(40, 40));
    QCOMPARE(c2, QPointF(40, 40));
    // Handle drags on a head without direction change nothing.
    a.setArrowCorner(QPointF(10, 70));
    QCOMPARE(a.getArrowCornerOffset(), QPointF(-5, -5));
    a.setEndWidth(QPointF(10, 70));
    QCOMPARE(a.getEndWidth(), 10.0);
    // Nor does a tail drag while the tail sits on the control point.
    a.setMid(QPointF(0, 0));
    a.setStartWidth(QPointF(0, 30));
    QCOMPARE(a.getStartWidth(), 10.0);

    // Start, mid and head base all at one point, and a zero-length arrow: every derived point
    // stays finite and the outline keeps its size.
    for (Arrow *b : {&a, new Arrow(QPointF(5, 5), QPointF(5, 5))}) {
      // For the first arrow this brings the end onto start and mid at (0, 0); the second already
      // has its points together at (5, 5). Drawing both afterwards runs the painting code on
      // shapes without length.
      b->setEnd(b->getStart());
      QCOMPARE(b->getOutline().size(), 106);
      for (const QPointF &p : b->getOutline())
        QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
      QVERIFY(!b->isPointInsideShape(QPoint(100, 100)));
      QImage img = whiteImage(20, 20);
      QPainter painter(&img);
      b->draw(painter, false);
      b->drawTools(painter, 1);
      if (b != &a) delete b;
    }
  }

  // A handle reaches 5 / scale to each side, and the point is rounded to whole units before the
  // test, with the far edge left out. At scale 1, 4.4 becomes 4 and hits, while 4.6 becomes 5 and
  // misses. At scale 0.5 the reach is 10, so (80, 15) lies in the squares of handles 5 and 6 and
  // the lower number wins. A miss gives -1.
  void hitTest_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("handle");

    // Handles of (0, 0)->(100, 0): tail (0, 0), mid (50, 0), tip (100, 0), tail width (0, 10),
    // head-base width (80, 10), head corner (80, 20).
    QTest::newRow("tail") << 1.0 << QPointF(0, 0) << 1;
    QTest::newRow("mid") << 1.0 << QPointF(50, 0) << 2;
    QTest::newRow("tip") << 1.0 << QPointF(100, 0) << 3;
    QTest::newRow("tail width") << 1.0 << QPointF(0, 10) << 4;
    QTest::newRow("head-base width") << 1.0 << QPointF(80, 10) << 5;
    QTest::newRow("head corner") << 1.0 << QPointF(80, 20) << 6;
    QTest::newRow("edge of the square") << 1.0 << QPointF(54, 4) << 2;
    QTest::newRow("5 to the side at scale 1") << 1.0 << QPointF(50, 5) << -1;
    QTest::newRow("5 to the side at scale 0.5") << 0.5 << QPointF(50, 5) << 2;
    QTest::newRow("between two handles at scale 1") << 1.0 << QPointF(80, 15) << -1;
    QTest::newRow("two squares overlap: the earlier wins") << 0.5 << QPointF(80, 15) << 5;
    QTest::newRow("rounded onto the square") << 1.0 << QPointF(4.4, 0) << 1;
    QTest::newRow("rounded off the square") << 1.0 << QPointF(4.6, 0) << -1;
    QTest::newRow("large handles at scale 0.1") << 0.1 << QPointF(30, 30) << 1;
    QTest::newRow("small handles at scale 4") << 4.0 << QPointF(1, 0) << 1;
    QTest::newRow("small handles at scale 4, missed") << 4.0 << QPointF(2, 0) << -1;
    QTest::newRow("nowhere") << 1.0 << QPointF(30, 40) << -1;
  }

  void hitTest() {
    QFETCH(double, scale);
    QFETCH(QPointF, point);
    QFETCH(int, handle);
    Arrow a(QPointF(0, 0), QPointF(100, 0));
    drawToolsAt(a, scale);
    QCOMPARE(a.getScaleFactor(), scale);
    QCOMPARE(a.getHandleSize(), 5 / scale);
    QCOMPARE(a.getClickedTool(point), handle);
  }

  // Mid at (3, 0) covers x from -1 to 6 around it while the tail covers up to 4, so x = 2 lies in
  // both and goes to the tail, and x = 6 only in mid.
  void hitTestOverlappingTailAndMid() {
    Arrow a(QPointF(0, 0), QPointF(100, 0));
    a.setMid(QPointF(3, 0));
    drawToolsAt(a, 1);
    QCOMPARE(a.getClickedTool(QPointF(2, 0)), 1);
    QCOMPARE(a.getClickedTool(QPointF(6, 0)), 2);
  }

  void hitTestScaleState() {
    Arrow a(QPointF(0, 0), QPointF(100, 0));
    // The handle size is 0 until the handles are drawn, yet the hit test works from the scale,
    // which starts at 1, and so reaches 5. Halfway to the width handle at (0, 10), y = 5 is missed
    // by both.
    QCOMPARE(a.getHandleSize(), 0.0);
    // Before any drawing the hit test works at screen = sketch units.
    QCOMPARE(a.getClickedTool(QPointF(0, 4)), 1);
    QCOMPARE(a.getClickedTool(QPointF(0, 5)), -1);
    QCOMPARE(a.getClickedTool(QPointF(0, 6)), 4);

    drawToolsAt(a, 0.5);
    // Hidden handles record nothing.
    a.toolsHidden = true;
    drawToolsAt(a, 2);
    QCOMPARE(a.getScaleFactor(), 0.5);
    QCOMPARE(a.getHandleSize(), 10.0);
    // A view without a positive scale records nothing either (no division by zero later).
    a.toolsHidden = false;
    drawToolsAt(a, 0);
    drawToolsAt(a, -1);
    QCOMPARE(a.getScaleFactor(), 0.5);
    // A hit 8 away from mid shows that the scale of 0.5, with its reach of 10, is still in use; at
    // scale 2 the reach would be 2.5.
    QCOMPARE(a.getClickedTool(QPointF(50, 8)), 2);
  }

  // The head narrows evenly from 20 to each side at x = 80 to nothing at x = 100. At x = 85 it
  // reaches 15, so y = 14 is inside; at x = 97 it reaches 3, so y = 1 is inside and y = 10 is not.
  void insideShape_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("shaft") << QPoint(50, 0) << true;
    QTest::newRow("shaft side") << QPoint(50, 9) << true;
    QTest::newRow("beside the shaft") << QPoint(50, 15) << false;
    QTest::newRow("head wing") << QPoint(85, 14) << true;
    QTest::newRow("near the tip") << QPoint(97, 1) << true;
    QTest::newRow("beside the tip") << QPoint(97, 10) << false;
    QTest::newRow("behind the tail") << QPoint(-1, 0) << false;
    QTest::newRow("beyond the tip") << QPoint(101, 0) << false;
  }

  void insideShape() {
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    Arrow a(QPointF(0, 0), QPointF(100, 0));
    QCOMPARE(a.isPointInsideShape(point), inside);
    QCOMPARE(a.shape().containsPoint(QPointF(point), Qt::OddEvenFill), inside);
  }

  void moveShiftsEverything() {
    Arrow a(QPointF(0, 0), QPointF(100, 0));
    a.setMid(QPointF(50, 30));
    // Taken by value, so that it keeps the old points while the arrow moves.
    const QVector<QPointF> before = a.getOutline();
    const int angle = a.getAngle();
    a.move(QPointF(10, -5));
    QCOMPARE(a.getStart(), QPointF(10, -5));
    QCOMPARE(a.getMid(), QPointF(60, 25));
    QCOMPARE(a.getEnd(), QPointF(110, -5));
    QCOMPARE(a.getAngle(), angle);
    for (int i = 0; i < before.size(); ++i)
      QVERIFY(near(a.getOutline()[i], before[i] + QPointF(10, -5)));
    // Through the base class as well.
    VectorObject *v = &a;
    v->move(QPointF(-10, 5));
    QCOMPARE(a.getStart(), QPointF(0, 0));
  }

  void cloneCopiesDataAndDropsViewState() {
    Arrow a(QPointF(100, 0), QPointF(0, 0));
    a.setMid(QPointF(50, 20));
    a.setStartWidth(14);
    a.setEndWidth(6);
    a.setArrowCornerOffset(QPointF(-25, -18));
    a.text = "TRUCK IN";
    a.borderSize = 3;
    // The handles are drawn before they are hidden, because hidden handles record no scale. The
    // other way round, the source would still have its starting values and the check that the
    // clone drops them would prove nothing.
    drawToolsAt(a, 0.25);
    a.toolsHidden = true;

    // The smart pointer adds the first reference and owns the clone, so the plain pointer taken
    // from it below is good only while the holder lives.
    VectorObjectP holder(a.clone());
    QCOMPARE(holder->getRefCount(), 1); // the clone came with no reference of its own
    QCOMPARE(holder->getType(), int(VectorObject::ArrowType));
    auto *c = dynamic_cast<Arrow *>(holder.getPointer());
    QVERIFY(c && c != &a);
    QCOMPARE(c->getStart(), a.getStart());
    QCOMPARE(c->getMid(), a.getMid());
    QCOMPARE(c->getEnd(), a.getEnd());
    QCOMPARE(c->getStartWidth(), 14.0);
    QCOMPARE(c->getEndWidth(), 6.0);
    QCOMPARE(c->getArrowCornerOffset(), QPointF(-25, -18));
    QCOMPARE(c->text, QString("TRUCK IN"));
    QCOMPARE(c->borderSize, 3);
    QCOMPARE(c->getFillColor(), QColor(255, 215, 0, 255));
    QCOMPARE(c->getAngle(), a.getAngle());
    QCOMPARE(c->getOutline(), a.getOutline());
    // View state starts afresh.
    QCOMPARE(c->toolsHidden, false);
    QCOMPARE(c->getHandleSize(), 0.0);
    QCOMPARE(c->getScaleFactor(), 1.0);
    // The copy is independent.
    c->move(QPointF(5, 5));
    QCOMPARE(a.getStart(), QPointF(100, 0));
  }

  void defaults() {
    Arrow a;
    QCOMPARE(a.getType(), int(VectorObject::ArrowType));
    QCOMPARE(a.getStart(), QPointF());
    QCOMPARE(a.getStartWidth(), 10.0);
    QCOMPARE(a.getEndWidth(), 10.0);
    // Unlike the two-point constructor, which sizes the head from the length, the default one
    // leaves the offset at zero, so the head has no extent until it is set.
    QCOMPARE(a.getArrowCornerOffset(), QPointF());
    QCOMPARE(a.text, QString("OUT"));
    QCOMPARE(a.borderSize, 1);
    QCOMPARE(a.toolsHidden, false);
    QCOMPARE(a.getFillColor(), QColor(255, 215, 0));
    QCOMPARE(a.getOutline().size(), 106);
    QCOMPARE(a.getRefCount(), 0);
  }

  // --- drawing -------------------------------------------------------------------------------

  void drawFillBorderAndHandles() {
    // Shaft half-width 16 around y = 60, head base at x = 148, tip at (180, 60).
    Arrow a(QPointF(20, 60), QPointF(180, 60));
    // Without a label, no letters can cover the pixels read along the centre line.
    a.text.clear();
    const QRgb fill = qRgb(255, 215, 0), white = qRgb(255, 255, 255);

    a.borderSize = 0;
    QImage img = whiteImage(200, 120);
    {
      // The inner block ends the painter before the pixels are read and before the image is
      // replaced further down.
      QPainter p(&img);
      a.draw(p, false);
    }
    QCOMPARE(rgbAt(img, 50, 60), fill);
    QCOMPARE(rgbAt(img, 50, 45), fill);
    // At x = 155 the head reaches 25 from the centre line, to y = 85, so y = 80 is in the wing but
    // beyond the shaft, which ends at 76.
    QCOMPARE(rgbAt(img, 155, 80), fill); // head wing
    QCOMPARE(rgbAt(img, 50, 42), white);
    QCOMPARE(rgbAt(img, 50, 90), white);
    QCOMPARE(rgbAt(img, 10, 60), white);
    QCOMPARE(rgbAt(img, 190, 60), white);

    a.borderSize = 3;
    img = whiteImage(200, 120);
    {
      QPainter p(&img);
      a.draw(p, false);
    }
    QCOMPARE(rgbAt(img, 50, 60), fill);
    QCOMPARE(rgbAt(img, 50, 43), qRgb(0, 0, 0)); // the outline runs along y = 44 and y = 76
    QCOMPARE(rgbAt(img, 50, 76), qRgb(0, 0, 0));
    QCOMPARE(rgbAt(img, 50, 40), white);

    // Handles: white discs with a blue rim, drawn over the fill; at scale 0.25 they are 20 wide.
    {
      QPainter p(&img);
      a.drawTools(p, 0.25);
    }
    QCOMPARE(rgbAt(img, 100, 60), white); // mid handle over the shaft
    QCOMPARE(rgbAt(img, 20, 60), white);  // tail
    QCOMPARE(rgbAt(img, 180, 60), white); // tip
    // The rim of a disc of radius 10 around x = 100 lies near x = 110. A few pixels are searched,
    // as antialiasing may blend some of them; one pure blue pixel is enough.
    bool rim = false;
    for (int x = 107; x <= 111; ++x)
      rim = rim || rgbAt(img, x, 60) == qRgb(0, 0, 255);
    QVERIFY(rim);
    QCOMPARE(rgbAt(img, 100, 72), fill); // the mid handle ends at radius 10

    // Hidden handles leave the picture alone.
    a.toolsHidden = true;
    QImage hidden = whiteImage(200, 120);
    {
      QPainter p(&hidden);
      a.draw(p, false);
      a.drawTools(p, 0.25);
    }
    QCOMPARE(rgbAt(hidden, 100, 60), fill);
  }

  void drawLeavesPainterState() {
    Arrow a(QPointF(20, 60), QPointF(180, 60));
    QImage img = whiteImage(200, 120);
    QPainter p(&img);
    p.setPen(Qt::green);
    p.setBrush(Qt::red);
    // A shift, not the identity, so that a transform reset instead of restored would be noticed.
    const QTransform t(1, 0, 0, 1, 3, 4);
    p.setTransform(t);
    a.draw(p, false);
    a.drawTools(p, 2);
    QCOMPARE(p.pen().color(), QColor(Qt::green));
    QCOMPARE(p.brush().color(), QColor(Qt::red));
    QCOMPARE(p.transform(), t);
    QVERIFY(!p.testRenderHint(QPainter::Antialiasing));
  }

  // With no border and no label nothing dark may be left, which also shows that the edges of the
  // fill are not counted as ink in the label tests.
  void emptyLabelDrawsNoInk() {
    Arrow a(QPointF(40, 100), QPointF(360, 100));
    a.borderSize = 0;
    a.text.clear();
    QImage img = whiteImage(400, 200);
    {
      QPainter p(&img);
      a.draw(p, false);
    }
    QVERIFY(darkPixels(img).isEmpty());
  }

  void labelReadsLeftToRightBothWays() {
    // Two mirrored arrows with equal widths: the leftward one's label must be the rightward
    // one's, moved along by the difference between the two centre lines' middles.
    Arrow right(QPointF(40, 100), QPointF(360, 100));
    Arrow left(QPointF(360, 100), QPointF(40, 100));
    QCOMPARE(left.getAngle(), -90);
    for (Arrow *a : {&right, &left}) {
      a->borderSize = 0;
      a->text = "OUT";
    }
    QScopedPointer<VectorObject> leftCopy(left.clone());
    auto render = [](VectorObject &o) {
      QImage img = whiteImage(400, 200);
      QPainter p(&img);
      o.draw(p, false);
      return img;
    };
    const QImage r = render(right), l = render(left), lc = render(*leftCopy);
    const QVector<QPoint> inkR = darkPixels(r);
    // Without a usable font there are hardly any dark pixels, and comparing them would say nothing
    // about the label.
    if (inkR.size() < 50) QSKIP("no font renders here");
    // Head bases at 296 and 104: the label middles are at 168 and 232.
    const int shift = 64;
    // Counts the rightward label's ink that has no dark pixel at the shifted place. Up to a tenth
    // may differ, since glyph edges need not fall on the same pixels in both directions.
    int misses = 0;
    for (const QPoint &p : inkR)
      if (qRed(l.pixel(p.x() + shift, p.y())) >= 100) ++misses;
    QVERIFY2(misses * 10 < inkR.size(),
             qPrintable(QString("%1 of %2").arg(misses).arg(inkR.size())));
    // The clone has to paint as much ink as its source, so what the label needs is copied or
    // worked out again.
    QCOMPARE(darkPixels(l).size(), darkPixels(lc).size());
    // Upright: the letters stand on a baseline half a width below the centre line.
    int bottom = 0;
    for (const QPoint &p : inkR)
      bottom = std::max(bottom, p.y());
    // The width is 32, a tenth of 320, so the baseline is at 100 + 16 = 116; the range leaves room
    // for the font's rounding.
    QVERIFY2(bottom >= 112 && bottom <= 119, qPrintable(QString::number(bottom)));
  }

  void longLabelIsElided() {
    Arrow a(QPointF(40, 100), QPointF(360, 100));
    a.borderSize = 0;
    a.text = QString(200, QChar('M'));
    QImage img = whiteImage(400, 200);
    {
      QPainter p(&img);
      a.draw(p, false);
    }
    const QVector<QPoint> ink = darkPixels(img);
    if (ink.isEmpty()) QSKIP("no font renders here");
    int minX = 400, maxX = 0;
    for (const QPoint &p : ink) {
      minX = std::min(minX, p.x());
      maxX = std::max(maxX, p.x());
    }
    // The centre line runs from x = 40 to the head base at x = 296.
    QVERIFY2(minX >= 36 && maxX <= 300, qPrintable(QString("%1..%2").arg(minX).arg(maxX)));
  }

  void thinArrowDrawsWithoutFontWarnings() {
    // The pattern matches every warning text, so one printed while drawing fails the test. That is
    // its whole check, and it has to be set before the drawing starts.
    QTest::failOnWarning(QRegularExpression(".*"));
    Arrow a(QPointF(10, 10), QPointF(14, 10)); // widths 0.4: too thin for a label
    QImage img = whiteImage(30, 30);
    QPainter p(&img);
    a.draw(p, false);
  }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file has
// to be complete where its generated code is compiled.
PLOTVANE_TEST_MAIN(TestArrow)
#include "test_arrow.moc"
