/*
 * Checks how the selection of frames in a page layout works together with the undo history and the
 * clipboard. A test builds a CanvasFixture, which brings the layout, its viewer, a selection and
 * an undo stack, then runs selection commands and compares the layout's frames, the selected
 * indices and the steps on the stack. Frames put in with the fixture's add leave no step behind,
 * so the step counts speak of the commands under test. The clipboard belongs to the whole process
 * and is emptied before each test. undoGivesBackTheFrames and framesFollowAStep also open a layout
 * window on the fixture's stack and close it before they compare.
 */
#include "testmain.h"

#include "pageviewerfixture.h"
#include "steprecords.h"

#include "app/clipboard.h"
#include "app/editingwindowhandle.h"
#include "app/tapp.h"
#include "app/selectionhandle.h"
#include "commands/undo.h"
#include "layout/layoutitemundo.h"

// The frames' selection on the canvas: cut, copy, paste and delete with their undo steps, and
// indices that an undo left without a frame.
class TestLayoutItemSelection : public QObject {
  Q_OBJECT

  // Five text frames in a row, 100 units apart.
  static QList<LayoutItem *> fiveFrames(CanvasFixture &f) {
    // The list keeps the frames in layout order, so items[i] is the frame at index i until a test
    // changes the layout.
    QList<LayoutItem *> items;
    // The centers lie at x = 100, 220, 340, 460 and 580, all at y = 100.
    for (int i = 0; i < 5; ++i)
      items << f.add(new TextItem(), QPointF(100 + 120 * i, 100));
    return items;
  }

private Q_SLOTS:
  // Qt Test runs init before each test function and each data row. Without it a copy left by one
  // test would still be there for the next, and the tests that expect an empty clipboard would
  // fail.
  void init() { Clipboard::instance()->setData(nullptr, std::string(), false); }

