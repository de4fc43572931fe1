/*
 * Builds a player window's playback actions from one table and hands them to its tool bar and
 * previewer. The constructor stores each action under its enum value, so addTo and connectSteps
 * can pick them regardless of table order. The four steps go straight to a Previewer; Play, Pause
 * and Loop are left to the caller, who reaches them through action() or group().
 */
#include "timeline/playbackcontrols.h"

#include "timeline/previewer.h"

#include "lkicons.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QToolBar>

namespace {
struct Row {
  PlaybackControls::Action which;
  const char *icon, *text, *toolTip;
};
// The texts are only marked for translation here and looked up in the constructor, since a static
// table may be filled before a translator is installed.
const Row rows[] = {
    {PlaybackControls::First, "vcr_first", QT_TRANSLATE_NOOP("PlaybackControls", "&Start"),
     QT_TRANSLATE_NOOP("PlaybackControls", "First Frame")},
    {PlaybackControls::Last, "vcr_last", QT_TRANSLATE_NOOP("PlaybackControls", "&End"),
     QT_TRANSLATE_NOOP("PlaybackControls", "Last Frame")},
    {PlaybackControls::Next, "vcr_next", QT_TRANSLATE_NOOP("PlaybackControls", "&Next"),
     QT_TRANSLATE_NOOP("PlaybackControls", "Next Frame")},
    {PlaybackControls::Previous, "vcr_previous", QT_TRANSLATE_NOOP("PlaybackControls", "&Previous"),
     QT_TRANSLATE_NOOP("PlaybackControls", "Previous Frame")},
    {PlaybackControls::Play, "vcr_play", QT_TRANSLATE_NOOP("PlaybackControls", "&Play"),
     QT_TRANSLATE_NOOP("PlaybackControls", "Play")},
    {PlaybackControls::Pause, "vcr_pause", QT_TRANSLATE_NOOP("PlaybackControls", "&Pause"),
     QT_TRANSLATE_NOOP("PlaybackControls", "Pause")},
    {PlaybackControls::Loop, "vcr_loop", QT_TRANSLATE_NOOP("PlaybackControls", "&Loop"),
     QT_TRANSLATE_NOOP("PlaybackControls", "Loop")},
};

// The context must equal the one in the marks above, or the lookup misses and the source text
// comes back.
QString tr(const char *text) { return QCoreApplication::translate("PlaybackControls", text); }
} // namespace

PlaybackControls::PlaybackControls(QWidget *owner) : m_group(new QActionGroup(owner)) {
  m_group->setExclusive(true);
  for (const Row &row : rows) {
    auto *action = new QAction(createQIcon(row.icon), tr(row.text), owner);
    action->setToolTip(tr(row.toolTip));
    if (row.which == Play || row.which == Pause || row.which == Loop) {
      action->setCheckable(true);
      m_group->addAction(action);
    }
    m_actions[row.which] = action;
  }
  // setChecked emits toggled but not triggered, so slots on triggered do not run for this initial
  // state.
  m_actions[Pause]->setChecked(true);
}

void PlaybackControls::addTo(QToolBar *bar) const {
  for (Action a : {First, Previous, Pause, Play, Loop, Next, Last})
    bar->addAction(m_actions[a]);
}

void PlaybackControls::connectSteps(Previewer *previewer) const {
  QObject::connect(m_actions[First], &QAction::triggered, previewer, &Previewer::goToStartFrame);
  QObject::connect(m_actions[Last], &QAction::triggered, previewer, &Previewer::goToEndFrame);
  QObject::connect(m_actions[Next], &QAction::triggered, previewer, &Previewer::goToNextFrame);
  QObject::connect(m_actions[Previous], &QAction::triggered, previewer,
                   &Previewer::goToPreviousFrame);
}

QToolBar *PlaybackControls::makeToolBar(QWidget *parent, const char *objectName) {
  auto *bar = new QToolBar(parent);
  bar->setObjectName(QLatin1String(objectName));
  bar->setIconSize(QSize(30, 22));
  bar->setFixedHeight(22);
  return bar;
}
