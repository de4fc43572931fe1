/*
 * Checks how a Placement turns its position, centre, scales and angle into a matrix, and how it is
 * read back from one. The expected mapping scales about the centre, turns about it, then adds the
 * position. Results are mostly compared by mapping points, since different fields can give the
 * same mapping. Fields written directly need updateMatrix() before getMatrix() is used, which
 * make() takes care of.
 */
#include "testmain.h"

#include "model/placement.h"

#include <cmath>

namespace {
// The tolerance is absolute and applies to each axis separately. A NaN coordinate makes its
// comparison false, so it never passes as near.
bool near(const QPointF &a, const QPointF &b, double eps = 1e-9) {
  return std::fabs(a.x() - b.x()) <= eps && std::fabs(a.y() - b.y()) <= eps;
}
Placement make(QPointF pos, QPointF center, double sx, double sy, double angle) {
  Placement p;
  p.pos = pos;
  p.center = center;
  p.scaleX = sx;
  p.scaleY = sy;
  p.angle = angle;
  p.updateMatrix();
  return p;
}
} // namespace

class TestPlacement : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void composition_data() {
    QTest::addColumn<Placement>("p");
    QTest::addColumn<QPointF>("in");
    QTest::addColumn<QPointF>("out");
    QTest::newRow("identity") << Placement() << QPointF(3, 4) << QPointF(3, 4);
    QTest::newRow("move") << make({10, -2}, {}, 1, 1, 0) << QPointF(3, 4) << QPointF(13, 2);
    // The offset from the centre is (1, 1); scaled by 2 and 3 it is (2, 3), and adding the centre
    // back gives (12, 13).
    QTest::newRow("scale about centre")
        << make({}, {10, 10}, 2, 3, 0) << QPointF(11, 11) << QPointF(12, 13);
    // A positive angle turns the x axis towards negative y (counter-clockwise on screen).
    QTest::newRow("quarter turn") << make({}, {}, 1, 1, M_PI / 2) << QPointF(1, 0)
                                  << QPointF(0, -1);
    // The offset (1, 0) turns into (0, -1), the centre brings it to (10, -1), and the move of 5
    // ends at (15, -1).
    QTest::newRow("turn about centre plus move")
        << make({5, 0}, {10, 0}, 1, 1, M_PI / 2) << QPointF(11, 0) << QPointF(15, -1);
  }
  void composition() {
    QFETCH(Placement, p);
    QFETCH(QPointF, in);
    QFETCH(QPointF, out);
    QVERIFY2(
        near(p.getMatrix().map(in), out),
        qPrintable(QString("%1,%2").arg(p.getMatrix().map(in).x()).arg(p.getMatrix().map(in).y())));
  }

  void identityAndEquality() {
    QVERIFY(Placement().isIdentity());
    Placement centred;
    centred.setCenter({10, 10}, false);
    QVERIFY(near(centred.getMatrix().map(QPointF(7, 3)), QPointF(7, 3)));
    QVERIFY(!centred.isIdentity()); // maps every point to itself, yet is not the identity

    Placement a = make({1, 2}, {3, 4}, 1, 1, 0.5), b = a;
    b.pos += QPointF(1e-13, 0);
    b.updateMatrix();
    QVERIFY(a == b);
    b = a;
    // The same 1e-13 step that is ignored in pos must count in angle. The matrix is not refreshed,
    // so the angle field alone has to tell them apart.
    b.angle += 1e-13;
    QVERIFY(a != b);
  }

  void setCenterKeepsOrMovesTheMapping() {
    const Placement base = make({4, -3}, {2, 1}, 1.5, 0.5, 0.7);
    // Three points not on one line fix an affine mapping, so agreement on these means agreement
    // everywhere.
    const QList<QPointF> pts{{0, 0}, {10, 5}, {-3, 8}};
    Placement kept = base;
    kept.setCenter({20, 30}, true);
    for (const QPointF &q : pts)
      QVERIFY(near(kept.getMatrix().map(q), base.getMatrix().map(q)));
    Placement moved = base;
    moved.setCenter({20, 30}, false);
    QVERIFY(!near(moved.getMatrix().map(QPointF(0, 0)), base.getMatrix().map(QPointF(0, 0))));
  }

  void interpolation() {
    const Placement a = make({0, 0}, {0, 0}, 1, 1, 0);
    // Fields are blended one by one: halfway from 0 to 2 * pi is pi, although both ends face the
    // same way.
    const Placement b = make({10, 20}, {4, 4}, 3, 5, 2 * M_PI); // no wrap to the shorter turn
    const Placement h = Placement::interpolate(a, b, 0.5);
    QVERIFY(near(h.pos, {5, 10}));
    QVERIFY(near(h.center, {2, 2}));
    QCOMPARE(h.scaleX, 2.0);
    QCOMPARE(h.scaleY, 3.0);
    QCOMPARE(h.angle, M_PI);
    // The given position replaces the blended (5, 10), while scale is still interpolated.
    const Placement w = Placement::interpolateWithPos(a, b, 0.5, {-1, -1});
    QVERIFY(near(w.pos, {-1, -1}));
    QCOMPARE(w.scaleY, 3.0);
    QVERIFY(near(Placement::interpolate(a, b, 1).getMatrix().map(QPointF(1, 1)),
                 b.getMatrix().map(QPointF(1, 1))));
  }

  void fromMatrix_data() {
    QTest::addColumn<QTransform>("m");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("sy");
    // Written as 0.0 and 1.0 because an int literal would not match a double column.
    QTest::newRow("translate") << QTransform(1, 0, 0, 1, 7, 8) << 0.0 << 1.0 << 1.0;
    QTest::newRow("scale") << QTransform(2, 0, 0, 3, 7, 8) << 0.0 << 2.0 << 3.0;
    QTest::newRow("degenerate") << QTransform(0, 0, 0, 0, 7, 8) << 0.0 << 1.0 << 1.0;
    QTest::newRow("quarter turn") << QTransform(0, -1, 1, 0, 7, 8) << M_PI / 2 << 1.0 << 1.0;
    // Turned by 60 degrees (sine dominant) and scaled: still read back as a turn and a scale.
    const double c = std::cos(M_PI / 3), s = std::sin(M_PI / 3);
    QTest::newRow("turn and scale")
        << QTransform(2 * c, -2 * s, 3 * s, 3 * c, 7, 8) << M_PI / 3 << 2.0 << 3.0;
  }
  void fromMatrix() {
    QFETCH(QTransform, m);
    QFETCH(double, angle);
    QFETCH(double, sx);
    QFETCH(double, sy);
    const Placement p = Placement::fromMatrix(m);
    // qFuzzyCompare is relative and fails near zero, so 1 is added to both sides for the rows
    // whose angle is 0.
    QVERIFY(qFuzzyCompare(1 + p.angle, 1 + angle));
    QVERIFY(qFuzzyCompare(p.scaleX, sx));
    QVERIFY(qFuzzyCompare(p.scaleY, sy));
    QCOMPARE(p.pos, QPointF(7, 8));
    QCOMPARE(p.center, QPointF(0, 0));
    // With the all-zero linear part, (10, 0) maps to (7, 8) by the matrix but to (17, 8) by the
    // placement.
    if (m.determinant() == 0) return; // nothing to reproduce: a plain translation
    // The placement reproduces the matrix it was read from.
    const QTransform back = p.getMatrix();
    for (const QPointF q : {QPointF(0, 0), QPointF(10, 0), QPointF(3, -9)})
      QVERIFY(near(back.map(q), m.map(q)));
  }
};

PLOTVANE_TEST_MAIN(TestPlacement)
#include "test_placement.moc"
