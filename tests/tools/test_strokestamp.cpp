#include "testmain.h"

#include "tools/strokestamp.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

namespace {
// A paint device that records what the stamping functions draw instead of drawing it: the centre
// and width of every pixmap stamp and every pen segment with its width, in device coordinates.
class Recorder : public QPaintDevice {
public:
  struct Stamp {
    QPointF centre;
    double width;
  };
  struct Segment {
    QLineF line;
    double width;
  };

  QPaintEngine *paintEngine() const override { return &m_engine; }
  const QList<Stamp> &stamps() const { return m_engine.stamps; }
  const QList<Segment> &segments() const { return m_engine.segments; }

protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
    case PdmWidth:
    case PdmHeight: return 1000;
    case PdmDepth: return 32;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 96;
    }
  }

private:
  class Engine : public QPaintEngine {
  public:
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState &s) override {
      if (s.state() & DirtyTransform) transform = s.transform();
      if (s.state() & DirtyPen) pen = s.pen();
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override {
      stamps.append({transform.map(r.center()), transform.m11() * r.width()});
    }
    void drawLines(const QLineF *lines, int count) override {
      for (int i = 0; i < count; ++i)
        segments.append({transform.map(lines[i]), pen.widthF()});
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}

    QTransform transform;
    QPen pen;
    QList<Stamp> stamps;
    QList<Segment> segments;
  };
  mutable Engine m_engine;
};

using Points = QList<TThickPoint>;

// What one call of a stamping or pen function draws and reports.
struct Call {
  QString kind; // "point", "line", "arc", "pendot", "penline", "penend" or "penarc"
  Points points;
  int width; // of the brush, or of the pen
  bool scaled;
};

QRect run(const Call &c, Recorder &rec, QRect rect = QRect()) {
  QPixmap brush(c.width, c.width);
  brush.fill(Qt::red);
  QPainter p(&rec);
  p.setPen(QPen(Qt::black, c.width));
  const Points &q = c.points;
  if (c.kind == "point") addPoint(p, brush, q[0], rect, c.scaled);
  if (c.kind == "line") addLine(p, brush, q[0], q[1], rect, c.scaled);
  if (c.kind == "arc") addArc(p, brush, q[0], q[1], q[2], rect, c.scaled);
  if (c.kind == "pendot") addPoint(p, q[0], rect);
  if (c.kind == "penline") addLine(p, q[0], q[1], rect);
  if (c.kind == "penend") addEndLine(p, q[0], q[1], rect);
  if (c.kind == "penarc") addArc(p, q[0], q[1], q[2], rect);
  return rect;
}

QList<QPointF> centres(const Recorder &rec) {
  QList<QPointF> out;
  for (const Recorder::Stamp &s : rec.stamps())
    out.append(s.centre);
  return out;
}

QList<QPointF> along(double x0, double step, int n, double y) {
  QList<QPointF> out;
  for (int i = 0; i < n; ++i)
    out.append(QPointF(x0 + i * step, y));
  return out;
}

bool near(const QPointF &a, const QPointF &b) {
  return qAbs(a.x() - b.x()) < 1e-9 && qAbs(a.y() - b.y()) < 1e-9;
}
} // namespace

Q_DECLARE_METATYPE(Call)

