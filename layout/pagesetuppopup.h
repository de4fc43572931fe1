#pragma once

#include "lkdialog.h"

class QComboBox;
class QPrinter;

// "Page Setup" where Qt offers no dialog of its own for the printer (its PDF printer, on a
// machine without a system printer): the paper sizes a layout document can store and the
// orientation, read from the printer and put on it only when accepted.
class PageSetupPopup : public LkDialog {
  Q_OBJECT
public:
  PageSetupPopup(QPrinter &printer, QWidget *parent);

  // Paper entries hold their QPageSize::PageSizeId; a paper the list does not offer, as the
  // printer had it, shows first and holds -1 (kept as it is).
  QComboBox *paperBox() const { return m_paper; }
  // Entries hold their QPageLayout::Orientation.
  QComboBox *orientationBox() const { return m_orientation; }

public slots:
  void accept() override;

private:
  void fillPapers();

  QPrinter &m_printer;
  QComboBox *m_paper;
  QComboBox *m_orientation;
};
