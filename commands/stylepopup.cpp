/*
 * Builds a dialog of five ticked rows, each pairing a check box with an editor, and turns the
 * ticked ones into text formats when OK is clicked. The check boxes decide twice: their toggles
 * enable or disable the editors, and the format builders read them again to choose which
 * properties to set. OK gathers the character format, the block format and the set of panels,
 * hands them to PanelCmd in one call and closes the dialog. Cancel only closes it, so nothing
 * reaches the captions before OK.
 */
#include "commands/stylepopup.h"

#include "app/selection.h"
#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "app/coloredit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {
// Adding items to an empty box makes the first one current, so a box with items starts at index 0
// rather than -1.
QComboBox *makeBox(QWidget *parent, int minimumWidth, const QStringList &items) {
  auto *box = new QComboBox(parent);
  box->setMaximumHeight(20);
  box->setMinimumWidth(minimumWidth);
  box->addItems(items);
  return box;
}

QCheckBox *makeCheck(QWidget *parent, const QString &text, bool checked) {
  auto *check = new QCheckBox(text, parent);
  check->setChecked(checked);
  return check;
}
} // namespace

StylePopup::StylePopup() : LkDialog(nullptr, true, 12) {
  setWindowTitle(tr("Set Captions Style"));
  auto *content = new QWidget(this);

  m_fontBox = new QFontComboBox(content);
  m_fontBox->setMaximumHeight(20);
  m_fontBox->setMinimumWidth(140);
  QStringList sizes;
  // charFormat() reads the size back with toInt(), so the entries must stay plain whole numbers:
  // 12 becomes "12" and then 12 again, while "12 pt" would give 0.
  for (int size : QFontDatabase::standardSizes())
    sizes << QString::number(size);
  m_sizeBox = makeBox(content, 44, sizes);
  // The order of these entries is the order of the cases in charFormat(), and that of the
  // alignments below matches the array in blockFormat(); change each pair together.
  m_styleBox = makeBox(content, 70, {tr("Bold"), tr("Italic"), tr("Underline")});
  m_alignmentBox = makeBox(content, 70, {tr("Left"), tr("Center"), tr("Right")});
  m_colorEdit = new ColorEdit(content, Qt::black, 30);
  m_fontCheck = makeCheck(content, tr("Font:"), true);
  m_sizeCheck = makeCheck(content, tr("Size:"), true);
  m_styleCheck = makeCheck(content, tr("Style:"), true);
  m_alignmentCheck = makeCheck(content, tr("Alignment:"), true);
  m_colorCheck = makeCheck(content, tr("Color:"), true);
  m_selectedPanelsCheck = makeCheck(content, tr("Apply Changes to Selected Panels"), false);

  auto *rows = new QVBoxLayout(content);
  rows->addWidget(makeRow(content, m_fontCheck, m_fontBox));
  rows->addWidget(makeRow(content, m_sizeCheck, m_sizeBox));
  rows->addWidget(makeRow(content, m_styleCheck, m_styleBox));
  rows->addWidget(makeRow(content, m_alignmentCheck, m_alignmentBox));
  rows->addWidget(makeRow(content, m_colorCheck, m_colorEdit));
  auto *panelsRow = new QHBoxLayout;
  panelsRow->setContentsMargins(0, 0, 0, 0);
  panelsRow->addStretch();
  panelsRow->addWidget(m_selectedPanelsCheck);
  panelsRow->addStretch();
  rows->addLayout(panelsRow);

  beginHLayout();
  addWidget(content, true);
  endHLayout();

  auto *ok = new QPushButton(tr("OK"), this);
  auto *cancel = new QPushButton(tr("Cancel"), this);
  connect(ok, &QPushButton::clicked, this, &StylePopup::onOkClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(ok, cancel);

  // Connected after the initial ticks are set, so no slot has run yet. The editors start enabled,
  // which matches boxes that start ticked; a row that started cleared would need its editor
  // disabled here.
  connect(m_fontCheck, &QCheckBox::toggled, this, &StylePopup::onFontCheckBoxToggled);
  connect(m_sizeCheck, &QCheckBox::toggled, this, &StylePopup::onSizeCheckBoxToogled);
  connect(m_styleCheck, &QCheckBox::toggled, this, &StylePopup::onStyleCheckBoxToogled);
  connect(m_alignmentCheck, &QCheckBox::toggled, this, &StylePopup::onAlignmentCheckBoxToogled);
  connect(m_colorCheck, &QCheckBox::toggled, this, &StylePopup::onColorCheckBoxToggled);
}

// Adding the two widgets to the row's layout moves them from the content widget to the row, which
// then owns them.
QWidget *StylePopup::makeRow(QWidget *parent, QCheckBox *check, QWidget *editor) {
  auto *row = new QWidget(parent);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(check);
  layout->addWidget(editor);
  return row;
}

// An unticked property is left out of the format altogether rather than set to a default, so the
// format says nothing about it.
QTextCharFormat StylePopup::charFormat() const {
  QTextCharFormat format;
  if (m_fontCheck->isChecked()) format.setFontFamilies({m_fontBox->currentFont().family()});
  if (m_sizeCheck->isChecked()) format.setFontPointSize(m_sizeBox->currentText().toInt());
  if (m_styleCheck->isChecked()) {
    // Only the chosen style is set: Italic says nothing about weight or underline, so it does not
    // ask for bold to be turned off.
    switch (m_styleBox->currentIndex()) {
    case 0: format.setFontWeight(QFont::Bold); break;
    case 1: format.setFontItalic(true); break;
    case 2: format.setUnderlineStyle(QTextCharFormat::SingleUnderline); break;
    }
  }
  if (m_colorCheck->isChecked()) format.setForeground(QBrush(m_colorEdit->getColor()));
  return format;
}

QTextBlockFormat StylePopup::blockFormat() const {
  QTextBlockFormat format;
  if (!m_alignmentCheck->isChecked()) return format;
  static const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignCenter, Qt::AlignRight};
  const int index = m_alignmentBox->currentIndex();
  // The current index is -1 when a box has no current item, hence the lower bound. Index 2,
  // "Right", picks Qt::AlignRight.
  if (index >= 0 && index < 3) format.setAlignment(alignments[index]);
  return format;
}

std::set<int> StylePopup::chosenPanels() const {
  // No panel selected while the box is ticked means every panel, as with the box cleared.
  if (!m_selectedPanelsCheck->isChecked()) return {};
  // The cast gives null when the main window's selection is of another kind or there is none, and
  // the empty set returned then stands for every panel.
  const auto *selection = dynamic_cast<const PanelSelection *>(
      Selection::getCurrentOf(EditingWindowHandle::MainEditingWindow));
  return selection ? selection->getIndices() : std::set<int>();
}

void StylePopup::onOkClicked() {
  // An empty set means every panel.
  PanelCmd::mergeCaptionCharFormat(charFormat(), blockFormat(), chosenPanels(),
                                   m_alignmentCheck->isChecked());
  accept();
}

// Disabling an editor keeps its value, so ticking the box again brings back the earlier choice.
void StylePopup::onFontCheckBoxToggled(bool on) { m_fontBox->setEnabled(on); }
void StylePopup::onSizeCheckBoxToogled(bool on) { m_sizeBox->setEnabled(on); }
void StylePopup::onStyleCheckBoxToogled(bool on) { m_styleBox->setEnabled(on); }
void StylePopup::onAlignmentCheckBoxToogled(bool on) { m_alignmentBox->setEnabled(on); }
void StylePopup::onColorCheckBoxToggled(bool on) { m_colorEdit->setEnabled(on); }
