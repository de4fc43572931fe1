/*
 * Lets the user choose a paper size and an orientation for a printer that the caller owns and must
 * keep alive while the dialog is open. The boxes are filled from the printer's page layout, and
 * each entry carries a number as its data, so the choice is read back by value and not by row or
 * translated text. Only accept writes to the printer; cancelling leaves it as it was.
 */
#include "layout/pagesetuppopup.h"

#include "pagelayout/pagesetup.h"

#include <QComboBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>

namespace {

// Families together, largest first, the common US sizes before the envelopes. Only what the
// layout documents can store is offered (filtered below), so a saved paper always reads back.
constexpr QPageSize::PageSizeId kPaperOrder[] = {
    QPageSize::A0,     QPageSize::A1,      QPageSize::A2,    QPageSize::A3,        QPageSize::A4,
    QPageSize::A5,     QPageSize::A6,      QPageSize::A7,    QPageSize::A8,        QPageSize::A9,
    QPageSize::B0,     QPageSize::B1,      QPageSize::B2,    QPageSize::B3,        QPageSize::B4,
    QPageSize::B5,     QPageSize::B6,      QPageSize::B7,    QPageSize::B8,        QPageSize::B9,
    QPageSize::B10,    QPageSize::Letter,  QPageSize::Legal, QPageSize::Executive, QPageSize::Folio,
    QPageSize::Ledger, QPageSize::Tabloid, QPageSize::C5E,   QPageSize::Comm10E,   QPageSize::DLE};

// Sizes are shown in the unit the paper is defined in, so A4 reads "A4 (210 x 297 mm)" and an inch
// size is not turned into rounded millimetres.
QString paperText(QPageSize::PageSizeId id) {
  const QSizeF size = QPageSize::definitionSize(id);
  const QString unit = QPageSize::definitionUnits(id) == QPageSize::Inch ? PageSetupPopup::tr("in")
                                                                         : PageSetupPopup::tr("mm");
  return PageSetupPopup::tr("%1 (%2 x %3 %4)")
      .arg(QPageSize::name(id))
      .arg(size.width())
      .arg(size.height())
      .arg(unit);
}

} // namespace

PageSetupPopup::PageSetupPopup(QPrinter &printer, QWidget *parent)
    : LkDialog(parent, true, 12), m_printer(printer), m_paper(new QComboBox(this)),
      m_orientation(new QComboBox(this)) {
  setWindowTitle(tr("Page Setup"));
  m_labelWidth = 80;
  fillPapers();
  m_orientation->addItem(tr("Portrait"), int(QPageLayout::Portrait));
  m_orientation->addItem(tr("Landscape"), int(QPageLayout::Landscape));
  // Chosen by the stored value, so the order of the two entries above can change freely.
  m_orientation->setCurrentIndex(m_orientation->findData(int(printer.pageLayout().orientation())));

  beginVLayout();
  addWidget(tr("Paper:"), m_paper);
  addWidget(tr("Orientation:"), m_orientation);
  endVLayout();

  auto *ok = new QPushButton(tr("OK"), this);
  auto *cancel = new QPushButton(tr("Cancel"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &PageSetupPopup::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(ok, cancel);
}

void PageSetupPopup::fillPapers() {
  const QList<QPageSize::PageSizeId> stored = PageSetup::storedPageSizes();
  for (QPageSize::PageSizeId id : kPaperOrder)
    if (stored.contains(id)) m_paper->addItem(paperText(id), int(id));
  const QPageSize current = m_printer.pageLayout().pageSize();
  int index = m_paper->findData(int(current.id()));
  if (index < 0) {
    // A paper chosen elsewhere (a custom size, one a system dialog offered) stays choosable, so
    // OK alone never changes it.
    m_paper->insertItem(0, current.name(), -1);
    index = 0;
  }
  m_paper->setCurrentIndex(index);
}

void PageSetupPopup::accept() {
  // The entry for an unlisted paper holds -1, so the size is left alone and only the orientation
  // is set. LkDialog::accept comes last, so that code woken by the dialog closing already finds
  // the new settings on the printer.
  const int paper = m_paper->currentData().toInt();
  if (paper >= 0) m_printer.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
  m_printer.setPageOrientation(QPageLayout::Orientation(m_orientation->currentData().toInt()));
  LkDialog::accept();
}
