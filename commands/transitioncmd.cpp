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
    // removes another transition.
    Transition *t = m_transition.getPointer();
    if (m_type == Transition::FadeInType) {
      if (m_first && m_first->getStartTransition() == t) m_first->setStartTransition(nullptr);
    } else {
      if (m_first && m_first->getEndTransition() == t) m_first->setEndTransition(nullptr);
      if (m_type != Transition::FadeOutType && m_second && m_second->getStartTransition() == t)
        m_second->setStartTransition(nullptr);
    }
  }

  void undo() override {
    Transition *t = m_transition.getPointer();
    if (m_type == Transition::FadeInType) {
      if (m_first) m_first->setStartTransition(t);
    } else {
      if (m_first) m_first->setEndTransition(t);
      if (m_type != Transition::FadeOutType && m_second) m_second->setStartTransition(t);
    }
  }

private:
  TSmartPointerT<Panel> m_first;
  TSmartPointerT<Panel> m_second;
  TSmartPointerT<Transition> m_transition;
  int m_type;
};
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

} // namespace TransitionCmd