// The stamping and pen functions of the raster tools, measured on a recording paint device and on
// real pixels.
class TestStrokeStamp : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Where the stamps fall and which rectangle each call reports.
  void stamps_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("count");
    // The stamp centres in order; left empty where only the count is checked.
    QTest::addColumn<QList<QPointF>>("positions");
    QTest::addColumn<QRect>("rect");
    const TThickPoint o(0, 0, 255);
    QTest::newRow("dab, rect unscaled, truncated toward zero")
        << Call{"point", {{10.7, -3.2, 255}}, 10, false} << 1 << QList<QPointF>{{10.7, -3.2}}
        << QRect(QPoint(3, -10), QPoint(17, 3));
    QTest::newRow("scaled dab keeps the full-size rect")
        << Call{"point", {{10, 10, 51}}, 10, true} << 1 << QList<QPointF>{{10, 10}}
        << QRect(QPoint(3, 3), QPoint(17, 17));
    QTest::newRow("line: a fifth of the width apart, last on p2")
        << Call{"line", {o, {10, 0, 255}}, 10, false} << 6 << along(0, 2, 6, 0)
        << QRect(QPoint(-7, -7), QPoint(17, 7));
    QTest::newRow("line not a multiple of the step: the last gap is short")
        << Call{"line", {o, {7, 0, 255}}, 10, false} << 5
        << QList<QPointF>{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {7, 0}}
        << QRect(QPoint(-7, -7), QPoint(14, 7));
    QTest::newRow("coincident points: one stamp, on p2")
        << Call{"line", {{5, 5, 255}, {5, 5, 255}}, 10, false} << 1 << QList<QPointF>{{5, 5}}
        << QRect(QPoint(-2, -2), QPoint(12, 12));
    QTest::newRow("negative coordinates")
        << Call{"line", {{-10.5, -3.7, 255}, {-4.2, -3.7, 255}}, 10, false} << 5
        << QList<QPointF>{{-10.5, -3.7}, {-8.5, -3.7}, {-6.5, -3.7}, {-4.5, -3.7}, {-4.2, -3.7}}
        << QRect(QPoint(-17, -10), QPoint(3, 4));
    QTest::newRow("scaled at full pressure: unscaled spacing")
        << Call{"line", {o, {10, 0, 255}}, 10, true} << 6 << along(0, 2, 6, 0)
        << QRect(QPoint(-7, -7), QPoint(17, 7));
    QTest::newRow("half pressure: half the spacing")
        << Call{"line", {{0, 0, 127.5}, {4, 0, 127.5}}, 20, true} << 3
        << QList<QPointF>{{0, 0}, {2, 0}, {4, 0}} << QRect(QPoint(-12, -12), QPoint(16, 12));
    QTest::newRow("faint pressure: steps of one unit")
        << Call{"line", {{0, 0, 1}, {3, 0, 1}}, 10, true} << 4 << along(0, 1, 4, 0)
        << QRect(QPoint(-7, -7), QPoint(10, 7));
    QTest::newRow("arc along a straight control polygon: a tenth of the width apart")
        << Call{"arc", {o, {10, 0, 255}, {20, 0, 255}}, 10, false} << 21 << along(0, 1, 21, 0)
        << QRect(-7, -7, 34, 14);
    QTest::newRow("arc around a corner") << Call{"arc", {o, {10, 0, 255}, {10, 10, 255}}, 10, false}
                                         << 21 << QList<QPointF>{} << QRect(-7, -7, 24, 24);
    QTest::newRow("arc, all points equal: one stamp, on p3")
        << Call{"arc", {{3, 4, 255}, {3, 4, 255}, {3, 4, 255}}, 10, false} << 1
        << QList<QPointF>{{3, 4}} << QRect(-4, -3, 14, 14);
    QTest::newRow("arc in negative coordinates")
        << Call{"arc", {{-5.5, -5.5, 255}, {-5.5, -0.5, 255}, {-0.5, -0.5, 255}}, 20, false} << 6
        << QList<QPointF>{} << QRect(-17, -17, 29, 29);
  }
  void stamps() {
    QFETCH(Call, call);
    QFETCH(int, count);
    QFETCH(QList<QPointF>, positions);
    QFETCH(QRect, rect);
    Recorder rec;
    QCOMPARE(run(call, rec), rect);
    QCOMPARE(rec.stamps().size(), count);
    for (int i = 0; i < positions.size(); ++i)
      QVERIFY2(near(rec.stamps()[i].centre, positions[i]), qPrintable(QString::number(i)));
    // The last stamp is always on the last point, at its own size.
    const TThickPoint &last = call.points.last();
    QVERIFY(near(rec.stamps().last().centre, QPointF(last.x, last.y)));
    const double k = call.scaled || call.kind == "point" ? last.thick / 255 : 1;
    QCOMPARE(rec.stamps().last().width, call.width * k);
  }

  // A brush 1 pixel wide draws no arc and leaves the caller's rectangle alone.
  void narrowArcDrawsNothing() {
    Recorder rec;
    const QRect before(1, 2, 3, 4);
    QCOMPARE(run({"arc", {{0, 0, 255}, {5, 0, 255}, {5, 5, 255}}, 1, false}, rec, before), before);
    QVERIFY(rec.stamps().isEmpty());
  }

  // Stamps shrink with the pressure between the points; pressure 0 still steps by one unit.
  void scaledWidthsFollowPressure() {
    Recorder rec;
    run({"line", {{0, 0, 255}, {10, 0, 0}}, 10, true}, rec);
    const QList<Recorder::Stamp> &s = rec.stamps();
    QCOMPARE(s[0].width, 10.0);
    QVERIFY(near(s[1].centre, {2, 0}));
    QCOMPARE(s[1].width, 8.0);
    QCOMPARE(s.last().width, 0.0);
    QVERIFY(s.size() > 6);
  }

  // The pen segments run from each sample back to the previous one and have the pen's width at
  // the pressure there. A line or an arc stops short of its last point; a stroke's end line goes
  // on to it, so the stroke ends where the pen was lifted.
  void penSegments_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<QList<QLineF>>("lines");
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("line, width 4: steps of 1.6")
        << Call{"penline", {{0, 0, 255}, {5, 0, 255}}, 4, false}
        << QList<QLineF>{{1.6, 0, 0, 0}, {3.2, 0, 1.6, 0}, {4.8, 0, 3.2, 0}}
        << QList<double>{4, 4, 4} << QRect(QPoint(-6, -6), QPoint(11, 6));
    QTest::newRow("width follows the pressure")
        << Call{"penline", {{0, 0, 255}, {4, 0, 0}}, 2, false}
        << QList<QLineF>{{1, 0, 0, 0}, {2, 0, 1, 0}, {3, 0, 2, 0}} << QList<double>{1.5, 1, 0.5}
        << QRect(QPoint(-4, -4), QPoint(8, 4));
    QTest::newRow("no longer than a step: nothing")
        << Call{"penline", {{0, 0, 255}, {1, 0, 255}}, 1, false} << QList<QLineF>{}
        << QList<double>{} << QRect(QPoint(-3, -3), QPoint(4, 3));
    QTest::newRow("coincident points: nothing")
        << Call{"penline", {{2, 2, 255}, {2, 2, 255}}, 3, false} << QList<QLineF>{}
        << QList<double>{} << QRect(QPoint(-3, -3), QPoint(7, 7));
    QTest::newRow("end line, width 4: on to p2")
        << Call{"penend", {{0, 0, 255}, {5, 0, 255}}, 4, false}
        << QList<QLineF>{{1.6, 0, 0, 0}, {3.2, 0, 1.6, 0}, {4.8, 0, 3.2, 0}, {5, 0, 4.8, 0}}
        << QList<double>{4, 4, 4, 4} << QRect(QPoint(-6, -6), QPoint(11, 6));
    QTest::newRow("end line, the width falling to p2's pressure")
        << Call{"penend", {{0, 0, 255}, {2, 0, 127.5}}, 2, false}
        << QList<QLineF>{{1, 0, 0, 0}, {2, 0, 1, 0}} << QList<double>{1.5, 1}
        << QRect(QPoint(-4, -4), QPoint(6, 4));
    QTest::newRow("end line no longer than a step: one segment")
        << Call{"penend", {{0, 0, 255}, {1, 0, 255}}, 1, false} << QList<QLineF>{{1, 0, 0, 0}}
        << QList<double>{1} << QRect(QPoint(-3, -3), QPoint(4, 3));
    QTest::newRow("dot at half pressure")
        << Call{"pendot", {{3, 4, 127.5}}, 4, false} << QList<QLineF>{{3, 4, 3, 4}}
        << QList<double>{2} << QRect(QPoint(-3, -2), QPoint(9, 10));
    QTest::newRow("arc of width 1, along its control polygon")
        << Call{"penarc", {{0, 0, 255}, {2, 0, 255}, {4, 0, 255}}, 1, false}
        << QList<QLineF>{{1, 0, 0, 0}, {2, 0, 1, 0}, {3, 0, 2, 0}} << QList<double>{1, 1, 1}
        << QRect(-3, -3, 10, 6);
  }
  void penSegments() {
    QFETCH(Call, call);
    QFETCH(QList<QLineF>, lines);
    QFETCH(QList<double>, widths);
    QFETCH(QRect, rect);
    Recorder rec;
    QCOMPARE(run(call, rec), rect);
    QCOMPARE(rec.segments().size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
      const QLineF &l = rec.segments()[i].line;
      QVERIFY2(near(l.p1(), lines[i].p1()) && near(l.p2(), lines[i].p2()),
               qPrintable(QString::number(i)));
      QCOMPARE(rec.segments()[i].width, widths[i]);
    }
  }

  // On real pixels, with a 1-pixel marker in a 10-pixel brush added up by each stamp: the stamps
  // land on whole pixels in negative world coordinates, and where two pieces meet the point is
  // stamped twice.
  void markerPixels() {
    QPixmap marker(10, 10);
    marker.fill(Qt::transparent);
    {
      QPainter p(&marker);
      p.fillRect(5, 5, 1, 1, QColor(255, 0, 0, 20)); // 20 premultiplied
    }
    QImage image(40, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.translate(30, 5); // world (-30, -5) is the image's corner
    QRect rect;
    addLine(p, marker, {-20, 0, 255}, {-12, 0, 255}, rect, false);
    addLine(p, marker, {-12, 0, 255}, {-4, 0, 255}, rect, false);
    p.end();
    QList<int> counts;
    const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(5));
    for (int x = 0; x < image.width(); ++x)
      counts.append(qRed(row[x]) / 20);
    QList<int> expected(40, 0);
    for (int x = 10; x <= 26; x += 2)
      expected[x] = 1;
    expected[18] = 2;
    QCOMPARE(counts, expected);
  }

  // Pressure 0 gives invisible stamps.
  void zeroPressureDrawsNothing() {
    QPixmap brush(10, 10);
    brush.fill(Qt::black);
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QRect rect;
    addLine(p, brush, {5, 5, 0}, {15, 5, 0}, rect, true);
    p.end();
    QImage blank(20, 20, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QCOMPARE(image, blank);
  }

  // The stroke's point list and the piece each move adds.
  void strokePoints() {
    StrokePoints s;
    s.start({0, 0, 255});
    QCOMPARE(s.add({1.9, 0, 255}), StrokePoints::None); // closer than 2 units
    QCOMPARE(s.size(), 1);
    QCOMPARE(s.add({2, 0, 55}), StrokePoints::Line);
    QCOMPARE(s.size(), 3);
    QCOMPARE(s.fromEnd(1).x, 1.0);
    QCOMPARE(s.fromEnd(1).thick, 155.0); // midpoints average the pressure too
    QCOMPARE(s.add({2, 1.9, 255}), StrokePoints::None);
    QCOMPARE(s.add({4, 2, 255}), StrokePoints::Arc);
    QCOMPARE(s.size(), 5);
    // The arc runs from the previous midpoint through the previous pointer point to the new
    // midpoint.
    QCOMPARE(s.fromEnd(3).x, 1.0);
    QCOMPARE(s.fromEnd(2).x, 2.0);
    QCOMPARE(s.fromEnd(1).x, 3.0);
    QCOMPARE(s.fromEnd(1).y, 1.0);
    s.start({7, 7, 1});
    QCOMPARE(s.size(), 1);
  }
};

PLOTVANE_TEST_MAIN(TestStrokeStamp)
#include "test_strokestamp.moc"
