#include "commands/transitioncmd.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/undo.h"
#include "model/panel.h"
#include "model/storyboard.h"
#include "model/transition.h"

#include "tsmartobject.h"

#include <QColor>
#include <QCoreApplication>
#include <QUndoCommand>

#include <algorithm>

namespace {
using Larkmere::Panel;

QString trCmd(const char *text) { return QCoreApplication::translate("TransitionCmd", text); }

Transition *slotOf(const Panel *panel, bool startSlot) {
  return startSlot ? panel->getStartTransition() : panel->getEndTransition();
}
void setSlot(Panel *panel, bool startSlot, Transition *t) {
  if (startSlot)
    panel->setStartTransition(t);
  else
    panel->setEndTransition(t);
}

// Puts a new transition into one slot of a panel. A dissolve or wipe it replaces leaves the
// neighbour's slot too, so no half of it stays behind; the panel's other transition is shortened
// to the frames the new one leaves it.
class UndoCreateTransition : public QUndoCommand {
public:
  UndoCreateTransition(const QString &text, Panel *panel, Transition *t, bool startSlot)
      : QUndoCommand(text), m_panel(panel), m_transition(t), m_replaced(slotOf(panel, startSlot)),
        m_other(slotOf(panel, !startSlot)),
        m_otherLength(m_other ? m_other->getLengthInSlot(!startSlot) : 0), m_side(startSlot) {
    if (m_replaced && m_replaced->isTwoPanel()) {
      Panel *partner = startSlot ? m_replaced->getFirstPanel() : m_replaced->getSecondPanel();
      if (partner != panel) m_partner = partner;
    }
  }

  void redo() override {
    // The partner slot is the opposite side of the neighbour; it may since hold another one.
    m_emptiedPartner = m_partner && slotOf(m_partner.getPointer(), !m_side) == m_replaced;
    if (m_emptiedPartner) setSlot(m_partner.getPointer(), !m_side, nullptr);
    setSlot(m_panel.getPointer(), m_side, m_transition.getPointer());
    const int length = m_transition->getLengthInSlot(m_side);
    if (m_other && m_panel->getTime() < length + m_otherLength)
      m_other->setLengthInSlot(!m_side, std::max(1, m_panel->getTime() - length));
  }

  void undo() override {
    setSlot(m_panel.getPointer(), m_side, m_replaced.getPointer());
    if (m_emptiedPartner) setSlot(m_partner.getPointer(), !m_side, m_replaced.getPointer());
    if (m_other) m_other->setLengthInSlot(!m_side, m_otherLength);
  }

private:
  TSmartPointerT<Panel> m_panel;
  TSmartPointerT<Transition> m_transition;
  TSmartPointerT<Transition> m_replaced;
  TSmartPointerT<Transition> m_other;
  int m_otherLength;
  bool m_side;                     // true: the start slot
  TSmartPointerT<Panel> m_partner; // the other panel of a replaced dissolve or wipe
  bool m_emptiedPartner = false;
};

// One two-panel transition in the first panel's end slot and the second panel's start slot, as
// one step; panels that do not stand side by side get none.
void addTwoPanel(const QString &text, Transition *created) {
  const TSmartPointerT<Transition> t(created);
  if (!t->isValid()) return;
  Undo::MacroGuard macro(text);
  Undo::push(new UndoCreateTransition(trCmd("Fade Out Transition"), t->getFirstPanel(),
                                      t.getPointer(), false));
  Undo::push(new UndoCreateTransition(trCmd("Fade In Transition"), t->getSecondPanel(),
                                      t.getPointer(), true));
}

class UndoDeleteTransition : public QUndoCommand {
public:
  explicit UndoDeleteTransition(Transition *t)
      : QUndoCommand(trCmd("Delete Transition")), m_first(t->getFirstPanel()),
        m_second(t->isTwoPanel() ? t->getSecondPanel() : nullptr), m_transition(t),
        m_type(t->getType()) {}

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
  Transition *firstSlot() const { return slotOf(m_first.getPointer(), isFadeIn()); }
  void setFirstSlot(Transition *t) { setSlot(m_first.getPointer(), isFadeIn(), t); }
  bool isFadeIn() const { return m_type == Transition::FadeInType; }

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
      : QUndoCommand(trCmd("Edit Transition")), m_transition(t), m_change(change),
        m_length(length) {}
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

void addFadeInTransition(Panel *panel, const QColor &color) {
  if (!panel) return;
  Undo::push(new UndoCreateTransition(trCmd("Fade In Transition"), panel,
                                      new FadeInTransition(panel, color), true));
}

void addFadeOutTransition(Panel *panel, const QColor &color) {
  if (!panel) return;
  Undo::push(new UndoCreateTransition(trCmd("Fade Out Transition"), panel,
                                      new FadeOutTransition(panel, color), false));
}

void addDissolveTransition(Panel *first, Panel *second) {
  if (!first || !second) return;
  addTwoPanel(trCmd("Dissolve Transition"), new DissolveTransition(first, second));
}

void addWipeTransition(Panel *first, Panel *second, bool left) {
  if (!first || !second) return;
  addTwoPanel(trCmd("Wipe Transition"), new WipeTransition(first, second, left));
}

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
