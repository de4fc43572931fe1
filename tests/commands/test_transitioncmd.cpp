#include "testmain.h"

#include "steprecords.h"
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

  // A new fade shortens the panel's other transition to what is left of the panel, counting only
  // the part of a dissolve that lies inside this panel and never below 1 frame; undo gives the
  // length back and empties the slot again.
  void newFadeFitsBesideTheOther_data() {
    QTest::addColumn<int>("panelTime");
    QTest::addColumn<bool>("fadeIn");      // the new fade's side
    QTest::addColumn<bool>("otherIsFade"); // else a dissolve with the neighbour
    QTest::addColumn<int>("otherLength");  // its part inside the panel
    QTest::addColumn<int>("fitted");
    QTest::newRow("fade out beside a fade in of 3, panel of 4") << 4 << false << true << 3 << 1;
    QTest::newRow("fade in beside a fade out of 3, panel of 4") << 4 << true << true << 3 << 1;
    QTest::newRow("room for both") << 6 << false << true << 3 << 3;
    QTest::newRow("fade longer than the panel") << 2 << false << true << 2 << 1;
    QTest::newRow("fade out beside a dissolve's end") << 4 << false << false << 3 << 1;
    QTest::newRow("fade in beside a dissolve's start") << 5 << true << false << 3 << 2;
  }
  void newFadeFitsBesideTheOther() {
    QFETCH(int, panelTime);
    QFETCH(bool, fadeIn);
    QFETCH(bool, otherIsFade);
    QFETCH(int, otherLength);
    QFETCH(int, fitted);
    Panel *p = m_sb->getPanel(1);
    p->setTime(panelTime);
    m_sb->update();
    Transition *other = nullptr;
    if (otherIsFade) {
      other = fadeIn ? static_cast<Transition *>(new FadeOutTransition(p, Qt::black))
                     : new FadeInTransition(p, Qt::black);
      other->setDuration(otherLength);
      if (fadeIn)
        p->setEndTransition(other);
      else
        p->setStartTransition(other);
    } else {
      // The neighbour's part stays as it is: 7 frames.
      other = fadeIn ? dissolve(1, 2) : dissolve(0, 1);
      other->setStartDuration(fadeIn ? otherLength : 7);
      other->setEndDuration(fadeIn ? 7 : otherLength);
    }
    const auto lengths = [&] {
      return QList<int>{other->getDuration(), other->getStartDuration(), other->getEndDuration()};
    };
    const QList<int> before = lengths();
    if (fadeIn)
      TransitionCmd::addFadeInTransition(p, Qt::white);
    else
      TransitionCmd::addFadeOutTransition(p, Qt::white);
    Transition *fade = fadeIn ? p->getStartTransition() : p->getEndTransition();
    QVERIFY(fade && fade != other);
    QCOMPARE(fade->getType(), int(fadeIn ? Transition::FadeInType : Transition::FadeOutType));
    QCOMPARE(fade->getColor(), QColor(Qt::white));
    QCOMPARE(fade->getDuration(), 3);
    QCOMPARE(other->getLengthInSlot(fadeIn ? false : true), fitted);
    QList<int> after = before;
    const int changed = otherIsFade ? 0 : (fadeIn ? 1 : 2);
    after[changed] = fitted;
    QCOMPARE(lengths(), after); // the neighbour's part of a dissolve is untouched
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString(fadeIn ? "Fade In Transition" : "Fade Out Transition"));
    m_stack->undo();
    QCOMPARE(lengths(), before);
    QVERIFY(!(fadeIn ? p->getStartTransition() : p->getEndTransition()));
    m_stack->redo();
    QCOMPARE(lengths(), after);
  }

  void newFadeReplacesAFade() {
    Panel *p = m_sb->getPanel(1);
    TransitionCmd::addFadeInTransition(p, Qt::black);
    Transition *first = p->getStartTransition();
    TransitionCmd::addFadeInTransition(p, Qt::white);
    QVERIFY(p->getStartTransition() != first);
    QCOMPARE(p->getStartTransition()->getColor(), QColor(Qt::white));
    m_stack->undo();
    QCOMPARE(p->getStartTransition(), first);
    TransitionCmd::addFadeInTransition(nullptr, Qt::black);
    QCOMPARE(m_stack->index(), 1);
  }

  // A fade that takes one slot of a dissolve or wipe takes it out of the neighbour's slot too.
  void fadeOverADissolveRemovesBothHalves_data() {
    QTest::addColumn<bool>("fadeIn"); // fade in on the second panel, else fade out on the first
    QTest::newRow("fade in on the second panel") << true;
    QTest::newRow("fade out on the first panel") << false;
  }
  void fadeOverADissolveRemovesBothHalves() {
    QFETCH(bool, fadeIn);
    Panel *a = m_sb->getPanel(1);
    Panel *b = m_sb->getPanel(2);
    TransitionCmd::addDissolveTransition(a, b);
    Transition *t = a->getEndTransition();
    if (fadeIn)
      TransitionCmd::addFadeInTransition(b, Qt::black);
    else
      TransitionCmd::addFadeOutTransition(a, Qt::black);
    QCOMPARE(m_stack->count(), 2);
    Transition *fade = fadeIn ? b->getStartTransition() : a->getEndTransition();
    QVERIFY(fade && fade != t);
    QVERIFY(!(fadeIn ? a->getEndTransition() : b->getStartTransition()));
    m_stack->undo();
    QCOMPARE(a->getEndTransition(), t);
    QCOMPARE(b->getStartTransition(), t);
    m_stack->redo();
    QCOMPARE(fadeIn ? b->getStartTransition() : a->getEndTransition(), fade);
    QVERIFY(!(fadeIn ? a->getEndTransition() : b->getStartTransition()));
  }

  void twoPanelTransitions_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("dissolve") << int(Transition::DissolveType) << "Dissolve Transition";
    QTest::newRow("wipe left") << int(Transition::WipeLeftType) << "Wipe Transition";
    QTest::newRow("wipe right") << int(Transition::WipeRightType) << "Wipe Transition";
  }
  // Added as one step in both slots, deleted through the selection (twice, which must not delete
  // again), re-timed, and all of it undone.
  void twoPanelTransitions() {
    QFETCH(int, type);
    QFETCH(QString, text);
    Panel *a = m_sb->getPanel(1);
    Panel *b = m_sb->getPanel(2);
    const auto add = [&](Panel *first, Panel *second) {
      if (type == Transition::DissolveType)
        TransitionCmd::addDissolveTransition(first, second);
      else
        TransitionCmd::addWipeTransition(first, second, type == Transition::WipeLeftType);
    };
    add(a, b);
    Transition *t = a->getEndTransition();
    QVERIFY(t);
    QCOMPARE(b->getStartTransition(), t);
    QCOMPARE(t->getType(), type);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), text);
    QCOMPARE(recordTexts(m_stack->command(0)),
             QStringList({"Fade Out Transition", "Fade In Transition"}));

    TransitionSelection selection;
    selection.makeCurrent();
    selection.selectTransition(t);
    selection.doDelete();
    selection.doDelete();
    QCOMPARE(m_stack->count(), 2);
    QVERIFY(!a->getEndTransition() && !b->getStartTransition());
    m_stack->undo();
    QCOMPARE(a->getEndTransition(), t);
    QCOMPARE(b->getStartTransition(), t);

    t->setEndDuration(5); // a drag of the second panel's start edge
    TransitionCmd::changeDissolveDuration(t, 2, false);
    QCOMPARE(t->getEndDuration(), 5);
    m_stack->undo();
    QCOMPARE(t->getEndDuration(), 3);
    m_stack->undo();
    m_stack->undo();
    QVERIFY(!a->getEndTransition() && !b->getStartTransition());

    // Only panels side by side are joined.
    add(a, m_sb->getPanel(3));
    add(b, a);
    add(a, a);
    add(a, nullptr);
    QCOMPARE(m_stack->count(), 2);
    QCOMPARE(m_stack->index(), 0);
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

  // A black fade in on panel 1, selected as a click on the panel strip selects it, then the
  // actions in order. A transition that no panel holds any longer (an Undo took it out, a new
  // fade replaced it) is not selected: Delete then records no step, and a new step that drops the
  // Redo holding it frees nothing under the selection. The Undo of a Delete gives it back
  // selected.
  void selectionOfATransitionThatWent_data() {
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("slot");     // what panel 1's start slot holds at the end
    QTest::addColumn<QString>("selected"); // what the selection holds at the end
    QTest::addColumn<int>("steps");        // the steps on the stack at the end
    QTest::newRow("undone, a new fade, delete") << "undo white delete"
                                                << "white"
                                                << "" << 1;
    QTest::newRow("replaced, delete") << "white delete"
                                      << "white"
                                      << "" << 2;
    QTest::newRow("undone, delete, redo") << "undo delete redo"
                                          << "black"
                                          << "" << 1;
    QTest::newRow("deleted, undone") << "delete undo"
                                     << "black"
                                     << "black" << 2;
    QTest::newRow("deleted, undone, redone") << "delete undo redo"
                                             << ""
                                             << "" << 2;
  }
  void selectionOfATransitionThatWent() {
    QFETCH(QString, actions);
    QFETCH(QString, slot);
    QFETCH(QString, selected);
    QFETCH(int, steps);
    Panel *p = m_sb->getPanel(1);
    TransitionSelection selection;
    selection.makeCurrent();
    TransitionCmd::addFadeInTransition(p, Qt::black);
    // Only the panel holds it: a freed fade would show under the address checks.
    const Transition *black = p->getStartTransition();
    selection.selectTransition(p->getStartTransition());
    for (const QString &action : actions.split(' ')) {
      if (action == "undo") m_stack->undo();
      if (action == "redo") m_stack->redo();
      if (action == "white") TransitionCmd::addFadeInTransition(p, Qt::white);
      if (action == "delete") selection.doDelete();
    }
    const auto name = [black](const Transition *t) {
      return !t ? QString() : t == black ? QString("black") : QString("white");
    };
    QCOMPARE(name(p->getStartTransition()), slot);
    QCOMPARE(name(selection.getTransition()), selected);
    QCOMPARE(m_stack->count(), steps);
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
