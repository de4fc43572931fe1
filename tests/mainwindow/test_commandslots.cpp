/*
 * Drives a real MainWindow over a five-panel storyboard, calling its slots by name and reading the
 * result from the undo stack, the storyboard and the selections. Qt Test runs init and cleanup
 * around each data row, so a row starts with a new window, a new storyboard and an empty undo
 * stack. A test sets the current panel first, then the selection, then invokes the slot, because a
 * layer selection takes its sketch from the current panel. Tool, panel and selection handles are
 * reached through the TApp singleton, while the undo stack belongs to the window.
 */
#include "testmain.h"

#include "windowfixture.h"

#include "../app/settingsfixture.h"

#include "app/selectionhandle.h"
#include "app/toolhandle.h"
#include "commands/layercmd.h"
#include "commands/layerselection.h"
#include "commands/panelselection.h"
#include "mainwindow/captioneditor.h"
#include "mainwindow/captionlist.h"
#include "frames/mainview.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelnavigation.h"
#include "mainwindow/panelview.h"
#include "mainwindow/verticalviewframe.h"
#include "model/camera.h"
#include "model/caption.h"
#include "model/sketch.h"
#include "model/transition.h"
#include "app/tool.h"

#include <QStackedWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QUndoStack>

// The main window's editing slots: what each asks for before it acts, what it pushes, and the
// navigation steps through the shown frame.
class TestCommandSlots : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;
  // Set by openDocument and dropped in cleanup, so no pointer to the previous row's storyboard is
  // carried into the next.
  Larkmere::StoryBoard *m_sb = nullptr;

  TApp *app() { return TApp::instance(); }
  QUndoStack *stack() { return m_w->getUndoStack(); }
  // The index runs across scenes: in the test storyboard 0 to 2 lie in the first scene, 3 and 4 in
  // the second.
  Larkmere::Panel *panel(int i) { return m_sb->getPanel(i); }
  // Reads the last command on the stack by count, not by undo position, so it still names a step
  // that has just been undone. An empty stack gives an empty string.
  QString lastUndoText() {
    return stack()->count() ? stack()->text(stack()->count() - 1) : QString();
  }

  // Two scenes, of three and two panels; panel 1 holds a second layer and a camera with both
  // boxes. Nothing current, nothing selected, an empty undo stack.
  void openDocument() {
    m_sb = fixture::openStoryBoard(m_w.get(), {{24, 36, 12}, {12, 12}});
    PanelCmd::addLayer(panel(1), QStringLiteral("Layer"), QPixmap());
    // Set directly on the camera, not through a command, so that the camera rows of the guard
    // table find an end box to work on.
    panel(1)->getSketch()->getCamera()->hasEnd = true;
    // Clearing comes after the setup edits: the tests compare absolute stack counts such as 0 and
    // 1, which a step left from here would upset.
    stack()->clear();
    app()->getLayerSelection()->selectNone(false);
  }

  // "panels:1,2" selects those panels, "layers:0,1" those layers of the current panel.
  void select(const QString &selection) {
    // An empty text leaves the selection as it is; it does not clear it.
    if (selection.isEmpty()) return;
    // The part before the colon picks the branch and the rest is the index list: "panels:1,2"
    // gives "panels" and "1,2". Any kind other than "panels" is taken as layers.
    const QString kind = selection.section(':', 0, 0);
    if (kind == "panels") {
      fixture::selectPanels(selection.section(':', 1));
    } else {
      LayerSelection *s = app()->getLayerSelection();
      app()->getSelectionHandle()->setSelection(s);
      // Without a current panel the layer selection becomes the current one but gets no sketch and
      // no layers from here. Callers therefore set the panel before calling select.
      if (Larkmere::Panel *p = app()->getPanelHandle()->getPanel()) {
        // The set puts the indices in order and drops duplicates before they are handed over as a
        // range.
        const std::set<int> indices = fixture::indexSet(selection.section(':', 1));
        s->setSketch(p->getSketch());
        s->selectAt({indices.begin(), indices.end()}, true);
      }
    }
  }

  // Calling by name fails at run time when no slot matches, and the message then shows the name.
  // The window lives in the test's thread, so the slot has finished when this returns. A failure
  // here leaves only this helper; the calling test goes on.
  void invoke(const QByteArray &slot) {
    QVERIFY2(QMetaObject::invokeMethod(m_w.get(), slot.constData()), slot.constData());
  }

