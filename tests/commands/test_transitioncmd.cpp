#include "testmain.h"

#include "storyboardfixture.h"

#include "app/selectionhandle.h"
#include "commands/transitioncmd.h"
#include "commands/transitionselection.h"
#include "model/transition.h"

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

class TestTransitionCmd : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;
  Scene *m_scene = nullptr;

  // A dissolve between the panels at the two global indices, in both slots.
  Transition *dissolve(int first, int second) {
    Panel *a = m_sb->getPanel(first);
    Panel *b = m_sb->getPanel(second);
    auto *t = new DissolveTransition(a, b);
    a->setEndTransition(t);
    b->setStartTransition(t);
    return t;
  }

private Q_SLOTS:
  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    m_scene = fixture::addScene(m_sb, {5, 5, 5, 5});
  }

  void deleteTransition_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("fade in") << int(Transition::FadeInType);
    QTest::newRow("fade out") << int(Transition::FadeOutType);
    QTest::newRow("dissolve") << int(Transition::DissolveType);
    QTest::newRow("wipe right") << int(Transition::WipeRightType);
  }
  void deleteTransition() {
    QFETCH(int, type);
    Panel *a = m_sb->getPanel(1);
    Panel *b = m_sb->getPanel(2);
    Transition *t = nullptr;
    if (type == Transition::FadeInType)
      a->setStartTransition(t = new FadeInTransition(a, Qt::black));
    if (type == Transition::FadeOutType)
      a->setEndTransition(t = new FadeOutTransition(a, Qt::black));
    if (type == Transition::DissolveType) t = dissolve(1, 2);
    if (type == Transition::WipeRightType) {
      t = new WipeTransition(a, b, false);
      a->setEndTransition(t);
      b->setStartTransition(t);
    }
    const auto slotState = [&] {
      return QList<Transition *>{a->getStartTransition(), a->getEndTransition(),
                                 b->getStartTransition()};
    };
    const QList<Transition *> before = slotState();
    TransitionCmd::deleteTransition(t);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Delete Transition"));
    QCOMPARE(slotState(), QList<Transition *>({nullptr, nullptr, nullptr}));
    m_stack->undo();
    QCOMPARE(slotState(), before);
    m_stack->redo();
    QCOMPARE(slotState(), QList<Transition *>({nullptr, nullptr, nullptr}));
    TransitionCmd::deleteTransition(nullptr);
    QCOMPARE(m_stack->count(), 1);
  }

  void invalidDissolvesGoAfterAMove() {
    Transition *kept = dissolve(0, 1);
    Transition *parted = dissolve(2, 3);
    TSmartPointerT<Transition> hold(parted);
    m_scene->movePanel(3, 0);
    m_sb->update();
    TransitionCmd::deleteInvalidDissolveTransitions();
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Delete Transition"));
    QVERIFY(!parted->getFirstPanel()->getEndTransition());
    QVERIFY(!parted->getSecondPanel()->getStartTransition());
    QCOMPARE(kept->getFirstPanel()->getEndTransition(), kept);
    m_stack->undo();
    QCOMPARE(parted->getFirstPanel()->getEndTransition(), parted);
    QCOMPARE(parted->getSecondPanel()->getStartTransition(), parted);
    // Nothing invalid: nothing pushed.
    m_scene->movePanel(0, 3);
    m_sb->update();
    TransitionCmd::deleteInvalidDissolveTransitions();
    QCOMPARE(m_stack->count(), 1);
  }

  void selectionDeletesOnce() {
    Transition *t = dissolve(1, 2);
    TransitionSelection selection;
    selection.makeCurrent();
    QSignalSpy changed(TApp::instance()->getSelectionHandle(), &SelectionHandle::selectionChanged);
    selection.selectTransition(t);
    selection.selectTransition(t);
    QCOMPARE(changed.count(), 1);
    selection.doDelete();
    QCOMPARE(m_stack->count(), 1);
    QVERIFY(selection.isEmpty());
    selection.doDelete();
    QCOMPARE(m_stack->count(), 1);
  }

  // A record replayed after its slots were given another transition leaves that one alone.
  void repeatedDeleteKeepsANewerTransition() {
    Transition *old = dissolve(1, 2);
    TSmartPointerT<Transition> hold(old);
    TransitionCmd::deleteTransition(old);
    Transition *newer = dissolve(1, 2);
    TransitionCmd::deleteTransition(old);
    QCOMPARE(m_sb->getPanel(1)->getEndTransition(), newer);
    QCOMPARE(m_sb->getPanel(2)->getStartTransition(), newer);
    // Its undo puts back only what its redo took out: nothing.
    m_stack->undo();
    QCOMPARE(m_sb->getPanel(1)->getEndTransition(), newer);
    QCOMPARE(m_sb->getPanel(2)->getStartTransition(), newer);
    m_stack->redo();
    QCOMPARE(m_sb->getPanel(1)->getEndTransition(), newer);
    QCOMPARE(m_sb->getPanel(2)->getStartTransition(), newer);
  }

  // A length the timeline already changed is recorded as one "Edit Transition": the call leaves
  // the new length, undo gives back the old one and redo the new one.
  void recordLengthChange_data() {
    QTest::addColumn<int>("which"); // 0 a fade's duration, 1 start duration, 2 end duration
    QTest::newRow("fade lengthened by 4") << 0;
    QTest::newRow("dissolve start") << 1;
    QTest::newRow("dissolve end") << 2;
  }
  void recordLengthChange() {
    QFETCH(int, which);
    Panel *a = m_sb->getPanel(1);
    Transition *t = which == 0 ? new FadeInTransition(a, Qt::black) : dissolve(1, 2);
    if (which == 0) a->setStartTransition(t);
    const auto length = [&] {
      return which == 0   ? t->getDuration()
             : which == 1 ? t->getStartDuration()
                          : t->getEndDuration();
    };
    // The drag: 3 frames become 7.
    if (which == 0) t->setDuration(7);
    if (which == 1) t->setStartDuration(7);
    if (which == 2) t->setEndDuration(7);
    if (which == 0)
      TransitionCmd::changeTransitionDuration(t, 4);
    else
      TransitionCmd::changeDissolveDuration(t, 4, which == 1);
    QCOMPARE(length(), 7);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Edit Transition"));
    m_stack->undo();
    QCOMPARE(length(), 3);
    m_stack->redo();
    QCOMPARE(length(), 7);
    TransitionCmd::changeTransitionDuration(nullptr, 2);
    QCOMPARE(m_stack->count(), 1);
  }
};

PLOTVANE_TEST_MAIN(TestTransitionCmd)
#include "test_transitioncmd.moc"
