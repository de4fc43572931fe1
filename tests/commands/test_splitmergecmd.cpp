#include "testmain.h"

#include "structuretext.h"

#include "commands/panelcmd.h"
#include "commands/panelselection.h"

#include <QTextDocument>

using namespace structure;

namespace {
// The plain text of a caption's rich text, line breaks as '\n'.
QString plain(const QString &html) {
  QTextDocument doc;
  doc.setHtml(html);
  return doc.toPlainText().replace(QChar::LineSeparator, '\n');
}

QString caption(const Panel *p, int index) { return plain(p->getCaption(index)->getText()); }
} // namespace

class TestSplitMergeCmd : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;

private Q_SLOTS:
  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    TApp::instance()->getPanelSelection()->selectNone(false);
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
  }

  // Caption 1 of B reads abcdef; the split cuts it at the position: the head stays, the rest
  // goes to the copy right behind B, which also gets B's sketch, notes and other captions.
  void split_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("tail");
    QTest::newRow("at 2") << 2 << "ab"
                          << "cdef";
    QTest::newRow("at 0") << 0 << ""
                          << "abcdef";
    QTest::newRow("at the end") << 6 << "abcdef"
                                << "";
    QTest::newRow("past the end") << 40 << "abcdef"
                                  << "";
    QTest::newRow("negative") << -3 << ""
                              << "abcdef";
  }
  void split() {
    QFETCH(int, position);
    QFETCH(QString, head);
    QFETCH(QString, tail);
    build(m_sb, "ABC", 4);
    Panel *b = panel(m_sb, "B");
    b->setNote2("second note");
    b->setTextCaption(0, "dialogue");
    b->setTextCaption(1, "abcdef");
    b->getSketch()->addLayer(new Layer(false));
    link(m_sb, 1);
    const QString before = full(m_sb);

    PanelCmd::splitPanel(b, 1, position);
    QCOMPARE(scenes(m_sb), QString("[A B B C]"));
    Panel *copy = m_sb->getPanel(2);
    QVERIFY(copy != b);
    QCOMPARE(caption(b, 1), head);
    QCOMPARE(caption(copy, 1), tail);
    QCOMPARE(caption(copy, 0), QString("dialogue"));
    QCOMPARE(b->getCaption(0)->getText(),
             QString("dialogue")); // the other captions stay as they were
    QCOMPARE(copy->getNote2(), QString("second note"));
    QVERIFY(copy->getSketch() != b->getSketch());
    QCOMPARE(copy->getSketch()->getLayerCount(), 2);
    QCOMPARE(copy->getTime(), TApp::instance()->getDefaultPanelDuration());
    QCOMPARE(b->getTime(), 4);
    // The copy stands between B and C: B's link to C is undone.
    QCOMPARE(links(m_sb), QString());
    QCOMPARE(selection(), QString("{} not current current -"));
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Split Panel"));

    const QString after = full(m_sb);
    m_stack->undo();
    QCOMPARE(full(m_sb), before);
    QCOMPARE(caption(b, 1), QString("abcdef"));
    m_stack->redo();
    QCOMPARE(full(m_sb), after);
  }

  // The captions of the merged panels, in order, each followed by a line break, and the sum of
  // their durations go to the target; the others are deleted with the scenes they empty. The
  // panels are merged as the main window merges them: selected, the target current. The target
  // alone is selected and current afterwards, whatever stands after the merged panels; undo gives
  // back the panels selected before.
  void merge_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("targetName");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<int>("frames");
    QTest::newRow("three into the first") << "ABC"
                                          << "A" << QList<int>{0, 1, 2} << "[A]"
                                          << "a\nb\nc\n"
                                          << 9;
    QTest::newRow("emptying a scene") << "AB|C|D"
                                      << "B" << QList<int>{1, 2} << "[A B][D]"
                                      << "b\nc\n"
                                      << 7;
    QTest::newRow("whole scenes") << "A|B|C"
                                  << "C" << QList<int>{0, 2} << "[B][C]"
                                  << "a\nc\n"
                                  << 6;
    QTest::newRow("panels after the merged ones") << "ABC|DE"
                                                  << "B" << QList<int>{1, 2} << "[A B][D E]"
                                                  << "b\nc\n"
                                                  << 7;
    // A target outside the set takes the merged texts; undo gives it its own again.
    QTest::newRow("target outside the set") << "ABC"
                                            << "A" << QList<int>{1, 2} << "[A]"
                                            << "b\nc\n"
                                            << 7;
  }
  void merge() {
    QFETCH(QString, layout);
    QFETCH(QString, targetName);
    QFETCH(QList<int>, indices);
    QFETCH(QString, expected);
    QFETCH(QString, merged);
    QFETCH(int, frames);
    build(m_sb, layout);
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      Panel *p = m_sb->getPanel(i);
      p->setTime(2 + i);
      p->setTextCaption(0, p->getNote1().toLower());
      p->setTextCaption(2, "<b>" + p->getNote1() + "</b>");
    }
    Panel *target = panel(m_sb, targetName);
    const std::set<int> set(indices.begin(), indices.end());
    TApp::instance()->getPanelSelection()->setIndices(set);
    TApp::instance()->getPanelSelection()->makeCurrent();
    TApp::instance()->getPanelHandle()->setPanel(target);
    const QString before = full(m_sb);

    PanelCmd::mergePanels(target, set);
    QCOMPARE(scenes(m_sb), expected);
    QCOMPARE(selectedNames(), "{" + targetName + "}");
    QCOMPARE(selection().section(' ', 1), "current " + targetName);
    QCOMPARE(caption(target, 0), merged);
    QCOMPARE(caption(target, 2), merged.toUpper());
    QVERIFY(target->getCaption(0)->getText().contains("<br />"));
    // Rich text survives: the bold of caption 2 is still there.
    QVERIFY(target->getCaption(2)->getText().contains("font-weight:700"));
    QCOMPARE(target->getTime(), frames);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Merge Panels"));

    const QString after = full(m_sb);
    m_stack->undo();
    QCOMPARE(full(m_sb), before);
    // Redo starts again from the panels' own texts: nothing doubles.
    m_stack->redo();
    QCOMPARE(full(m_sb), after);
    QCOMPARE(caption(target, 0), merged);
    m_stack->undo();
    QCOMPARE(full(m_sb), before);
  }

  // The merged panels' dissolves and links go with them; the target's fades stay.
  void mergeTakesTransitionsAndLinks() {
    build(m_sb, "ABCD");
    dissolve(m_sb, 1);
    link(m_sb, 2);
    Panel *a = panel(m_sb, "A");
    a->setStartTransition(new FadeInTransition(a, Qt::white));
    PanelCmd::mergePanels(a, {0, 2});
    QCOMPARE(scenes(m_sb), QString("[A B D]"));
    QCOMPARE(transitions(m_sb), QString("A:in3"));
    QCOMPARE(links(m_sb), QString());
    m_stack->undo();
    QCOMPARE(transitions(m_sb), QString("A:in3 B~C:3/3"));
    QCOMPARE(links(m_sb), QString("C>D"));
  }

  void nothingToDo() {
    build(m_sb, "AB");
    PanelCmd::mergePanels(nullptr, {0, 1});
    PanelCmd::mergePanels(panel(m_sb, "A"), {});
    PanelCmd::mergePanels(panel(m_sb, "A"), {7});
    PanelCmd::splitPanel(nullptr, 0, 0);
    auto *outside = new Panel(nullptr, true);
    TSmartPointerT<Panel> hold(outside);
    PanelCmd::splitPanel(outside, 0, 0);
    QCOMPARE(m_stack->count(), 0);
  }
};

PLOTVANE_TEST_MAIN(TestSplitMergeCmd)
#include "test_splitmergecmd.moc"