private Q_SLOTS:
  void init() {
    // Settings are emptied before the window is built, so its constructor cannot pick up what an
    // earlier row stored.
    m_settings.clear();
    m_w = std::make_unique<MainWindow>();
    openDocument();
  }
  void cleanup() {
    fixture::closeWindow(m_w);
    m_sb = nullptr;
  }

  // Each slot with and without what it needs: the current panel (-1 for none), the selection,
  // the current tool; the undo step it leaves, none for an empty text.
  void guardTable_data() {
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("undo");
    // Field order must match the initialisers below, and the loop after the table streams the
    // values in the order of the columns declared above.
    struct Row {
      const char *name, *slot;
      int current;
      const char *selection, *tool, *undo;
    };
    // Rows mostly come in pairs, one lacking what the slot needs and one having it. Some show
    // which input counts: "join" works with no current panel because it goes by the selection,
    // here panels 2 and 3 from different scenes, while "dissolve, first panel current" leaves no
    // step although panel 2 is selected, since panel 0 has none before it.
    const Row rows[] = {
        {"add panel, no panel", "onAddPanelClicked", -1, "", "Pencil", ""},
        {"add panel", "onAddPanelClicked", 1, "", "Pencil", "Add Panel"},
        {"new scene, no panel: appended", "onNewSceneClicked", -1, "", "Pencil", "Add Scene"},
        {"new scene", "onNewSceneClicked", 1, "", "Pencil", "Add Scene"},
        {"merge panels, one selected", "onMergePanels", 1, "panels:1", "Pencil", ""},
        {"merge panels, no panel", "onMergePanels", -1, "panels:1,2", "Pencil", ""},
        {"merge panels", "onMergePanels", 1, "panels:1,2", "Pencil", "Merge Panels"},
        {"merge panels, layers selected", "onMergePanels", 1, "layers:0,1", "Pencil", ""},
        {"join, nothing selected", "onJoinPanelClicked", 1, "", "Pencil", ""},
        {"join", "onJoinPanelClicked", -1, "panels:2,3", "Pencil", "Join Panels"},
        {"separate, nothing selected", "onSeparatePanelClicked", 1, "", "Pencil", ""},
        {"separate", "onSeparatePanelClicked", -1, "panels:1", "Pencil", "Separate Panels"},
        {"clear layer, no panel", "onClearLayer", -1, "", "Pencil", ""},
        {"clear layer", "onClearLayer", 1, "", "Pencil", "Clear Layer"},
        {"clear sketch, no panel", "onClearSketch", -1, "", "Pencil", ""},
        {"clear sketch", "onClearSketch", 1, "", "Pencil", "Clear Sketch"},
        {"add layer, no panel", "onAddLayerToPanel", -1, "", "Pencil", ""},
        {"add layer", "onAddLayerToPanel", 1, "", "Pencil", "Add Layer"},
        {"merge layers, one selected", "onMergeLayer", 1, "layers:1", "Pencil", ""},
        {"merge layers, panels selected", "onMergeLayer", 1, "panels:0,1", "Pencil", ""},
        {"merge layers", "onMergeLayer", 1, "layers:0,1", "Pencil", "Merge Layers"},
        {"clear sketch note, none there", "onClearSketchNote", 1, "", "Pencil", ""},
        {"reset canvas rotation, nothing", "onResetCanvasRotation", -1, "", "Pencil", ""},
        {"reset canvas rotation, panel", "onResetCanvasRotation", 1, "", "Pencil",
         "Reset Canvas Rotation"},
        {"reset canvas rotation, selection", "onResetCanvasRotation", -1, "panels:0,2", "Pencil",
         "Reset Canvas Rotation"},
        {"reset rotation, edit tool, no panel", "onResetRotation", -1, "", "Edit", ""},
        {"reset rotation, pencil: camera", "onResetRotation", 1, "", "Pencil", "Reset Rotation"},
        {"reverse, edit tool, no panel", "onFlipAnimation", -1, "", "Edit", ""},
        {"reverse, pencil: camera", "onFlipAnimation", 1, "", "Pencil", "Reverse Animation"},
        {"reset animation, pencil", "onResetAnimation", 1, "", "Pencil", ""},
        {"reset animation, camera, no panel", "onResetAnimation", -1, "", "Camera", ""},
        {"reset animation, camera", "onResetAnimation", 1, "", "Camera", "Reset Animation"},
        {"reset animation, edit", "onResetAnimation", 1, "", "Edit", "Reset Animation"},
        {"fade in black, no panel", "onAddFadeInBlack", -1, "", "Pencil", ""},
        {"fade in black", "onAddFadeInBlack", 1, "", "Pencil", "Fade In Transition"},
        {"fade in white", "onAddFadeInWhite", 1, "", "Pencil", "Fade In Transition"},
        {"fade out black, no panel", "onAddFadeOutBlack", -1, "", "Pencil", ""},
        {"fade out black", "onAddFadeOutBlack", 1, "", "Pencil", "Fade Out Transition"},
        {"fade out white", "onAddFadeOutWhite", 1, "", "Pencil", "Fade Out Transition"},
        {"dissolve, no panel", "onAddDissolve", -1, "panels:2", "Pencil", ""},
        {"dissolve, nothing selected", "onAddDissolve", 1, "", "Pencil", "Dissolve Transition"},
        {"dissolve, first panel current", "onAddDissolve", 0, "panels:2", "Pencil", ""},
        {"dissolve", "onAddDissolve", 2, "panels:2", "Pencil", "Dissolve Transition"},
        {"wipe left, first panel current", "onAddWipeLeft", 0, "panels:0", "Pencil", ""},
        {"wipe left", "onAddWipeLeft", 1, "panels:1", "Pencil", "Wipe Transition"},
        {"wipe right", "onAddWipeRight", 1, "panels:1", "Pencil", "Wipe Transition"},
        {"delete selected panels", "doDelete", -1, "panels:3", "Pencil", "Delete Panel"},
        {"copy leaves no step", "doCopy", -1, "panels:3", "Pencil", ""},
        {"delete, nothing selected", "doDelete", 1, "", "Pencil", ""},
    };
    for (const Row &r : rows)
      QTest::newRow(r.name) << QByteArray(r.slot) << r.current << QString(r.selection)
                            << QString(r.tool) << QString(r.undo);
  }
  void guardTable() {
    QFETCH(QByteArray, slot);
    QFETCH(int, current);
    QFETCH(QString, selection);
    QFETCH(QString, tool);
    QFETCH(QString, undo);
    // Shown, as the user meets it: a layer selection is acted on while a canvas shows its sketch.
    m_w->show();
    app()->getToolHandle()->setTool(tool);
    // Confirms that the requested tool really is current, "Pencil" being named "PencilTool";
    // otherwise a mistyped tool in the table could make a row pass for the wrong reason.
    QCOMPARE(QString::fromStdString(app()->getToolHandle()->getTool()->getName()), tool + "Tool");
    // Has to precede select, which reads the current panel for "layers:" texts.
    app()->getPanelHandle()->setPanel(current < 0 ? nullptr : panel(current));
    select(selection);
    const int panels = m_sb->getPanelCount();
    invoke(slot);
    // With no step expected, the panel count is compared too, so that panels added or removed
    // behind the undo stack's back are noticed.
    if (undo.isEmpty()) {
      QCOMPARE(stack()->count(), 0);
      QCOMPARE(m_sb->getPanelCount(), panels);
    } else {
      // Exactly one command: a slot that pushed its work as two steps would fail here even if the
      // last one had the right text.
      QCOMPARE(stack()->count(), 1);
      QCOMPARE(lastUndoText(), undo);
      // Each step is taken back whole.
      stack()->undo();
      // For "add panel" the count goes from 5 to 6 and back to 5. For slots that leave the number
      // of panels alone this comparison says little about the undo.
      QCOMPARE(m_sb->getPanelCount(), panels);
    }
  }

  // A dissolve or wipe joins the current panel, the one the user sees, with the one before it,
  // whatever is selected: never a panel with itself, never two panels far apart.
  void twoPanelTransitionsJoinNeighbours_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("selected");
    QTest::newRow("current is the selected one") << 2 << "panels:2";
    // Panels 0 and 4 surround the current panel 2, yet the transition must join 1 and 2.
    QTest::newRow("selection before and after it") << 2 << "panels:0,4";
    QTest::newRow("nothing selected") << 2 << "";
    // The current panel is 4 and the selected one is 1, so the expected pair is 3 and 4.
    QTest::newRow("selection far behind") << 4 << "panels:1";
  }
  void twoPanelTransitionsJoinNeighbours() {
    QFETCH(int, current);
    QFETCH(QString, selected);
    app()->getPanelHandle()->setPanel(panel(current));
    select(selected);
    invoke("onAddDissolve");
    QCOMPARE(stack()->count(), 1);
    // The transition is looked up from the earlier panel, so each row needs a current index of at
    // least 1.
    Transition *t = panel(current - 1)->getEndTransition();
    QVERIFY(t);
    QCOMPARE(t->getFirstPanel(), panel(current - 1));
    QCOMPARE(t->getSecondPanel(), panel(current));
    // Both panels must refer to the same transition object, one as its end and the other as its
    // start.
    QCOMPARE(panel(current)->getStartTransition(), t);
  }

  // The edit keys belong to the window whose undo stack is current.
  void editKeysNeedTheWindowsStack() {
    select(QStringLiteral("panels:3"));
    QUndoStack other;
    // With a foreign stack current, delete and cut must neither touch the storyboard nor push onto
    // that stack, even though a panel is selected.
    app()->setUndoStack(&other);
    invoke("doDelete");
    invoke("doCut");
    QCOMPARE(m_sb->getPanelCount(), 5);
    QCOMPARE(other.count(), 0);
    // The counter-check: the same selection now lets cut work, 5 panels becoming 4, so the earlier
    // calls were held back by the stack and not by a missing selection.
    app()->setUndoStack(stack());
    invoke("doCut");
    QCOMPARE(m_sb->getPanelCount(), 4);
  }

  void joinKeepsTheJoinedPanelsSelected() {
    // Held as pointers because joining may renumber panels. The expected indices are read from
    // them only after the slot has run.
    Larkmere::Panel *a = panel(1), *b = panel(3);
    select(QStringLiteral("panels:1,3"));
    invoke("onJoinPanelClicked");
    QCOMPARE(lastUndoText(), QStringLiteral("Join Panels"));
    QCOMPARE(a->getScene(), b->getScene());
    const std::set<int> expected{a->getGlobalIndex(), b->getGlobalIndex()};
    QCOMPARE(app()->getPanelSelection()->getIndices(), expected);
    QCOMPARE(app()->getSelectionHandle()->getSelection(), app()->getPanelSelection());
  }

  // Split Panel cuts the caption whose editor in the current panel's view holds a selection, at
  // the start of that selection; a cursor without a selection splits nothing.
  void splitPanelAtTheCaptionSelection_data() {
    QTest::addColumn<int>("caption");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("tail");
    // Caption 1, start 2, length 2: the anchor is at 2 and the cursor at 4, so "cd" is selected
    // and the cut falls before "c".
    QTest::newRow("cd selected in caption 1") << 1 << 2 << 2 << "ab"
                                              << "cdef";
    QTest::newRow("from the start of caption 2") << 2 << 0 << 3 << ""
                                                 << "abcdef";
    // The anchor is at 5 and the cursor at 1. The cut goes to the lower end, 1, not to the anchor,
    // leaving "a" and "bcdef".
    QTest::newRow("backwards selection") << 0 << 5 << -4 << "a"
                                         << "bcdef";
    QTest::newRow("cursor only") << 1 << 3 << 0 << "abcdef"
                                 << "";
  }
  void splitPanelAtTheCaptionSelection() {
    QFETCH(int, caption);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, head);
    QFETCH(QString, tail);
    Larkmere::Panel *p = panel(1);
    for (int c = 0; c < p->getCaptionCount(); ++c)
      p->setTextCaption(c, QStringLiteral("abcdef"));
    m_w->setVerticalLayout();
    m_w->show();
    app()->getPanelHandle()->setPanel(p);
    // The cast gives null if the shown frame is not a MainView; the two lines after it carry that
    // null on to a plain test failure.
    auto *frame = qobject_cast<MainView *>(m_w->getStackedWidget()->currentWidget());
    PanelView *view = frame ? frame->getCurrentPanelView() : nullptr;
    QVERIFY(view && view->getPanel() == p);
    auto *edit = qobject_cast<LkTextEdit *>(view->getCaptionList()->getWidget(caption));
    QVERIFY(edit);
    QTextCursor cursor = edit->textCursor();
    // The first call moves anchor and cursor together, the second moves only the cursor. With
    // length 0 they coincide and nothing is selected.
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection takes effect in the editor only once it is set
    // back.
    edit->setTextCursor(cursor);
    invoke("onSplitPanel");
    // Caption text is read as HTML and reduced to plain text, so that markup added by the editor
    // does not affect the comparison.
    const auto plain = [](Larkmere::Panel *panel, int index) {
      QTextDocument doc;
      doc.setHtml(panel->getCaption(index)->getText());
      return doc.toPlainText();
    };
    if (length == 0) {
      QCOMPARE(stack()->count(), 0);
      QCOMPARE(m_sb->getPanelCount(), 5);
      return;
    }
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(lastUndoText(), QStringLiteral("Split Panel"));
    QCOMPARE(m_sb->getPanelCount(), 6);
    // The original panel keeps its place and the head of the text; the new one follows it at index
    // 2 with the tail.
    QCOMPARE(m_sb->getPanel(1), p);
    QCOMPARE(plain(p, caption), head);
    QCOMPARE(plain(m_sb->getPanel(2), caption), tail);
    // The other captions go whole to both panels.
    const int other = (caption + 1) % 3;
    // One other caption is checked, the next in a cycle of three: for caption 2 that is caption 0.
    QCOMPARE(plain(p, other), QStringLiteral("abcdef"));
    QCOMPARE(plain(m_sb->getPanel(2), other), QStringLiteral("abcdef"));
  }

  // Caption columns change every panel and leave no undo step; the last column stays.
  void captionColumns() {
    const int columns = m_sb->getCaptionCount();
    QList<int> captions;
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      captions << panel(i)->getCaptionCount();
    // The caption slots act at this index: the new column is expected at position 0, with the
    // title "Text".
    m_w->setContextCaptionIndex(0);
    invoke("onAddTextCaption");
    QCOMPARE(m_sb->getCaptionCount(), columns + 1);
    QCOMPARE(m_sb->getCaptionTitle(0), QStringLiteral("Text"));
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      QCOMPARE(panel(i)->getCaptionCount(), captions[i] + 1);
    invoke("onRemoveCaption");
    QCOMPARE(m_sb->getCaptionCount(), columns);
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      QCOMPARE(panel(i)->getCaptionCount(), captions[i]);
    // Ends only if each call really removes a column. The call after the loop then meets a single
    // column and must leave it.
    while (m_sb->getCaptionCount() > 1)
      invoke("onRemoveCaption");
    invoke("onRemoveCaption");
    QCOMPARE(m_sb->getCaptionCount(), 1);
    QCOMPARE(stack()->count(), 0);
  }

  // Begins with no current panel, where adding must be harmless, then takes a note on panel 2
  // through adding, clearing and removing. Only clearing is checked for its undo text.
  void sketchNote() {
    invoke("onAddSketchCaption"); // no current panel
    app()->getPanelHandle()->setPanel(panel(2));
    QVERIFY(!panel(2)->hasSketchNote());
    invoke("onAddSketchCaption");
    QVERIFY(panel(2)->hasSketchNote());
    invoke("onClearSketchNote");
    QCOMPARE(lastUndoText(), QStringLiteral("Clear Sketch Note"));
    invoke("onRemoveSketchCaption");
    QVERIFY(!panel(2)->hasSketchNote());
  }

  // The first panel of the three views after each step in storyboards of a few panels.
  void pageSteps_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("after"); // -1: stays
    using namespace PanelNavigation;
    // Steps travel through the table as int and are cast back to the enum in the test.
    QTest::newRow("panel forward") << int(ForwardOnePanel) << 0 << 3 << 1;
    QTest::newRow("panel forward at the last") << int(ForwardOnePanel) << 2 << 3 << -1;
    QTest::newRow("panel back") << int(BackOnePanel) << 2 << 3 << 1;
    QTest::newRow("panel back at the first") << int(BackOnePanel) << 0 << 3 << -1;
    // A page is three panels: 0 + 3 = 3 is past the last index, 2, so the view stays. With four
    // panels index 3 exists and the step is taken.
    QTest::newRow("page forward, three panels") << int(ForwardOnePage) << 0 << 3 << -1;
    QTest::newRow("page forward, four panels") << int(ForwardOnePage) << 0 << 4 << 3;
    // Going to 6 of 7 leaves one panel in view; the step is not shortened to keep three filled.
    QTest::newRow("page forward, no clamping") << int(ForwardOnePage) << 3 << 7 << 6;
    // 1 - 3 would be negative, so the step stops at 0.
    QTest::newRow("page back from 1") << int(BackOnePage) << 1 << 9 << 0;
    QTest::newRow("page back from 2") << int(BackOnePage) << 2 << 9 << 0;
    QTest::newRow("page back from 5") << int(BackOnePage) << 5 << 9 << 2;
    // A page back from the start gives 0, not the -1 that a single panel back gives there.
    QTest::newRow("page back at 0") << int(BackOnePage) << 0 << 9 << 0;
    QTest::newRow("empty storyboard") << int(ForwardOnePanel) << 0 << 0 << -1;
  }
  void pageSteps() {
    QFETCH(int, step);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(int, after);
    QCOMPARE(PanelNavigation::firstShownAfter(PanelNavigation::Step(step), first, count), after);
  }

  // The navigation slots move the shown Columns frame; in other frames they do nothing.
  void navigationMovesTheColumns() {
    auto *columns =
        qobject_cast<VerticalViewFrame *>(m_w->getViewFrame(MainWindow::VerticalLayout));
    QVERIFY(columns);
    m_w->setVerticalLayout();
    invoke("onForwardOnePage"); // 5 panels: 0 -> 3
    QCOMPARE(columns->getLeftMostPanelIndex(), 3);
    invoke("onForwardOnePanel");
    QCOMPARE(columns->getLeftMostPanelIndex(), 4);
    invoke("onForwardOnePanel");
    // Index 4 is the last of the five panels, so a further step changes nothing.
    QCOMPARE(columns->getLeftMostPanelIndex(), 4);
    invoke("onBackOnePage");
    // One page back from 4 is 4 - 3 = 1.
    QCOMPARE(columns->getLeftMostPanelIndex(), 1);
    m_w->setThumbnailsLayout();
    invoke("onBackOnePanel");
    // The Columns frame is now hidden; had the slot still reached it, the index would have dropped
    // to 0.
    QCOMPARE(columns->getLeftMostPanelIndex(), 1);
  }
};

// The class has Q_OBJECT and is defined in a .cpp, so its generated moc code is included below,
// after the definition.
PLOTVANE_TEST_MAIN(TestCommandSlots)
#include "test_commandslots.moc"
