#pragma once

#include <array>

class Previewer;
class QAction;
class QActionGroup;
class QToolBar;
class QWidget;

// The playback actions of every animatic player window (the timeline frames and the Preview):
// First, Last, Next and Previous step the previewer; Play, Pause and Loop are exclusive, Pause
// checked at the start. The actions belong to the window that makes them.
class PlaybackControls {
public:
  enum Action { First, Last, Next, Previous, Play, Pause, Loop, ActionCount };

  explicit PlaybackControls(QWidget *owner);

  QAction *action(Action which) const { return m_actions[which]; }
  QActionGroup *group() const { return m_group; }
  // First, Previous, Pause, Play, Loop, Next, Last, in this order.
  void addTo(QToolBar *bar) const;
  // The four steps go to the previewer.
  void connectSteps(Previewer *previewer) const;

  // A tool bar of the players' kind: icons 30 x 22, 22 pixels high.
  static QToolBar *makeToolBar(QWidget *parent, const char *objectName);

private:
  QActionGroup *m_group;
  std::array<QAction *, ActionCount> m_actions{};
};
