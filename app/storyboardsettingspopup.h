#pragma once

#include "lkdialog.h"

#include <QSize>

namespace Larkmere {
class StoryBoard;
}

class QLineEdit;
class QPushButton;
class QRadioButton;
class FrameRate;
class QSpinBox;
class TimeWidget;

// The settings a storyboard document carries: production texts, time-code offset, frame rate,
// printing resolution and, for a new storyboard only, the sketch canvas size.
class StoryboardSettingsPopup : public LkDialog {
  Q_OBJECT
public:
  explicit StoryboardSettingsPopup(bool isNew);

  // Fills the controls from the current storyboard; without one they stay as they are. For a new
  // storyboard the production texts keep what was typed last time and the offset starts at 0.
  void init(bool isNew);

  QString getProduction() const;
  QString getTitle() const;
  QString getEpisode() const;
  QString getEpisodeCode() const;
  int getFPS() const;
  int getFrameCountOffset() const;
  QSize getCanvasSize() const;

public Q_SLOTS:
  void onOkClicked();
  void onCancelClicked();

private:
  friend class TestStoryboardSettingsPopup;

  // Writes the dialog's values into the storyboard; only a change marks it modified.
  void applyTo(Larkmere::StoryBoard *sb);

  QLineEdit *m_productionField;
  QLineEdit *m_titleField;
  QLineEdit *m_episodeField;
  QLineEdit *m_episodeCodeField;
  QRadioButton *m_normalButton;
  QRadioButton *m_highButton;
  TimeWidget *m_offsetField;
  QLineEdit *m_canvasWidthField;
  QLineEdit *m_canvasHeightField;
  QSpinBox *m_fpsBox;
  // The rate the box shows: the offset is read at it while the dialog is open.
  FrameRate *m_rate;
  QPushButton *m_okButton;
  QPushButton *m_cancelButton;
  bool m_isNew;
};
