#pragma once

#include "tsmartobject.h"

#include <QColor>

namespace Larkmere {
class Panel;
}

// How a panel's picture enters or leaves: a fade at one panel's start or end, or a dissolve or
// wipe joining one panel's end to the next panel's start. A two-panel transition sits in both
// panels' slots as the same object.
class Transition : public TSmartObject {
public:
  enum Type {
    FadeInType = 0,
    FadeOutType = 1,
    DissolveType = 2,
    WipeLeftType = 3,
    WipeRightType = 4,
  };

  ~Transition() override = default;

  // Fades are always valid; a two-panel transition only while its panels stand side by side.
  virtual bool isValid() const { return true; }

  int getType() const { return m_type; }
  int getDuration() const { return m_duration; }
  void setDuration(int duration) { m_duration = duration; }
  const QColor &getColor() const { return m_color; }
  void setColor(const QColor &color) { m_color = color; }
  // Frames of a dissolve or wipe at the end of the first panel.
  int getStartDuration() const { return m_startDuration; }
  void setStartDuration(int frames) { m_startDuration = frames; }
  // Frames of a dissolve or wipe at the start of the second panel.
  int getEndDuration() const { return m_endDuration; }
  void setEndDuration(int frames) { m_endDuration = frames; }
  Larkmere::Panel *getFirstPanel() const { return m_firstPanel; }
  Larkmere::Panel *getSecondPanel() const { return m_secondPanel; }
  // A stored two-panel transition is read from its first panel and joined to the next one.
  void setSecondPanel(Larkmere::Panel *panel) { m_secondPanel = panel; }

  // A dissolve or a wipe: the types whose lengths are their start and end durations.
  bool isTwoPanel() const { return m_type >= DissolveType; }
  // The frames of the transition that lie inside the panel holding it in its start slot (true)
  // or its end slot (false): a fade's duration, or the part of a dissolve or wipe on that side.
  int getLengthInSlot(bool startSlot) const {
    return isTwoPanel() ? (startSlot ? m_endDuration : m_startDuration) : m_duration;
  }
  void setLengthInSlot(bool startSlot, int frames);

  // Called by a panel that is going away, so that the transition never points at a dead panel
  // (it is then no longer valid).
  void forgetPanel(const Larkmere::Panel *panel) {
    if (m_firstPanel == panel) m_firstPanel = nullptr;
    if (m_secondPanel == panel) m_secondPanel = nullptr;
  }

protected:
  Transition() = default;

  int m_type = FadeInType;
  int m_duration = 3;
  QColor m_color = Qt::black;
  int m_startDuration = -1;
  int m_endDuration = -1;
  Larkmere::Panel *m_firstPanel = nullptr;  // not owned
  Larkmere::Panel *m_secondPanel = nullptr; // not owned; null for fades
};

class FadeInTransition : public Transition {
public:
  FadeInTransition(Larkmere::Panel *panel, const QColor &color);
};

class FadeOutTransition : public Transition {
public:
  FadeOutTransition(Larkmere::Panel *panel, const QColor &color);
};

class DissolveTransition : public Transition {
public:
  DissolveTransition(Larkmere::Panel *first, Larkmere::Panel *second);
  bool isValid() const override;
};

class WipeTransition : public DissolveTransition {
public:
  // left: type WipeLeftType, else WipeRightType.
  WipeTransition(Larkmere::Panel *first, Larkmere::Panel *second, bool left);
};
