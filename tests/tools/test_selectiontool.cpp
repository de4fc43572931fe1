#include "testmain.h"

#include "pixelselectionfixture.h"
#include "strokeviewer.h"

#include "model/xsheetpage.h"
#include "tools/cursors.h"

#include <QScopeGuard>
#include <QtMath>

namespace {
using Points = QList<QPointF>;

// The layer with the rectangle's pixels lifted off (transparent), as a float leaves it.
QImage cleared(QImage image, const QRect &r) {
  QPainter p(&image);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(r, Qt::transparent);
  return image;
}

int channelDistance(QRgb a, QRgb b) {
  return std::max({qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b)),
                   qAbs(qAlpha(a) - qAlpha(b))});
}
} // namespace

// The selection tool's gestures through a stand-in canvas at an identity view: outlining, and
// moving, rotating, scaling and re-centring the floating pixels, with their records.
class TestSelectionTool : public QObject {
  Q_OBJECT

  PixelSelectionFixture f;
  std::unique_ptr<StrokeViewer> m_viewer;

  PixmapSelection *sel() { return f.selection; }
  QUndoStack *stack() { return f.stack(); }

  // Hovers over the first point, presses there, drags through the others, releases at the last.
  void gesture(const Points &points, const TMouseEvent &e = TMouseEvent()) {
    SelectionTool *t = f.tool;
    t->setViewer(m_viewer.get());
    const auto at = [](const QPointF &p) { return TPointD(p.x(), p.y()); };
    t->mouseMove(at(points[0]), e);
    t->leftButtonDown(at(points[0]), e);
    for (int i = 1; i < points.size(); ++i)
      t->leftButtonDrag(at(points[i]), e);
    t->leftButtonUp(at(points.last()), e);
  }
  void select(const QRect &r) { gesture({r.topLeft(), r.bottomRight()}); }

private Q_SLOTS:
  void initTestCase() { QVERIFY(f.open()); }
  void cleanupTestCase() {
    m_viewer.reset();
    f.close();
  }
  void init() {
    f.reset();
    m_viewer = std::make_unique<StrokeViewer>(f.sketch[0]);
  }

  // A rectangle drag selects the pixels between press and release, both included; a click
  // selects nothing; a drag of no width selects a one-pixel column.
  void rectangleOutline_data() {
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QPointF>("release");
    QTest::addColumn<QRect>("selected");
    QTest::newRow("drag") << QPointF(50, 40) << QPointF(69.7, 49.2) << QRect(50, 40, 20, 10);
    QTest::newRow("drag up and left")
        << QPointF(69, 49) << QPointF(50, 40) << QRect(50, 40, 20, 10);
    QTest::newRow("click") << QPointF(50, 40) << QPointF(50, 40) << QRect();
    QTest::newRow("no width") << QPointF(50, 40) << QPointF(50, 59) << QRect(50, 40, 1, 20);
  }
  void rectangleOutline() {
    QFETCH(QPointF, press);
    QFETCH(QPointF, release);
    QFETCH(QRect, selected);
    gesture({press, release});
    QCOMPARE(sel()->boundingRect(), selected);
    QCOMPARE(sel()->isEmpty(), selected.isNull());
    QVERIFY(!sel()->isFloating());
  }

