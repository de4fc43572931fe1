/*
 * Checks the tool cursors against the picture resources: a table drives one run per id, comparing
 * hot spot and pixels on a widget, and a second test follows pixmap cache keys to see what the
 * cursor manager shares and keeps.
 */
#include "testmain.h"

#include "tools/cursors.h"

#include <QWidget>

class TestCursors : public QObject {
  Q_OBJECT

private slots:
  void eachIdHasItsPictureAndHotSpot_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QPoint>("hotSpot");
    // The name is both the row label and the resource's base name: id 10 must show
    // :Resources/picker.png with its hot spot at (8, 23).
    const struct {
      int id;
      const char *name;
      QPoint hot;
    } table[] = {
        {0, "brush", {16, 16}},
        {1, "eraser", {7, 21}},
        {2, "move", {15, 15}},
        {3, "pan", {18, 19}},
        {4, "rot", {15, 15}},
        {5, "scale", {15, 15}},
        {6, "rscale", {15, 15}},
        {7, "scale_v", {15, 15}},
        {8, "scale_h", {15, 15}},
        {9, "type_in", {16, 19}},
        {10, "picker", {8, 23}},
        {11, "zoom", {14, 14}},
        {12, "select", {11, 6}},
        {13, "select_multi", {11, 6}},
        {14, "trim_left", {13, 15}},
        {15, "trim_right", {13, 15}},
        {16, "nodraw_lock", {16, 16}},
        {17, "nodraw_visibility", {16, 16}},
        {18, "selection_distort", {11, 6}},
    };
    for (const auto &row : table)
      QTest::newRow(row.name) << row.id << QString::fromLatin1(row.name) << row.hot;
  }
  void eachIdHasItsPictureAndHotSpot() {
    QFETCH(int, id);
    QFETCH(QString, picture);
    QFETCH(QPoint, hotSpot);
    QWidget w;
    setToolCursor(&w, id);
    const QImage expected(":Resources/" + picture + ".png");
    // Without this, a missing resource could compare equal to a cursor that has no pixmap.
    QVERIFY(!expected.isNull());
    QCOMPARE(w.cursor().hotSpot(), hotSpot);
    // A pixmap may hold another pixel format than the file, which would count as a difference, so
    // both sides are converted first.
    QCOMPARE(w.cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }

  // Ids without a picture share the fallback, loaded once; each id is loaded once.
  void unknownIdsShareTheFallback() {
    CursorManager *m = CursorManager::instance();
    // This reference is read after the next lookup, so it has to survive that one.
    CursorData &a = m->getCursorData(19);
    CursorData &b = m->getCursorData(-1);
    QCOMPARE(QPoint(a.x, a.y), QPoint(0, 0));
    QCOMPARE(QPoint(b.x, b.y), QPoint(0, 0));
    // Equal keys mean shared pixmap data; a second load of the same picture would get its own key.
    QCOMPARE(a.pixmap.cacheKey(), b.pixmap.cacheKey());
    QCOMPARE(getCursor(-1).shape(), Qt::BlankCursor); // no hook picture beside the tests
    const qint64 key = m->getCursorData(10).pixmap.cacheKey();
    QCOMPARE(m->getCursorData(10).pixmap.cacheKey(), key);
  }
};

PLOTVANE_TEST_MAIN(TestCursors)
#include "test_cursors.moc"