  // Deletes two frames that are not neighbors, so the undo has to put each back at its own index
  // (1 and 3) and not just append them. Both go in one step.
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
  // A paste lands one step right and down of the copied frame, and moves on by another step while
  // a frame already sits there. From (200, 200) the two pastes land at (210, 210) and (220, 220),
  // or with the grid of 25 at (225, 225) and (250, 250).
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
    // Compares pointers: the paste has to make a frame of its own, not put the copied one in
    // again.
    QVERIFY(f.layout()->getItem(2) != text);
    // The last pasted frame is selected; each paste is one step.
    QCOMPARE(f.selection()->getIndices(), std::set<int>{2});
    QCOMPARE(f.stack->count(), 3);
    QCOMPARE(f.stack->text(2), QString("Paste Frame"));
    // The two undos take back the pastes only. The copy step stays at the bottom of the stack, and
    // the first frame was never a step.
    f.stack->undo();
    f.stack->undo();
    QCOMPARE(f.layout()->getItemCount(), 1);
  }

  // Copy puts a step on the stack although the layout stays as it was. Undoing that step must not
  // touch the clipboard, so the data pointer is compared before and after.
  void copyThenUndoChangesNothing() {
    CanvasFixture f;
    fiveFrames(f);
    f.selection()->selectItem(2, f.layout(), true);
    f.selection()->doCopy();
    ClipboardData *data = Clipboard::instance()->getData();
    // The cast gives null for any other kind of clipboard data, and for an empty clipboard too.
    QVERIFY(dynamic_cast<LayoutItemGroupData *>(data));
    QCOMPARE(f.stack->text(0), QString("Copy Frame"));
    f.stack->undo();
    QCOMPARE(Clipboard::instance()->getData(), data);
    QCOMPARE(f.layout()->getItemCount(), 5);
  }

  // A cut both copies and deletes, yet one undo has to bring back the frames at both ends of the
  // layout.
  void cutIsOneStep() {
    CanvasFixture f;
    const QList<LayoutItem *> items = fiveFrames(f);
    f.selection()->selectItem(0, f.layout(), true);
    f.selection()->selectItem(4, f.layout(), true);
    // The cut below goes through the application's selection handle and not straight to this
    // selection, so this one has to be the current selection first.
    f.selection()->makeCurrent();
    TApp::instance()->getSelectionHandle()->doCut();
    QCOMPARE(f.layout()->getItemCount(), 3);
    QCOMPARE(f.stack->count(), 1);
    f.stack->undo();
    QCOMPARE(f.layout()->m_items, items);
    // The copies stayed on the clipboard.
    f.selection()->doPaste();
    // Five frames after the undo and two pasted ones make 7.
    QCOMPARE(f.layout()->getItemCount(), 7);
  }

  // The frame at index 1 is recorded before the one at index 0. Taking out the highest index first
  // keeps the lower indices valid for the frames still to go.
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
    // Unlike the fixture's add, a drop is a step on the stack. The dropped frame is the sixth, at
    // index 5, and the next undo takes away just that one.
    QVERIFY(f.drop(ItemView::makeMimeData("Text"), QPointF(100, 400)));
    f.selection()->selectItem(5, f.layout(), true);
    f.selection()->selectItem(1, f.layout(), true);
    f.stack->undo();
    QCOMPARE(f.selection()->getIndices(), std::set<int>{1});
    // Second round: now the frame that vanishes is the only one selected, so the selection has to
    // end up empty and not merely shorter.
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
    // init emptied the clipboard, so any data here would come from the copy or cut above.
    QVERIFY(!Clipboard::instance()->getData());
  }

  // Frames F0 to F4 in the layout window with its own history; frames selected, then the
  // actions in order ("select 1 3" clicks frames by index, as the canvas does). The selection holds
  // the frames themselves: the Undo of a step gives back the frames it found selected and its
  // Redo those it left, and Delete acts on those.
  void undoGivesBackTheFrames_data() {
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("selected"); // by name, at the end
    QTest::addColumn<QString>("frames");   // what the layout holds at the end
    // Once F0 is deleted, index 0 is F1, so the second select picks F1. The undo has to select F0
    // again, not keep F1 or whatever stands at index 0 by number.
    QTest::newRow("delete, another selected, undo") << "select 0, delete, select 0, undo"
                                                    << "F0"
                                                    << "F0 F1 F2 F3 F4";
    // The last delete takes F0 alone. F1, selected just before the undo, stays in the layout.
    QTest::newRow("and delete again") << "select 0, delete, select 0, undo, delete"
                                      << ""
                                      << "F1 F2 F3 F4";
    QTest::newRow("undo, redo") << "select 1 3, delete, undo, redo"
                                << ""
                                << "F0 F2 F4";
    QTest::newRow("paste, undo") << "select 2, copy, paste, undo"
                                 << "F2"
                                 << "F0 F1 F2 F3 F4";
    QTest::newRow("paste, undo, redo") << "select 2, copy, paste, undo, redo"
                                       << "copy"
                                       << "F0 F1 F2 F3 F4 copy";
    // The paste found F4 selected, so its undo gives back F4, although F1 was selected in between.
    QTest::newRow("another selected after a paste, undo") << "select 4, copy, paste, select 1, undo"
                                                          << "F4"
                                                          << "F0 F1 F2 F3 F4";
  }
  void undoGivesBackTheFrames() {
    QFETCH(QString, actions);
    QFETCH(QString, selected);
    QFETCH(QString, frames);
    CanvasFixture f;
    QHash<const LayoutItem *, QString> names;
    // Since C++17 the right side of an assignment is evaluated first, so names.size() is read
    // before names[item] adds the key. The first frame is therefore F0 and not F1.
    for (LayoutItem *item : fiveFrames(f))
      names[item] = QString("F%1").arg(names.size());
    EditingWindowHandle *windows = TApp::instance()->getEditingWindowHandle();
    windows->openWindow(EditingWindowHandle::LayoutEditingWindow, f.viewer.get(), f.stack.get());
    LayoutItemSelection *selection = f.selection();
    for (const QString &action : actions.split(", ")) {
      // "select 1 3" splits into three words. Taking the verb off the front leaves just the
      // indices.
      QStringList words = action.split(' ');
      const QString verb = words.takeFirst();
      if (verb == "select") {
        selection->makeCurrent();
        selection->selectNone(false);
        for (const QString &index : words)
          selection->selectItem(index.toInt(), f.layout(), true);
      }
      if (verb == "delete") selection->doDelete();
      if (verb == "copy") selection->doCopy();
      if (verb == "paste") selection->doPaste();
      if (verb == "undo") f.stack->undo();
      if (verb == "redo") f.stack->redo();
    }
    // Frames are looked up by address, so one that was not among the first five, which here means
    // a pasted one, is called "copy".
    const auto nameOf = [&names](const LayoutItem *item) {
      return names.value(item, QStringLiteral("copy"));
    };
    QStringList got, all;
    for (int i = 0; i < f.layout()->getItemCount(); ++i) {
      all << nameOf(f.layout()->getItem(i));
      if (selection->isItemSelected(i)) got << nameOf(f.layout()->getItem(i));
    }
    // The window is closed before the comparisons because a failing QCOMPARE returns at once. The
    // application's handle would then keep a window whose viewer and stack go away with the
    // fixture.
    windows->closeWindow(f.viewer.get());
    QCOMPARE(got.join(' '), selected);
    QCOMPARE(all.join(' '), frames);
  }

  // F1 and F3 selected, then one step of records that take frames out ("out 1") and put them
  // in ("in 1 4": F1 at index 4). A frame out only for a moment inside the step stays selected;
  // one the step leaves out is let go of once the step is done, and its Undo gives it back.
  void framesFollowAStep_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("selected"); // by name, in layout order, after the step
    QTest::newRow("out and back") << "out 1, in 1 1"
                                  << "F1 F3";
    // Taking F1 out leaves F0 F2 F3 F4, and putting it in at index 4 gives F0 F2 F3 F4 F1. In
    // layout order the selected ones are then F3 F1.
    QTest::newRow("out and back further on") << "out 1, in 1 4"
                                             << "F3 F1";
    QTest::newRow("out") << "out 1"
                         << "F3";
  }
  void framesFollowAStep() {
    QFETCH(QString, records);
    QFETCH(QString, selected);
    CanvasFixture f;
    const QList<LayoutItem *> items = fiveFrames(f);
    EditingWindowHandle *windows = TApp::instance()->getEditingWindowHandle();
    windows->openWindow(EditingWindowHandle::LayoutEditingWindow, f.viewer.get(), f.stack.get());
    LayoutItemSelection *selection = f.selection();
    selection->makeCurrent();
    selection->selectItem(1, f.layout(), true);
    selection->selectItem(3, f.layout(), true);
    {
      // The guard's scope is the step: the records pushed inside become one entry, closed at the
      // brace. The selection is read only after that, since it lets go of missing frames when the
      // step is done.
      Undo::MacroGuard step("Step");
      for (const QString &record : records.split(", ")) {
        const QStringList words = record.split(' ');
        const bool in = words[0] == "in";
        LayoutItem *item = items[words[1].toInt()];
        // The number after "out" names a frame by its first position. Its present index is asked
        // from the layout, because earlier records of the step may have moved it.
        const int index = in ? words[2].toInt() : f.layout()->getItemIndex(item);
        Undo::push(new LayoutItemInsertUndo(item, index, f.layout(), in));
      }
    }
    // Names come from the frame's place in items, not from its present index, so F1 is still
    // called F1 after it has moved to the end.
    const auto selectedNames = [&] {
      QStringList out;
      for (int i = 0; i < f.layout()->getItemCount(); ++i)
        if (selection->isItemSelected(i))
          out << QString("F%1").arg(items.indexOf(f.layout()->getItem(i)));
      return out.join(' ');
    };
    const QString afterStep = selectedNames();
    // Asks by frame and not by index, which also tells whether the selection still holds F1 when
    // the layout no longer does.
    const bool stillHeld = selection->isSelected(items[1]);
    f.stack->undo();
    const QString afterUndo = selectedNames();
    f.stack->redo();
    const QString afterRedo = selectedNames();
    windows->closeWindow(f.viewer.get());
    QCOMPARE(afterStep, selected);
    QCOMPARE(stillHeld, selected.contains("F1"));
    // The undo gives the same answer for each row: F1 is back at index 1 and selected, also where
    // the step had moved it or left it out.
    QCOMPARE(afterUndo, QString("F1 F3"));
    QCOMPARE(afterRedo, selected);
  }

  // The paste belongs here too: with nothing on the clipboard it must not leave an empty step on
  // the stack.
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

  // The redo runs after the clipboard has been emptied, so the paste step has to keep its frame
  // itself and cannot fetch it from the clipboard again.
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
    // The copied frame is centered at (100, 100), and without the grid a paste moves it by 10
    // units each way.
    QCOMPARE(f.layout()->getItem(5)->getCenter(), QPointF(110, 110));
  }
};

PLOTVANE_TEST_MAIN(TestLayoutItemSelection)
#include "test_layoutitemselection.moc"
