#pragma once

#include "lkdialog.h"

#include <set>

class ColorEdit;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QTextBlockFormat;
class QTextCharFormat;

// The dialog "Set Captions Style": font, size, one of bold, italic or underline, alignment and
// colour, each applied only when ticked, merged into the captions of every panel or only of the
// selected panels, as one undo step. It keeps its choices between runs.
class StylePopup : public LkDialog {
  Q_OBJECT
public:
  StylePopup();

  // Nothing to prepare: the dialog shows the choices of its last run.
  void init() {}

public Q_SLOTS:
  void onOkClicked();
  void onFontCheckBoxToggled(bool on);
  void onSizeCheckBoxToogled(bool on);
  void onStyleCheckBoxToogled(bool on);
  void onAlignmentCheckBoxToogled(bool on);
  void onColorCheckBoxToggled(bool on);

private:
  friend class TestStylePopup;

  QWidget *makeRow(QWidget *parent, QCheckBox *check, QWidget *editor);
  QTextCharFormat charFormat() const;
  QTextBlockFormat blockFormat() const;
  // The panels to restyle: none means all.
  std::set<int> chosenPanels() const;

  QFontComboBox *m_fontBox;
  QComboBox *m_sizeBox;
  QComboBox *m_styleBox;
  QComboBox *m_alignmentBox;
  ColorEdit *m_colorEdit;
  QCheckBox *m_fontCheck;
  QCheckBox *m_sizeCheck;
  QCheckBox *m_styleCheck;
  QCheckBox *m_alignmentCheck;
  QCheckBox *m_colorCheck;
  QCheckBox *m_selectedPanelsCheck;
};