  // Float, move by (5, 3) and confirm: the pixels land exactly (5, 3) further, the place they
  // left is transparent; each step is one record.
  void moveAndConfirm() {
    const QImage before = PixelSelectionFixture::pixels(f.layer[0]);
    const QRect r(50, 40, 60, 40);
    select(r);
    gesture({{65, 70}, {67, 71}, {70, 73}}); // inside, clear of every handle
    QVERIFY(sel()->isFloating());
    QCOMPARE(sel()->getTranformation(), QTransform::fromTranslate(5, 3));
    QCOMPARE(stack()->text(stack()->count() - 2), QStringLiteral("Selection"));
    QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Transform"));
    gesture({{300, 300}}); // a press outside confirms
    QVERIFY(sel()->isEmpty());
    QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Confirm Transform"));
    QImage expected = cleared(before, r);
    QPainter(&expected).drawImage(QPoint(55, 43), before.copy(r));
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]), expected);
  }

  // A drag on the ring turns the pixels about the centre by the angle the pointer swept; after
  // the confirm the layer matches the lifted pixels turned independently (nearest sample, away
  // from the checks' edges), and undo floats them again over the exact lifted layer.
  void rotateAndConfirm() {
    const QImage before = PixelSelectionFixture::pixels(f.layer[0]);
    const QRect r(50, 40, 40, 30);
    select(r);
    const QPointF c(69, 54); // the integer centre of the rectangle
    QCOMPARE(sel()->getCenter(), c);
    const double angle = 30;
    const QPointF a = c + QPointF(40, 0);
    const QPointF b =
        c + 40 * QPointF(qCos(qDegreesToRadians(angle)), qSin(qDegreesToRadians(angle)));
    gesture({a, b});
    QVERIFY(sel()->isFloating());
    const QImage lifted = PixelSelectionFixture::pixels(f.layer[0]);
    QCOMPARE(lifted, cleared(before, r));
    gesture({{300, 300}});
    const QImage got = PixelSelectionFixture::pixels(f.layer[0]);
    QTransform turn;
    turn.translate(c.x(), c.y()).rotate(angle).translate(-c.x(), -c.y());
    const QTransform back = turn.inverted();
    int compared = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 20; x < 120; ++x) {
        const QPointF q = back.map(QPointF(x + 0.5, y + 0.5));
        const bool inside = QRectF(r).adjusted(1, 1, -1, -1).contains(q);
        const bool outside = !QRectF(r).adjusted(-1, -1, 1, 1).contains(q);
        // Checks begin at x = 40 + 8k, y = 30 + 8k.
        const double fx = std::fmod(q.x() - 40, 8), fy = std::fmod(q.y() - 30, 8);
        const bool onEdge = fx < 1 || fx > 7 || fy < 1 || fy > 7;
        if (inside && !onEdge) {
          const QRgb want = before.pixel(int(q.x()), int(q.y()));
          QVERIFY2(channelDistance(got.pixel(x, y), want) <= 6,
                   qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
          ++compared;
        } else if (outside) {
          QCOMPARE(got.pixel(x, y), lifted.pixel(x, y));
        }
      }
    QVERIFY(compared > 400);
    stack()->undo();
    QVERIFY(sel()->isFloating());
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]), lifted);
  }

  // Pointer on the centre gives no rotation.
  void rotateFromTheCentreDoesNothing() {
    select(QRect(50, 40, 40, 30));
    gesture({{109, 54}, {69, 54}, {69, 90}});
    QVERIFY(sel()->getTranformation().isIdentity());
  }

  // Corner drags: Shift keeps the proportions of the press, Alt keeps the centre in place; an
  // edge scales its own direction only, whatever Shift says.
  void scaleHandles_data() {
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<double>("aspect"); // width / height afterwards, or 0 when not checked
    QTest::addColumn<bool>("centreStays");
    // The selection is (50, 40, 60, 40): aspect 1.5, corner handle 4 at its bottom right, the
    // right edge's handle at (110, 60).
    QTest::newRow("corner") << QPointF(107, 77) << QPointF(147, 82) << false << false << 0.0
                            << false;
    QTest::newRow("corner with shift")
        << QPointF(107, 77) << QPointF(147, 82) << true << false << 1.5 << false;
    QTest::newRow("corner with alt")
        << QPointF(107, 77) << QPointF(127, 90) << false << true << 0.0 << true;
    QTest::newRow("edge with shift")
        << QPointF(110, 60) << QPointF(130, 68) << true << false << 2.0 << false;
  }
  void scaleHandles() {
    QFETCH(QPointF, press);
    QFETCH(QPointF, to);
    QFETCH(bool, shift);
    QFETCH(bool, alt);
    QFETCH(double, aspect);
    QFETCH(bool, centreStays);
    select(QRect(50, 40, 60, 40));
    const QPointF centre = sel()->getCenter();
    TMouseEvent e;
    e.shift = shift;
    e.alt = alt;
    gesture({press, (press + to) / 2, to}, e);
    const QTransform m = sel()->getTranformation();
    QVERIFY(!m.isIdentity());
    QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Transform"));
    const QRectF now = m.mapRect(QRectF(50, 40, 60, 40));
    if (aspect > 0)
      QVERIFY2(qAbs(now.width() / now.height() - aspect) < 0.05,
               qPrintable(QString::number(now.width() / now.height())));
    if (centreStays)
      QVERIFY((m.map(centre) - centre).manhattanLength() < 1e-6);
    else
      QVERIFY((m.map(QPointF(50, 40)) - QPointF(50, 40)).manhattanLength() < 1e-6);
  }

  // Dragging the centre moves it; within 10 of the middle it snaps onto it. The press on it
  // lifts no pixels, and the release leaves one record.
  void centreSnaps_data() {
    QTest::addColumn<QPointF>("by");
    QTest::addColumn<QPointF>("centre");
    QTest::newRow("near: snaps") << QPointF(4, 3) << QPointF(79, 59);
    QTest::newRow("far: moves") << QPointF(9, 6) << QPointF(88, 65);
  }
  void centreSnaps() {
    QFETCH(QPointF, by);
    QFETCH(QPointF, centre);
    select(QRect(50, 40, 60, 40));
    QCOMPARE(sel()->getCenter(), QPointF(79, 59));
    const QPointF start(79.5, 59.5);
    gesture({start, start + by / 2, start + by});
    QVERIFY(!sel()->isFloating());
    QCOMPARE(sel()->getCenter(), centre);
    QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Move Selection Center"));
    stack()->undo();
    QCOMPARE(sel()->getCenter(), QPointF(79, 59));
  }

  // On a hidden or locked layer a drag selects nothing, records nothing and shows the matching
  // cursor.
  void hiddenOrLockedLayer_data() {
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("cursor");
    QTest::newRow("hidden") << true << 17;
    QTest::newRow("locked") << false << 16;
  }
  void hiddenOrLockedLayer() {
    QFETCH(bool, hidden);
    QFETCH(int, cursor);
    const QImage before = PixelSelectionFixture::pixels(f.layer[0]);
    select(QRect(50, 40, 20, 10));
    hidden ? f.layer[0]->setHidden(true) : f.layer[0]->setLocked(true);
    const int records = stack()->count();
    gesture({{60, 45}, {65, 48}});
    select(QRect(10, 10, 20, 20));
    QCOMPARE(stack()->count(), records);
    QVERIFY(!sel()->isFloating());
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]), before);
    f.tool->mouseMove(TPointD(300, 300), TMouseEvent());
    QCOMPARE(f.tool->getCursorId(), cursor);
  }

  // A freehand lasso closes back to its press at the release; a polyline takes a vertex at every
  // click and closes at the double click. Both select the area they outline.
  void lassoOutlines_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("freehand") << "freehand";
    QTest::newRow("polyline") << "polyline";
  }
  void lassoOutlines() {
    QFETCH(QString, mode);
    f.tool->onPropertyChanged(mode.toStdString());
    const Points corners{{50, 40}, {90, 40}, {90, 70}};
    if (mode == "freehand") {
      gesture(corners);
    } else {
      for (const QPointF &p : corners)
        gesture({p});
      QVERIFY(sel()->isEmpty());
      f.tool->leftButtonDoubleClick(TPointD(90, 70), TMouseEvent());
    }
    f.tool->onPropertyChanged("rectangular");
    QCOMPARE(sel()->selectedPaths().size(), 1);
    QCOMPARE(sel()->boundingRect(), QRect(50, 40, 40, 30));
    QVERIFY(sel()->selectedPaths()[0].contains(QPointF(85, 45)));
    QVERIFY(!sel()->selectedPaths()[0].contains(QPointF(55, 65)));
  }

  // Ctrl outlines a further area; Delete clears both and nothing between them, undo restores
  // both.
  void ctrlAddsAnArea() {
    const QImage before = PixelSelectionFixture::pixels(f.layer[0]);
    select(QRect(50, 40, 20, 10));
    TMouseEvent ctrl;
    ctrl.ctrl = true;
    gesture({{90, 60}, {99, 79}}, ctrl);
    QCOMPARE(sel()->selectedPaths().size(), 2);
    QCOMPARE(sel()->boundingRect(), QRect(QPoint(50, 40), QPoint(99, 79)));
    sel()->doDelete();
    const QImage after = PixelSelectionFixture::pixels(f.layer[0]);
    QCOMPARE(after.pixel(60, 45), 0u);
    QCOMPARE(after.pixel(95, 70), 0u);
    QCOMPARE(after.pixel(80, 45), before.pixel(80, 45));
    stack()->undo();
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]), before);
  }

  // A press on a handle and a release without movement lifts the pixels and leaves a
  // "Transform" record that changes nothing.
  void clickOnHandle() {
    select(QRect(50, 40, 60, 40));
    gesture({{65, 70}});
    QVERIFY(sel()->isFloating());
    QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Transform"));
    QVERIFY(sel()->getTranformation().isIdentity());
  }

  // A press on another sketch pastes the image floating over the first one down on its own
  // layer before anything else happens.
  void pressOnAnotherSketchConfirms() {
    const QImage other = PixelSelectionFixture::pixels(f.layer[1]);
    select(QRect(50, 40, 60, 40));
    gesture({{65, 70}, {70, 73}});
    StrokeViewer second(f.sketch[1]);
    f.tool->setViewer(&second);
    f.tool->leftButtonDown(TPointD(300, 300), TMouseEvent());
    f.tool->leftButtonUp(TPointD(300, 300), TMouseEvent());
    QVERIFY(sel()->isEmpty());
    QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Confirm Transform"));
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[1]), other);
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]).pixel(55, 43),
             PixelSelectionFixture::checker()
                 .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                 .pixel(10, 10));
  }

  // The viewer pressed last may be another canvas at another scale (a sketch note's, which a
  // switch of panel leaves remembered): an outline an Undo brings back is drawn on its own canvas
  // with handles 6 of that canvas's pixels wide, not sized for the other.
  void handlesSizedForTheCanvasDrawnOn() {
    const QRect picked(150, 100, 60, 40); // clear of the checker: transparent inside
    select(picked);
    sel()->doDelete();
    StrokeViewer note(f.sketch[1]);
    note.setMatrix(QTransform::fromScale(0.2, 0.2));
    const auto forget = qScopeGuard([&] { f.tool->forgetViewer(&note); });
    f.tool->setViewer(&note);
    TApp::instance()->getPanelHandle()->setPanel(f.sb->getPanel(1));
    stack()->undo();
    QCOMPARE(sel()->boundingRect(), picked);
    QImage drawn(f.layer[0]->getCanvasSize(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    f.tool->drawOn(p, m_viewer.get());
    p.end();
    // The corner handle fills 6 pixels inward from the corner, and no more.
    QCOMPARE(drawn.pixel(picked.topLeft() + QPoint(3, 3)), qRgba(255, 255, 255, 255));
    QCOMPARE(qAlpha(drawn.pixel(picked.topLeft() + QPoint(12, 12))), 0);
  }

  // The cursor over a selection made on a canvas at an identity view is that of the handle drawn
  // under the pointer on the canvas it is over, 6 of that canvas's pixels wide, whichever canvas
  // was pressed or drawn on last. A canvas of another panel or another window has none.
  void hoverFindsTheHandlesOfTheCanvasUnderIt_data() {
    QTest::addColumn<QString>("hovered");
    QTest::addColumn<double>("scale"); // of the other canvas
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("cursor");
    // The selection is (50, 40, 60, 40). Zoomed out 4 times, the bottom-right corner's handle
    // is 24 pixels wide and grabs 24 more around it; zoomed in 4 times, the ring starts 3
    // pixels out.
    QTest::newRow("zoomed out: its corner")
        << "other" << 0.25 << QPointF(120, 90) << int(ToolCursor::ReverseScale);
    QTest::newRow("zoomed in: its ring, clear of the corner")
        << "other" << 4.0 << QPointF(115, 85) << int(ToolCursor::Rotate);
    QTest::newRow("pressed, after the zoomed-out one drew: inside, clear of the corner")
        << "pressed" << 0.25 << QPointF(90, 60) << int(ToolCursor::Move);
    QTest::newRow("another panel") << "panel" << 1.0 << QPointF(107, 77) << int(ToolCursor::Select);
    QTest::newRow("a sheet page") << "page" << 1.0 << QPointF(107, 77) << int(ToolCursor::Select);
  }
  void hoverFindsTheHandlesOfTheCanvasUnderIt() {
    QFETCH(QString, hovered);
    QFETCH(double, scale);
    QFETCH(QPointF, at);
    QFETCH(int, cursor);
    select(QRect(50, 40, 60, 40));
    TSmartPointerT<XSheetPage> page(new XSheetPage(nullptr));
    page->createXSheetLayer();
    StrokeViewer other(hovered == "page"    ? page->getSketch()
                       : hovered == "panel" ? f.sketch[1]
                                            : f.sketch[0]);
    other.setMatrix(QTransform::fromScale(scale, scale));
    // As a canvas going does: the tool keeps no pointer to it.
    const auto forget = qScopeGuard([&] { f.tool->forgetViewer(&other); });
    // Both canvases paint, the other last.
    QImage drawn(f.layer[0]->getCanvasSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&drawn);
    f.tool->drawOn(p, m_viewer.get());
    f.tool->drawOn(p, &other);
    p.end();
    // On the bottom-right corner of the pressed canvas first.
    f.tool->setViewer(m_viewer.get());
    f.tool->mouseMove(TPointD(107, 77), TMouseEvent());
    QCOMPARE(f.tool->getCursorId(), int(ToolCursor::ReverseScale));
    // Entered, a canvas lends itself to the tool.
    f.tool->setViewer(hovered == "pressed" ? m_viewer.get() : &other);
    f.tool->mouseMove(TPointD(at.x(), at.y()), TMouseEvent());
    QCOMPARE(f.tool->getCursorId(), cursor);
  }
};

PLOTVANE_TEST_MAIN(TestSelectionTool)
#include "test_selectiontool.moc"
