/*
 * Sets up fades, which name one panel and use a single duration, and dissolves and wipes, which
 * join two panels with a length on either side.
 */
#include "model/transition.h"

#include "model/panel.h"

void Transition::setLengthInSlot(bool startSlot, int frames) {
  // A start slot belongs to the second panel, so a dissolve given (true, 5) gets an end duration
  // of 5.
  if (!isTwoPanel())
    m_duration = frames;
  else if (startSlot)
    m_endDuration = frames;
  else
    m_startDuration = frames;
}

FadeInTransition::FadeInTransition(Larkmere::Panel *panel, const QColor &color) {
  m_type = FadeInType;
  m_firstPanel = panel;
  m_color = color;
}

FadeOutTransition::FadeOutTransition(Larkmere::Panel *panel, const QColor &color) {
  m_type = FadeOutType;
  m_firstPanel = panel;
  m_color = color;
}

DissolveTransition::DissolveTransition(Larkmere::Panel *first, Larkmere::Panel *second) {
  m_type = DissolveType;
  m_firstPanel = first;
  m_secondPanel = second;
  m_startDuration = 3;
  m_endDuration = 3;
}

bool DissolveTransition::isValid() const {
  // forgetPanel may have cleared either pointer.
  if (!m_firstPanel || !m_secondPanel) return false;
  return m_secondPanel->getGlobalIndex() == m_firstPanel->getGlobalIndex() + 1;
}

WipeTransition::WipeTransition(Larkmere::Panel *first, Larkmere::Panel *second, bool left)
    : DissolveTransition(first, second) {
  m_type = left ? WipeLeftType : WipeRightType;
}
