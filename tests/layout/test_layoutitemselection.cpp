#include "testmain.h"

#include "pageviewerfixture.h"
#include "steprecords.h"

#include "app/clipboard.h"
#include "app/selectionhandle.h"

// The frames' selection on the canvas: cut, copy, paste and delete with their undo steps, and
// indices that an undo left without a frame.
class TestLayoutItemSelection : public QObject {
  Q_OBJECT

  // Five text frames in a row, 100 units apart.
  static QList<LayoutItem *> fiveFrames(CanvasFixture &f) {
    QList<LayoutItem *> items;
    for (int i = 0; i < 5; ++i)
      items << f.add(new TextItem(), QPointF(100 + 120 * i, 100));
    return items;
  }

private Q_SLOTS:
  void init() { Clipboard::instance()->setData(nullptr, std::string(), false); }

  void deleteAndUndoRestoreIndices() {
    CanvasFixture f;
    const QList<LayoutItem *> items = fiveFrames(f);
    f.selection()->selectItem(1, f.layout(), true);
    f.selection()->selectItem(3, f.layout(), true);
    f.selection()->doDelete();
    QCOMPARE(f.layout()->m_items, (QList<LayoutItem *>{items[0], items[2], items[4]}));
    QVERIFY(f.selection()->isEmpty());
    QCOMPARE(f.stack->count(), 1);
    QCOMPARE(f.stack->text(0), QString("Delete Frame"));
    f.stack->undo();
    QCOMPARE(f.layout()->m_items, items);
    f.stack->redo();
    QCOMPARE(f.layout()->getItemCount(), 3);
  }

  void pasteOffsetsUntilFree_data() {
    QTest::addColumn<bool>("snap");
    QTest::addColumn<double>("step");
    QTest::newRow("ten units") << false << 10.0;
    QTest::newRow("grid step") << true << 25.0;
  }
  void pasteOffsetsUntilFree() {
    QFETCH(bool, snap);
    QFETCH(double, step);
    CanvasFixture f;
    f.viewer->setGridSize(25);
    f.viewer->setSnapToGrid(snap);
    auto *text = f.add(new TextItem(), QPointF(200, 200));
    text->setText("<b>hello</b>");
    f.selection()->selectItem(0, f.layout(), true);
    f.selection()->doCopy();
    f.selection()->doPaste();
    f.selection()->doPaste();
    QCOMPARE(f.layout()->getItemCount(), 3);
    QCOMPARE(f.layout()->getItem(1)->getCenter(), QPointF(200 + step, 200 + step));
    QCOMPARE(f.layout()->getItem(2)->getCenter(), QPointF(200 + 2 * step, 200 + 2 * step));
    QVERIFY(f.layout()->getItem(2)->getText().contains("hello"));
    QVERIFY(f.layout()->getItem(2) != text);
    // The last pasted frame is selected; each paste is one step.
    QCOMPARE(f.selection()->getIndices(), std::set<int>{2});
    QCOMPARE(f.stack->count(), 3);
    QCOMPARE(f.stack->text(2), QString("Paste Frame"));
    f.stack->undo();
    f.stack->undo();
    QCOMPARE(f.layout()->getItemCount(), 1);
  }

  void copyThenUndoChangesNothing() {
    CanvasFixture f;
    fiveFrames(f);
    f.selection()->selectItem(2, f.layout(), true);
    f.selection()->doCopy();
    ClipboardData *data = Clipboard::instance()->getData();
    QVERIFY(dynamic_cast<LayoutItemGroupData *>(data));
    QCOMPARE(f.stack->text(0), QString("Copy Frame"));
    f.stack->undo();
    QCOMPARE(Clipboard::instance()->getData(), data);
    QCOMPARE(f.layout()->getItemCount(), 5);
  }

  void cutIsOneStep() {
    CanvasFixture f;
    const QList<LayoutItem *> items = fiveFrames(f);
    f.selection()->selectItem(0, f.layout(), true);
    f.selection()->selectItem(4, f.layout(), true);
    f.selection()->makeCurrent();
    TApp::instance()->getSelectionHandle()->doCut();
    QCOMPARE(f.layout()->getItemCount(), 3);
    QCOMPARE(f.stack->count(), 1);
    f.stack->undo();
    QCOMPARE(f.layout()->m_items, items);
    // The copies stayed on the clipboard.
    f.selection()->doPaste();
    QCOMPARE(f.layout()->getItemCount(), 7);
  }

  void recordTextsNameTheKind() {
    CanvasFixture f;
    f.add(new SketchItem(), QPointF(100, 100));
    auto *note = f.add(new NoteItem(), QPointF(400, 100));
    note->setNoteNumber(2);
    f.selection()->selectItem(0, f.layout(), true);
    f.selection()->selectItem(1, f.layout(), true);
    f.selection()->doDelete();
    QCOMPARE(recordTexts(f.stack->command(0)),
             QStringList({"Delete Note Frame", "Delete Sketch Frame"}));
  }

  // An undo took the selected frame away: the selection forgets it, so Delete and Copy do not
  // reach past the layout's end.
  void staleIndicesAreDropped() {
    CanvasFixture f;
    fiveFrames(f);
    QVERIFY(f.drop(ItemView::makeMimeData("Text"), QPointF(100, 400)));
    f.selection()->selectItem(5, f.layout(), true);
    f.selection()->selectItem(1, f.layout(), true);
    f.stack->undo();
    QCOMPARE(f.selection()->getIndices(), std::set<int>{1});
    f.selection()->selectNone(false);
    f.stack->redo();
    f.selection()->selectItem(5, f.layout(), true);
    f.stack->undo();
    QVERIFY(f.selection()->isEmpty());
    const int steps = f.stack->count();
    f.selection()->doDelete();
    f.selection()->doCopy();
    f.selection()->doCut();
    QCOMPARE(f.stack->count(), steps);
    QCOMPARE(f.layout()->getItemCount(), 5);
    QVERIFY(!Clipboard::instance()->getData());
  }

  void commandsWithoutSelectionPushNothing() {
    CanvasFixture f;
    fiveFrames(f);
    f.selection()->doDelete();
    f.selection()->doCopy();
    f.selection()->doCut();
    f.selection()->doPaste();
    QCOMPARE(f.stack->count(), 0);
    QCOMPARE(f.layout()->getItemCount(), 5);
  }

  void pastedFramesOutliveTheClipboard() {
    CanvasFixture f;
    fiveFrames(f);
    f.selection()->selectItem(0, f.layout(), true);
    f.selection()->doCopy();
    f.selection()->doPaste();
    Clipboard::instance()->setData(nullptr, std::string(), false);
    f.stack->undo();
    f.stack->redo();
    QCOMPARE(f.layout()->getItemCount(), 6);
    QCOMPARE(f.layout()->getItem(5)->getCenter(), QPointF(110, 110));
  }
};

PLOTVANE_TEST_MAIN(TestLayoutItemSelection)
#include "test_layoutitemselection.moc"
