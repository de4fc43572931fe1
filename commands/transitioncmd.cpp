#include "commands/transitioncmd.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/undo.h"
#include "model/panel.h"
#include "model/storyboard.h"
#include "model/transition.h"

#include "tsmartobject.h"

#include <QCoreApplication>
#include <QUndoCommand>

namespace {
using Larkmere::Panel;

class UndoDeleteTransition : public QUndoCommand {
public:
  explicit UndoDeleteTransition(Transition *t)
      : QUndoCommand(QCoreApplication::translate("TransitionCmd", "Delete Transition")),
        m_first(t->getFirstPanel()), m_second(t->isTwoPanel() ? t->getSecondPanel() : nullptr),
        m_transition(t), m_type(t->getType()) {}

  void redo() override {
    // Only slots that still hold this transition are emptied, so a repeated delete never
    // removes another transition; undo refills exactly those.
    Transition *t = m_transition.getPointer();
    m_emptiedFirst = m_first && firstSlot() == t;
    m_emptiedSecond = m_second && m_second->getStartTransition() == t; // null for fades
    if (m_emptiedFirst) setFirstSlot(nullptr);
    if (m_emptiedSecond) m_second->setStartTransition(nullptr);
  }

  void undo() override {
    if (m_emptiedFirst) setFirstSlot(m_transition.getPointer());
    if (m_emptiedSecond) m_second->setStartTransition(m_transition.getPointer());
  }

private:
  // A fade in sits in its panel's start slot, every other transition in the first panel's end.
  Transition *firstSlot() const {
    return m_type == Transition::FadeInType ? m_first->getStartTransition()
                                            : m_first->getEndTransition();
  }
  void setFirstSlot(Transition *t) {
    if (m_type == Transition::FadeInType)
      m_first->setStartTransition(t);
    else
      m_first->setEndTransition(t);
  }

  TSmartPointerT<Panel> m_first;
  TSmartPointerT<Panel> m_second;
  TSmartPointerT<Transition> m_transition;
  int m_type;
  bool m_emptiedFirst = false;
  bool m_emptiedSecond = false;
};

// Adds a change to one length of a transition; undo takes it off again.
class UndoChangeDuration : public QUndoCommand {
public:
  enum Length { Duration, StartDuration, EndDuration };
  UndoChangeDuration(Transition *t, int change, Length length)
      : QUndoCommand(QCoreApplication::translate("TransitionCmd", "Edit Transition")),
        m_transition(t), m_change(change), m_length(length) {}
  void redo() override { add(m_change); }
  void undo() override { add(-m_change); }

  static void add(Transition *t, Length length, int change) {
    switch (length) {
    case Duration: t->setDuration(t->getDuration() + change); break;
    case StartDuration: t->setStartDuration(t->getStartDuration() + change); break;
    case EndDuration: t->setEndDuration(t->getEndDuration() + change); break;
    }
  }

private:
  void add(int change) { add(m_transition.getPointer(), m_length, change); }

  TSmartPointerT<Transition> m_transition;
  int m_change;
  Length m_length;
};

void recordChange(Transition *t, int change, UndoChangeDuration::Length length) {
  if (!t) return;
  UndoChangeDuration::add(t, length, -change);
  Undo::push(new UndoChangeDuration(t, change, length));
}
} // namespace

namespace TransitionCmd {

void deleteTransition(Transition *transition) {
  if (!transition) return;
  Undo::push(new UndoDeleteTransition(transition));
}

void deleteInvalidDissolveTransitions() {
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  if (!sb) return;
  for (int i = 0; i < sb->getPanelCount(); ++i) {
    Panel *p = sb->getPanel(i);
    if (!p || !p->hasTransition()) continue;
    if (Transition *t = p->getStartTransition(); t && !t->isValid()) deleteTransition(t);
    if (Transition *t = p->getEndTransition(); t && !t->isValid()) deleteTransition(t);
  }
}

void changeTransitionDuration(Transition *transition, int change) {
  recordChange(transition, change, UndoChangeDuration::Duration);
}

void changeDissolveDuration(Transition *transition, int change, bool side) {
  recordChange(transition, change,
               side ? UndoChangeDuration::StartDuration : UndoChangeDuration::EndDuration);
}

} // namespace TransitionCmd
