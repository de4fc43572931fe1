#include "xsheet/importdialoguepopup.h"

#include "app/intlineedit.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/xsheetpagehandle.h"
#include "model/dialogue.h"
#include "model/modelservices.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

IntLineEdit *intEdit(QWidget *parent) {
  auto *edit = new IntLineEdit(parent);
  edit->setMaximumHeight(22);
  edit->setMaximumWidth(60);
  edit->setMaxLength(5);
  edit->setIntValidator(new QIntValidator(1, 99999, edit));
  return edit;
}

void setRange(IntLineEdit *edit, int top, int value) {
  edit->validator->setRange(1, std::max(1, top));
  edit->setText(QString::number(value));
  edit->restoreValue = value;
}

// The scene of the current page, when it is one of the storyboard's: rows written for a scene
// taken out (its deletion not yet let go) would land on frames of other scenes, or nowhere.
Larkmere::Scene *currentScene() {
  XSheetPage *page = TApp::instance()->getXSheetPageHandle()->getPage();
  Larkmere::Scene *scene = page ? page->getScene() : nullptr;
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb && sb->getSceneIndex(scene) >= 0 ? scene : nullptr;
}

} // namespace

ImportDialoguePopup::ImportDialoguePopup(QWidget *parent) : LkDialog(parent, true, 12) {
  setWindowTitle(tr("Import Dialogue"));
  m_labelWidth = 80;
  m_fromEdit = intEdit(this);
  m_toEdit = intEdit(this);
  m_fromFrameEdit = intEdit(this);
  m_column = new QComboBox(this);
  m_column->setMaximumHeight(22);
  auto *range = new QWidget(this);
  auto *row = new QHBoxLayout(range);
  row->setContentsMargins(0, 0, 0, 0);
  auto *toLabel = new QLabel(tr("To:"), range);
  toLabel->setMaximumHeight(22);
  row->addWidget(m_fromEdit);
  row->addWidget(toLabel);
  row->addWidget(m_toEdit);
  row->addStretch();

  beginVLayout();
  addSeparator(tr("Frame Range"));
  addWidget(tr("From:"), range);
  addSeparator(tr("Expose"));
  addWidget(tr("From Frame:"), m_fromFrameEdit);
  addWidget(tr("Column:"), m_column);
  endVLayout();

  auto *import = new QPushButton(tr("Import"), this);
  auto *cancel = new QPushButton(tr("Cancel"), this);
  connect(import, &QPushButton::clicked, this, &ImportDialoguePopup::onImportClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(import, cancel);
}

bool ImportDialoguePopup::init(const QString &fileName) {
  auto info = std::make_unique<MagpieInfo>(fileName);
  m_status = info->status();
  // No range to offer ("From 1 To 0") and nothing an import could write.
  if (m_status.ok() && info->lineCount() == 0)
    m_status = DocumentStatus::invalid(tr("The file %1 holds no lip-sync lines.", "WARNING")
                                           .arg(QDir::toNativeSeparators(fileName)));
  if (!m_status.ok()) {
    m_info.reset();
    return false;
  }
  m_info = std::move(info);
  const int n = m_info->lineCount();
  setRange(m_fromEdit, n, 1);
  setRange(m_toEdit, n, n);
  const Larkmere::Scene *scene = currentScene();
  setRange(m_fromFrameEdit, scene ? scene->getFrameCount() : 1, 1);
  m_column->clear();
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  for (int i = 0; sb && i < sb->getDialogueCount(); ++i)
    m_column->addItem(QString::number(i + 1));
  m_column->setCurrentIndex(0);
  return true;
}

void ImportDialoguePopup::onImportClicked() {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  Larkmere::Scene *scene = currentScene();
  Dialogue *track = sb ? sb->getDialogue(m_column->currentText().toInt() - 1) : nullptr;
  const int n = m_info ? m_info->lineCount() : 0;
  // A file without lines, no column or no page to expose on: nothing is touched.
  if (!track || !scene || n == 0) return;
  // Fields may still hold input their validators have not corrected yet.
  const int a = std::clamp(m_fromEdit->value(), 1, n);
  const int b = std::clamp(m_toEdit->value(), 1, n);
  const int s = sb->getSceneStartFrame(scene);
  const int frames = scene->getFrameCount();
  const int f = std::clamp(m_fromFrameEdit->value(), 1, std::max(1, frames));
  for (int row = s + 1; row <= s + frames; ++row)
    track->removeElement(row);
  for (int k = a; k <= b; ++k) {
    const int row = s + f + (k - a);
    if (row > s + frames) break;
    track->addElement(row, m_info->phonemes()[k - 1], m_info->comments()[k - 1]);
  }
  // Not undoable, but the user's work all the same: quitting asks to save it.
  TApp::instance()->getStoryBoardHandle()->setModified(true);
  accept();
}
