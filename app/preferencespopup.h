#pragma once

#include "lkdialog.h"

#include <map>

class ColorEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TimeWidget;

// The application-wide preferences. They live in the application singleton, which stores them
// when the main window closes; only the language is written to the settings store at once.
class PreferencesPopup : public LkDialog {
  Q_OBJECT
public:
  PreferencesPopup();
  ~PreferencesPopup() override;

  // Shows the current preferences.
  void init();

public Q_SLOTS:
  void onOkClicked();
  void onCancelClicked();
  // English, then the folders of the language folder in the order they are listed.
  void fillLanguageMaps();
  void onTimeCodeCurrentIndexChanged(int index);
  void onLanguageCurrentIndexChanged(int index);

private:
  friend class TestPreferencesPopup;

  QComboBox *m_languageBox = nullptr; // only when a language besides English is known
  QComboBox *m_sceneNumberingBox;
  QComboBox *m_timeCodeBox;
  QPushButton *m_okButton;
  QPushButton *m_cancelButton;
  QCheckBox *m_symbolsBox;
  QCheckBox *m_timeCodeLabelBox;
  QCheckBox *m_sceneNumberingLabelBox;
  QCheckBox *m_episodeCodeBox;
  QCheckBox *m_sceneTimeCodeBox;
  QRadioButton *m_topButton;
  QRadioButton *m_bottomButton;
  TimeWidget *m_durationField;
  QSpinBox *m_undoLevelsBox;
  ColorEdit *m_startColor;
  ColorEdit *m_endColor;
  QLineEdit *m_markerIntervalField;
  std::map<int, QString> m_languageMap; // position in the language box -> folder name
};
