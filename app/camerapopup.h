#pragma once

#include "lkdialog.h"

#include <QSize>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a new camera resolution.
class ResolutionNamePopup : public LkDialog {
  Q_OBJECT
public:
  ResolutionNamePopup();

  QString getName() const;
  void removeName();

private:
  QLineEdit *m_name;
};

// The camera of the current storyboard: output size, field aspect ratio, fit and default size,
// with the list of named resolutions of "reslist.txt". OK also makes the values the preferences
// of new storyboards.
class CameraPopup : public LkDialog {
  Q_OBJECT
public:
  CameraPopup();
  ~CameraPopup() override;

  // Fills the fields from the current storyboard; without one they stay as they are.
  void init();
  // Rebuilds the resolution box and selects the first entry of that size and ratio, or
  // "<custom>".
  void initResListOm(const QSize &size, double ar);

public Q_SLOTS:
  void addCameraRes();
  void removeCameraRes();
  void setCamera(const QString &text);
  void onOkClicked();
  void onCancelClicked();
  void onCameraWidthChanged();
  void onCameraHeightChanged();

private:
  friend class TestCameraPopup;

  // The box index of the first entry of that size and ratio; failing that, with anyRatio, of
  // the first entry of that size; 0 ("<custom>") for none.
  static int matchingEntry(const QSize &size, double ar, bool anyRatio = false);

  QLineEdit *m_widthField;
  QLineEdit *m_heightField;
  QLabel *m_ratioLabel;
  QLineEdit *m_defaultSizeField;
  QComboBox *m_fitBox;
  QComboBox *m_resolutionBox;
  QPushButton *m_addButton;
  QPushButton *m_removeButton;
  QPushButton *m_okButton;
  QPushButton *m_cancelButton;
  ResolutionNamePopup *m_namePopup; // owned; a window of its own
};
