#pragma once

#include "lkdialog.h"

class IntLineEdit;
class QAbstractButton;
class QButtonGroup;
class QRadioButton;
class QSlider;
namespace Larkmere {
class Scene;
}

// "Generate Thumbnails": regenerates the panel thumbnails of every page of all scenes, a range of
// scenes or the current one, at a size (percent of the page drawing's width) and an alignment
// kept as the application's preferences.
class ThumbnailsPopup : public LkDialog {
  Q_OBJECT
public:
  explicit ThumbnailsPopup(QWidget *parent);

  void init();
  void generateThumbnails(Larkmere::Scene *scene);

  QRadioButton *allScenesButton() const { return m_all; }
  QRadioButton *fromSceneButton() const { return m_from; }
  QRadioButton *currentSceneButton() const { return m_current; }
  IntLineEdit *fromSceneEdit() const { return m_fromEdit; }
  IntLineEdit *toSceneEdit() const { return m_toEdit; }
  IntLineEdit *sizeEdit() const { return m_sizeEdit; }
  QSlider *sizeSlider() const { return m_slider; }
  QRadioButton *alignmentButton(int alignment) const { return m_align[alignment]; }

public slots:
  void onGenerateClicked();
  void onSceneButtonClicked(QAbstractButton *button);
  void onSizeChanged();
  void onSliderChanged(int value);

private:
  QRadioButton *m_all, *m_from, *m_current;
  IntLineEdit *m_fromEdit, *m_toEdit, *m_sizeEdit;
  QSlider *m_slider;
  QRadioButton *m_align[3];
};
