#pragma once

#include "lkdialog.h"

class LkSliderLineEdit;
class QComboBox;
class TPropertyGroup;

// The movie settings dialog: codec, quality and sound codec of a movie format's settings. OK
// stores the choices in the group; Cancel leaves it as it was.
class MovieSettingsPopup : public LkDialog {
  Q_OBJECT
public:
  // ext: the format whose choices are offered ("mov" or "avi").
  explicit MovieSettingsPopup(const std::string &ext, QWidget *parent = nullptr);
  // Shows the group's values.
  void setProperties(TPropertyGroup *group);
  // Stores the shown values in the group given last.
  void apply();

  QComboBox *codecBox() const { return m_codec; }
  QComboBox *soundBox() const { return m_sound; }
  LkSliderLineEdit *qualityField() const { return m_quality; }

private:
  void updateQualityEnabled();

  TPropertyGroup *m_group = nullptr;
  QComboBox *m_codec, *m_sound;
  LkSliderLineEdit *m_quality;
};
