/*
 * Drives a page canvas through synthetic drops, presses, drags and zoom calls, then checks frame
 * geometry, selection, cursor and undo stack. Each test builds its own CanvasFixture, so no layout
 * or stack carries over from one row or test to the next. The functions ending in _data supply
 * rows that the function of the same base name fetches by column name, so column names and types
 * must agree in both. Tests of gestures check the number of undo entries as well as the geometry,
 * because one gesture must give one entry and a gesture without effect none.
 */
#include "testmain.h"

#include "pageviewerfixture.h"

#include "layout/layoutitemdragtool.h"
#include "tools/cursors.h"

#include <QDataStream>

// The page canvas: drops from the palette, snapping, zoom and pan, the move and scale gestures
// with their undo steps, and the cursor over frames. Page units equal viewport pixels at zoom 1.
class TestPageViewer : public QObject {
  Q_OBJECT

  static QMimeData *rawPayload(const QByteArray &bytes) {
    // Puts the bytes under the "item" format as they are, without going through
    // ItemView::makeMimeData, so that a test can offer payloads the palette would not produce. The
    // new object has no parent.
    auto *data = new QMimeData();
    data->setData("item", bytes);
    return data;
  }

private Q_SLOTS:
  void dropCreatesFrames_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<int>("type");
    QTest::addColumn<QPointF>("center");
    // The 2:1 camera makes a 200-unit sketch 100 high, so its snapped corner keeps the centre.
    QTest::newRow("sketch snapped") << "SK" << true << 0 << QPointF(50, 100);
    QTest::newRow("sketch free") << "SK" << false << 0 << QPointF(74, 149);
    // In these rows the sketch has type 0 and a caption has its own number as its type, while the
    // other kinds are negative. Caption numbers therefore cannot collide with another kind as long
    // as they stay at 1 or above.
    QTest::newRow("sketch note") << "SN" << false << -9 << QPointF(74, 149);
    QTest::newRow("caption 3") << "N3" << false << 3 << QPointF(74, 149);
    // Reading only the first digit would give type 1 here, which the one-digit row above would not
    // show.
    QTest::newRow("caption 12, whole number") << "N12" << false << 12 << QPointF(74, 149);
    QTest::newRow("page number") << "PG" << false << -5 << QPointF(74, 149);
    QTest::newRow("partial duration") << "PT" << false << -7 << QPointF(74, 149);
    QTest::newRow("text") << "Text" << false << -6 << QPointF(74, 149);
    QTest::newRow("panel number") << "PN" << false << -4 << QPointF(74, 149);
    QTest::newRow("note 2") << "BarNote2" << false << -2 << QPointF(74, 149);
    QTest::newRow("duration") << "TC" << false << -1 << QPointF(74, 149);
    QTest::newRow("picture") << "Image" << false << -8 << QPointF(74, 149);
  }
  void dropCreatesFrames() {
    QFETCH(QString, code);
    QFETCH(bool, snap);
    QFETCH(int, type);
    QFETCH(QPointF, center);
    CanvasFixture f(QSize(1600, 800));
    f.viewer->setGridSize(50);
    f.viewer->setSnapToGrid(snap);
    QVERIFY(f.drop(ItemView::makeMimeData(code), QPointF(74, 149)));
    QCOMPARE(f.layout()->getItemCount(), 1);
    LayoutItem *item = f.layout()->getItem(0);
    QCOMPARE(int(item->getType()), type);
    QCOMPARE(item->getCenter(), center);
    // With a grid of 50, the drop point (74, 149) goes down to (50, 100). Taking off half of 200 x
    // 100 gives the corner (-50, 50), which already lies on grid lines.
    if (snap) QCOMPARE(item->getRect().topLeft(), QPointF(-50, 50));
    QCOMPARE(f.stack->count(), 1);
    QCOMPARE(f.stack->text(0), QString("Drop Item"));
    f.stack->undo();
    QCOMPARE(f.layout()->getItemCount(), 0);
    f.stack->redo();
    // Compares pointers: redo must put back the same frame object, so undo may take it out of the
    // layout but must not delete it.
    QCOMPARE(f.layout()->getItem(0), item);
  }

  // A caption number below 1, a second page number, an unknown code or a payload that is not
  // one readable code: nothing changes and nothing is pushed.
  void refusedDropsChangeNothing_data() {
    QTest::addColumn<QByteArray>("payload");
    // Builds a payload as QDataStream writes a QString: a 32-bit length in bytes, then two bytes
    // for each UTF-16 unit.
    auto code = [](const QString &c) {
      QByteArray b;
      QDataStream out(&b, QIODevice::WriteOnly);
      out << c;
      return b;
    };
    // The first string reads without error, so a reader has to check that nothing follows it as
    // well as the stream status.
    QByteArray twoCodes = code("SK");
    twoCodes += code("SN");
    // "Text" takes 4 + 8 = 12 bytes. Without the last two, the length still promises four
    // characters but only three are there.
    QByteArray truncated = code("Text");
    truncated.chop(2);
    QByteArray huge;
    QDataStream hugeOut(&huge, QIODevice::WriteOnly);
    // Only the four length bytes are written. They announce almost 2 GiB of text with no
    // characters behind them, so the length cannot be relied on before the data has been read.
    hugeOut << quint32(0x7ffffff0);
    QTest::newRow("caption 0") << code("N0");
    QTest::newRow("bare N") << code("N");
    QTest::newRow("N with letters") << code("N1x");
    QTest::newRow("unknown") << code("Sketch");
    QTest::newRow("empty") << code(QString());
    QTest::newRow("two codes") << twoCodes;
    QTest::newRow("truncated") << truncated;
    QTest::newRow("length past the end") << huge;
    // Three bytes are fewer than the length field alone needs, so the read fails before any text.
    // The size is passed explicitly.
    QTest::newRow("garbage") << QByteArray("\x01\x02\x03", 3);
    QTest::newRow("no bytes") << QByteArray();
  }
  void refusedDropsChangeNothing() {
    QFETCH(QByteArray, payload);
    CanvasFixture f;
    // The result of the drop is not looked at. Refusal is judged by an empty layout and an empty
    // undo stack.
    f.drop(rawPayload(payload), QPointF(100, 100));
    QCOMPARE(f.layout()->getItemCount(), 0);
    QCOMPARE(f.stack->count(), 0);
  }

  void secondPageNumberIsRefused() {
    CanvasFixture f;
    // The same payload is accepted while the layout has no page number and refused once it has
    // one, so the answer depends on the layout's content and not on the code alone.
    QVERIFY(f.dragMoveAccepted(ItemView::makeMimeData("PG"), QPoint(50, 50)));
    QVERIFY(f.drop(ItemView::makeMimeData("PG"), QPointF(50, 50)));
    QVERIFY(!f.dragMoveAccepted(ItemView::makeMimeData("PG"), QPoint(80, 80)));
    QVERIFY(!f.dragMoveAccepted(rawPayload("junk"), QPoint(80, 80)));
    // The limit has to hold at the drop too, not just while dragging: both the layout and the
    // stack stay at one entry.
    f.drop(ItemView::makeMimeData("PG"), QPointF(80, 80));
    QCOMPARE(f.layout()->getItemCount(), 1);
    QCOMPARE(f.stack->count(), 1);
    // Other frames still drop any number of times.
    QVERIFY(f.drop(ItemView::makeMimeData("TT"), QPointF(80, 80)));
    // Both drops land on the same point. Overlap is no reason for refusal, and the total becomes 1
    // + 2 = 3.
    QVERIFY(f.drop(ItemView::makeMimeData("TT"), QPointF(80, 80)));
    QCOMPARE(f.layout()->getItemCount(), 3);
  }

  void snapping_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("expected");
    // With lines every 50, 58 is 8 past a line and snaps back to it, while 61 is 11 past and
    // stays. The snapping distance therefore lies between the two.
    QTest::newRow("near below") << 58 << false << 50;
    QTest::newRow("far above") << 61 << false << 61;
    // 99 is only 1 short of 100 but stays: closeness counts from the line on the side of zero,
    // never towards the next line out.
    QTest::newRow("just under the next line") << 99 << false << 99;
    QTest::newRow("negative near zero") << -7 << false << 0;
    QTest::newRow("negative far") << -30 << false << -30;
    QTest::newRow("forced") << 99 << true << 50;
    // Forcing drops the remainder towards zero. Rounding down would give -50 here instead of 0.
    QTest::newRow("forced negative") << -30 << true << 0;
  }
  void snapping() {
    QFETCH(int, value);
    QFETCH(bool, force);
    QFETCH(int, expected);
    CanvasFixture f;
    f.viewer->setGridSize(50);
    QPoint p(value, value);
    // The point is changed in place. Both coordinates start with the same value, so an axis left
    // unsnapped fails the comparison unless the row expects no change.
    f.viewer->snapPoint(p, force);
    QCOMPARE(p, QPoint(expected, expected));
  }

  void snappedSizesAreNeverZero() {
    CanvasFixture f;
    f.viewer->setGridSize(50);
    // 30 would round down to 0, which would leave a frame without extent, so one grid step is the
    // least size. 120 simply rounds down to 100.
    QCOMPARE(f.viewer->snapValue(30), 50);
    QCOMPARE(f.viewer->snapValue(120), 100);
    auto *text = f.add(new TextItem(), QPointF(112, 87), QSizeF(30, 130));
    f.viewer->snapItemPosAndSize(text);
    // The frame starts with its corner at (112 - 15, 87 - 65) = (97, 22), which goes down to (50,
    // 0) even though 97 is nearer to 100. Its width of 30 is raised to 50 and its height of 130
    // drops to 100.
    QCOMPARE(text->getRect(), QRectF(50, 0, 50, 100));
  }

  void zoomIsRefusedOutsideItsRange() {
    CanvasFixture f;
    // 2.4 x 1.1 = 2.64 is past the upper limit. The whole step is dropped and not cut to the
    // limit, so the scale stays exactly 2.4.
    f.viewer->setViewMatrix(QTransform::fromScale(2.4, 2.4));
    f.viewer->zoom(QPoint(100, 100), 1.1);
    QCOMPARE(f.viewer->getViewMatrix().m11(), 2.4);
    f.viewer->setViewMatrix(QTransform::fromScale(2.2, 2.2));
    // The page point under viewport pixel (100, 100), about 45.45 on each axis at scale 2.2. An
    // accepted zoom has to change the translation along with the scale to keep this point there.
    const QPointF before = f.viewer->getViewMatrix().inverted().map(QPointF(100, 100));
    f.viewer->zoom(QPoint(100, 100), 1.1);
    QVERIFY(qFuzzyCompare(f.viewer->getViewMatrix().m11(), 2.42));
    // The centre stays where it was on the page.
    const QPointF after = f.viewer->getViewMatrix().inverted().map(QPointF(100, 100));
    QVERIFY(std::abs(after.x() - before.x()) < 1e-9 && std::abs(after.y() - before.y()) < 1e-9);
    // 0.21 x 0.9 = 0.189 falls below the lower limit, so this step is refused as a whole too.
    f.viewer->setViewMatrix(QTransform::fromScale(0.21, 0.21));
    f.viewer->zoom(QPoint(0, 0), 0.9);
    QCOMPARE(f.viewer->getViewMatrix().m11(), 0.21);
  }

  void middleButtonPansWithoutTools() {
    CanvasFixture f;
    auto *text = f.add(new TextItem(), QPointF(200, 200));
    // The press lands on a frame, so it shows that the middle button neither selects the frame nor
    // starts a drag tool on it.
    f.press(QPointF(200, 200), Qt::NoModifier, Qt::MiddleButton);
    QVERIFY(!f.viewer->getDragTool());
    QVERIFY(f.selection()->isEmpty());
    // Built by hand because a move reports no button of its own: the held middle button appears
    // only in the set of pressed buttons.
    QMouseEvent moveEvent(QEvent::MouseMove, QPointF(230, 190), QPointF(230, 190), Qt::NoButton,
                          Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(f.viewer->viewport(), &moveEvent);
    // The move from (200, 200) to (230, 190) goes into the view matrix as (30, -10). The frame
    // keeps its page position, and a change of view is not an undo step.
    QCOMPARE(f.viewer->getViewMatrix(), QTransform::fromTranslate(30, -10));
    QCOMPARE(text->getCenter(), QPointF(200, 200));
    QCOMPARE(f.stack->count(), 0);
  }

  // Frame geometry after dragging one handle by the given steps (page units).
  void scaleByHandles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("handle");
    // Each step is an offset from the handle's starting point, not from the step before it.
    QTest::addColumn<QList<QPointF>>("steps");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QRectF>("expected");
    // A text frame 100 x 50 at (150, 175); a 4:3 sketch frame 200 x 150 at (100, 100).
    QTest::newRow("bottom-right corner")
        << "text" << 4 << QList<QPointF>{{20, 10}} << 0 << QRectF(150, 175, 120, 60);
    // The width grows to 240 and the height follows as 240 x 3/4 = 180. The bottom-right corner
    // (300, 250) stays fixed, so the top moves to 70 although the pointer did not move vertically.
    QTest::newRow("top-left of a sketch follows the camera")
        << "sketch" << 2 << QList<QPointF>{{-40, 0}} << 0 << QRectF(60, 70, 240, 180);
    // Here the top-right corner (300, 100) is the fixed one, so the added height goes downwards.
    QTest::newRow("bottom-left of a sketch")
        << "sketch" << 1 << QList<QPointF>{{-40, 0}} << 0 << QRectF(60, 100, 240, 180);
    // Alt keeps the centre at x = 200: moving one side by 10 moves the other by 10 as well, so the
    // width grows by 20.
    QTest::newRow("Alt on the right edge") << "text" << 7 << QList<QPointF>{{10, 0}}
                                           << int(Qt::AltModifier) << QRectF(140, 175, 120, 50);
    QTest::newRow("top edge") << "text" << 6 << QList<QPointF>{{0, -20}} << 0
                              << QRectF(150, 155, 100, 70);
    // The first step leaves a width of 40. The second would put the left side at 270, past the
    // right side at 250, so it is refused and the result of the first step remains.
    QTest::newRow("left edge past the right edge")
        << "text" << 5 << QList<QPointF>{{60, 0}, {120, 0}} << 0 << QRectF(210, 175, 40, 50);
    // The only step would make the width 100 - 120 = -20, so the frame keeps its starting
    // rectangle.
    QTest::newRow("corner past the opposite corner")
        << "text" << 4 << QList<QPointF>{{-120, 0}} << 0 << QRectF(150, 175, 100, 50);
    // Shift on a corner: the height changes with the width (an unscaled frame: by as much).
    const int shift = int(Qt::ShiftModifier), altShift = int(Qt::AltModifier | Qt::ShiftModifier);
    // The width change of 20 also sets the height, 50 + 20 = 70. The pointer's own vertical move
    // of 5 is ignored.
    QTest::newRow("Shift on the bottom-right corner")
        << "text" << 4 << QList<QPointF>{{20, 5}} << shift << QRectF(150, 175, 120, 70);
    // Moving left by 20 widens the frame, so the height grows by 20 too. The fixed bottom-right
    // corner (250, 225) puts the new top at 155.
    QTest::newRow("Shift on the top-left corner")
        << "text" << 2 << QList<QPointF>{{-20, 3}} << shift << QRectF(130, 155, 120, 70);
    QTest::newRow("Shift on the bottom-left corner")
        << "text" << 1 << QList<QPointF>{{-20, 0}} << shift << QRectF(130, 175, 120, 70);
    QTest::newRow("Shift on an edge changes one side")
        << "text" << 7 << QList<QPointF>{{10, 4}} << shift << QRectF(150, 175, 110, 50);
    // Alt and Shift: both sides grow by twice the move, about the centre, from any handle.
    QTest::newRow("Alt+Shift on the right edge")
        << "text" << 7 << QList<QPointF>{{10, 0}} << altShift << QRectF(140, 165, 120, 70);
    // On a horizontal edge the vertical move drives both sizes: 10 upwards adds 20 to the height
    // and 20 to the width.
    QTest::newRow("Alt+Shift on the top edge")
        << "text" << 6 << QList<QPointF>{{0, -10}} << altShift << QRectF(140, 165, 120, 70);
    QTest::newRow("Alt+Shift on the bottom-right corner")
        << "text" << 4 << QList<QPointF>{{10, 0}} << altShift << QRectF(140, 165, 120, 70);
    // The move takes 60 off both sides. The width would still be 40 but the height would be -10,
    // and one impossible side refuses the whole step.
    QTest::newRow("Alt+Shift shrinking to nothing is refused")
        << "text" << 7 << QList<QPointF>{{-30, 0}} << altShift << QRectF(150, 175, 100, 50);
  }
  void scaleByHandles() {
    QFETCH(QString, kind);
    QFETCH(int, handle);
    QFETCH(QList<QPointF>, steps);
    QFETCH(int, modifiers);
    QFETCH(QRectF, expected);
    CanvasFixture f;
    // The cast gives both branches of the conditional a common pointer type. The sketch gets no
    // size here: its 200 x 150 comes from its camera, and the centre (200, 175) puts its corner at
    // (100, 100).
    LayoutItem *item =
        kind == "text"
            ? static_cast<LayoutItem *>(f.add(new TextItem(), QPointF(200, 200), QSizeF(100, 50)))
            : f.add(new SketchItem(), QPointF(200, 175));
    const QRectF start = item->getRect();
    f.selection()->selectItem(0, f.layout(), true);
    f.viewer->grab(); // the side handles are where the frame was last drawn
    const QRectF r = item->getRect();
    // Handle numbers start at 1: corners 1 to 4 run from bottom-left through the top to
    // bottom-right, then 5 to 8 are the middles of the left, top, right and bottom sides. The
    // order must match the numbers in the rows.
    const QPointF handles[] = {r.bottomLeft(),
                               r.topLeft(),
                               r.topRight(),
                               r.bottomRight(),
                               {r.left(), r.center().y()},
                               {r.center().x(), r.top()},
                               {r.right(), r.center().y()},
                               {r.center().x(), r.bottom()}};
    const QPointF at = handles[handle - 1];
    QList<QPointF> path;
    for (const QPointF &s : steps)
      path << at + s;
    f.drag(at, path, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(item->getRect(), expected);
    // In the refused rows the gesture changes nothing, so there must be no entry that would undo
    // to the same rectangle.
    if (expected == start) {
      QCOMPARE(f.stack->count(), 0);
      return;
    }
    QCOMPARE(f.stack->count(), 1);
    QCOMPARE(f.stack->text(0), QString("Scale Frame"));
    f.stack->undo();
    QCOMPARE(item->getRect(), start);
    f.stack->redo();
    QCOMPARE(item->getRect(), expected);
  }

  void scaleGestureThatEndsWhereItStartedPushesNothing() {
    CanvasFixture f;
    auto *text = f.add(new TextItem(), QPointF(200, 200), QSizeF(100, 50));
    f.selection()->selectItem(0, f.layout(), true);
    // The handle really moves to (270, 240) before it returns, so whether to push depends on
    // comparing the start with the end, not on whether anything changed on the way.
    f.drag(QPointF(250, 225), {{270, 240}, {250, 225}});
    QCOMPARE(text->getRect(), QRectF(150, 175, 100, 50));
    QCOMPARE(f.stack->count(), 0);
  }

  void moveOfThreeFramesIsOneStep() {
    CanvasFixture f;
    QList<LayoutItem *> items;
    for (int i = 0; i < 3; ++i)
      items << f.add(new TextItem(), QPointF(100 + 150 * i, 100));
    f.press(QPointF(100, 100));
    f.release(QPointF(100, 100));
    f.press(QPointF(250, 100), Qt::ControlModifier);
    f.release(QPointF(250, 100), Qt::ControlModifier);
    f.press(QPointF(400, 100), Qt::ControlModifier);
    f.release(QPointF(400, 100), Qt::ControlModifier);
    QCOMPARE(f.selection()->getIndices(), (std::set<int>{0, 1, 2}));
    // Three presses and releases on frames, without movement, change only the selection and leave
    // no empty move steps behind.
    QCOMPARE(f.stack->count(), 0);
    // A press without Ctrl on a frame that is already selected must keep the other two selected.
    // The offset comes from the last point, (280 - 250, 90 - 100) = (30, -10), and the point in
    // between adds no second undo entry.
    f.drag(QPointF(250, 100), {{260, 95}, {280, 90}});
    for (int i = 0; i < 3; ++i)
      QCOMPARE(items[i]->getCenter(), QPointF(130 + 150 * i, 90));
    QCOMPARE(f.stack->count(), 1);
    QCOMPARE(f.stack->text(0), QString("Move Frame"));
    f.stack->undo();
    for (int i = 0; i < 3; ++i)
      QCOMPARE(items[i]->getCenter(), QPointF(100 + 150 * i, 100));
    f.stack->redo();
    QCOMPARE(items[2]->getCenter(), QPointF(430, 90));
  }

  void ctrlClickDeselectsAndStillMoves() {
    CanvasFixture f;
    auto *a = f.add(new TextItem(), QPointF(100, 100));
    auto *b = f.add(new TextItem(), QPointF(300, 100));
    f.selection()->selectItem(0, f.layout(), true);
    f.selection()->selectItem(1, f.layout(), true);
    // The Ctrl press takes the second frame out of the selection, and the drag then moves what is
    // still selected. So the first frame moves by 10 while the one under the pointer stays.
    f.drag(QPointF(300, 100), {{310, 100}}, Qt::ControlModifier);
    QCOMPARE(f.selection()->getIndices(), std::set<int>{0});
    QCOMPARE(a->getCenter(), QPointF(110, 100));
    QCOMPARE(b->getCenter(), QPointF(300, 100));
  }

  // Undo records keep their frame: undoing after the frame left the layout works on a live one.
  void undoAfterTheFrameLeftTheLayout() {
    CanvasFixture f;
    // No reference of our own: only the records keep the frame once the layout let it go.
    LayoutItem *text = f.add(new TextItem(), QPointF(200, 200), QSizeF(100, 50));
    f.drag(QPointF(200, 200), {{220, 200}});
    f.selection()->selectItem(0, f.layout(), true);
    f.viewer->grab();
    // The move left the frame at (170, 175), so its bottom-right corner is now at (270, 225). The
    // repaint before this puts the handles at the new place.
    f.drag(QPointF(270, 225), {{290, 235}});
    QCOMPARE(f.stack->count(), 2);
    // Another layout takes the canvas: the frames go with the old one.
    f.layout()->reset();
    f.viewer->setPrintLayout(new PrintLayout());
    // The first undo restores the size at (170, 175), the second the position at (150, 175). Both
    // act on a frame that the canvas's present layout does not contain.
    f.stack->undo();
    f.stack->undo();
    QCOMPARE(text->getRect(), QRectF(150, 175, 100, 50));
  }

  void cursorFollowsTheHandles_data() {
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("cursor");
    QTest::newRow("bottom-left") << QPointF(150, 225) << int(ToolCursor::Scale);
    // Diagonally opposite corners share a cursor, because they scale along the same diagonal.
    QTest::newRow("top-left") << QPointF(150, 175) << int(ToolCursor::ReverseScale);
    QTest::newRow("top-right") << QPointF(250, 175) << int(ToolCursor::Scale);
    QTest::newRow("bottom-right") << QPointF(250, 225) << int(ToolCursor::ReverseScale);
    QTest::newRow("left") << QPointF(150, 200) << int(ToolCursor::ScaleH);
    QTest::newRow("top") << QPointF(200, 175) << int(ToolCursor::ScaleV);
    QTest::newRow("right") << QPointF(250, 200) << int(ToolCursor::ScaleH);
    QTest::newRow("bottom") << QPointF(200, 225) << int(ToolCursor::ScaleV);
    // Well away from every handle, 40 from the left side and 20 from the top, so the frame's body
    // decides the cursor.
    QTest::newRow("inside") << QPointF(190, 195) << int(ToolCursor::Move);
    QTest::newRow("outside") << QPointF(400, 400) << int(ToolCursor::Select);
  }
  void cursorFollowsTheHandles() {
    QFETCH(QPointF, at);
    QFETCH(int, cursor);
    CanvasFixture f;
    f.add(new TextItem(), QPointF(200, 200), QSizeF(100, 50));
    f.selection()->selectItem(0, f.layout(), true);
    f.viewer->grab();
    // Hovers with no button pressed. The repaint just before matters, because the side handles are
    // found where the frame was last drawn.
    f.move(at, Qt::NoModifier, Qt::NoButton);
    QCOMPARE(f.viewer->getCursorId(), cursor);
  }
  // The canvas as the user sees it at zoom 1 and 2: paper, printable area, frames and the
  // selected frame's handles at the page points the view matrix maps them to.
  void canvasPictures_data() {
    QTest::addColumn<double>("zoom");
    QTest::newRow("zoom 1") << 1.0;
    QTest::newRow("zoom 2") << 2.0;
  }
  void canvasPictures() {
    QFETCH(double, zoom);
    CanvasFixture f;
    // At zoom 2 this size shows at most 300 x 250 page units, and the points probed below stay
    // inside that.
    f.viewer->resize(600, 500);
    // Covers (70, 60) to (230, 140). The sketch's top edge is at y = 145, so a probe there
    // reaching one pixel each way misses this frame's green outline.
    f.add(new TextItem(), QPointF(150, 100), QSizeF(160, 80));
    f.add(new SketchItem(), QPointF(200, 220));
    f.selection()->selectItem(0, f.layout(), true);
    f.viewer->setViewMatrix(QTransform::fromScale(zoom, zoom));
    const QImage picture = f.viewer->viewport()->grab().toImage();
    // Whether a pixel within one of the page point (lines are antialiased) passes the test.
    auto around = [&](double x, double y, auto test) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (test(QColor(picture.pixel(int(x * zoom) + dx, int(y * zoom) + dy)))) return true;
      return false;
    };
    auto at = [&](double x, double y) {
      return QColor(picture.pixel(int(x * zoom), int(y * zoom)));
    };
    // Adds up the differences of the three channels, which can reach 765, so slight shading still
    // counts as the same colour.
    auto near = [](const QColor &a, const QColor &b) {
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                 std::abs(a.blue() - b.blue()) <
             60;
    };
    auto green = [](const QColor &c) {
      // Green has to lead both other channels by more than 60, which rules out white, black and
      // greys.
      return c.green() > c.red() + 60 && c.green() > c.blue() + 60;
    };
    auto black = [](const QColor &c) { return qGray(c.rgb()) < 160; };
    const QSizeF paper = f.layout()->m_paperSize;
    QVERIFY(paper.width() > 500 && paper.height() > 700);
    // This point lies on the paper but outside both frames.
    QVERIFY(near(at(30, 30), Qt::white));
    // The selected frame's outline in green, its inside white; the sketch frame (200 x 150 at
    // a 4:3 camera) outlined in black.
    QVERIFY(around(100, 60, green));
    QVERIFY(near(at(150, 90), Qt::white));
    QVERIFY(!around(200, 145, green) && around(200, 145, black));
    QVERIFY(near(at(250, 230), Qt::white));
    // The same page drawn at zoom 2 and brought back to half size matches zoom 1 closely.
    if (zoom == 2) {
      // Goes back to the identity view in the same widget, so the two pictures differ only in
      // zoom.
      f.viewer->setViewMatrix(QTransform());
      const QImage one =
          f.viewer->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QImage half =
          picture.scaled(picture.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_RGB32);
      double total = 0;
      int n = 0;
      // The halved picture is the smaller one, at most 300 x 250, and half of each side is
      // compared: about 150 x 125 pixels, which include the text frame's top-left corner.
      for (int y = 0; y < std::min(one.height(), half.height()) / 2; ++y)
        for (int x = 0; x < std::min(one.width(), half.width()) / 2; ++x, ++n)
          total += std::abs(qGray(one.pixel(x, y)) - qGray(half.pixel(x, y)));
      // The limit is a mean grey difference below 6 of 255. Smooth scaling blurs thin lines, so
      // the pixels cannot be expected to be equal.
      QVERIFY2(total / n < 6, qPrintable(QString::number(total / n)));
    }
  }
};

PLOTVANE_TEST_MAIN(TestPageViewer)
#include "test_pageviewer.moc"
