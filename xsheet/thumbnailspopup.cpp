/*
 * Lets the user pick scenes, a size and an alignment, then rebuilds the thumbnails of the pages
 * concerned. The constructor wires the fields, and init() must run before each opening to load the
 * stored preferences and the scene limits. The size field and the slider mirror each other through
 * two slots that write only on a difference. Generating stores the preferences first, then walks
 * the chosen scenes through generateThumbnails() and marks the storyboard modified.
 */
#include "xsheet/thumbnailspopup.h"

#include "app/intlineedit.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/xsheetpagehandle.h"
#include "model/modelservices.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>

namespace {

IntLineEdit *intEdit(QWidget *parent, int bottom, int top) {
  auto *edit = new IntLineEdit(parent);
  edit->setMaximumHeight(22);
  edit->setMaximumWidth(40);
  edit->setMaxLength(3);
  edit->setIntValidator(new QIntValidator(bottom, top, edit));
  return edit;
}

// A row of widgets, five apart, closed by a stretch.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets) {
  auto *w = new QWidget(parent);
  auto *layout = new QHBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  for (QWidget *widget : widgets)
    layout->addWidget(widget);
  layout->addStretch();
  return w;
}

// The restore value moves along with the text, so that the field does not fall back to an older
// number.
void setNumber(IntLineEdit *edit, int value) {
  edit->setText(QString::number(value));
  edit->restoreValue = value;
}

} // namespace

ThumbnailsPopup::ThumbnailsPopup(QWidget *parent) : LkDialog(parent, true, 12) {
  setWindowTitle(tr("Generate Thumbnails"));
  m_labelWidth = 80;
  m_all = new QRadioButton(tr("All Scenes"), this);
  m_from = new QRadioButton(tr("From Scene:"), this);
  m_from->setMaximumHeight(22);
  m_current = new QRadioButton(tr("Current Scene"), this);
  // The row layout below moves m_from to another parent, and Qt's automatic exclusion works only
  // among siblings; the group keeps the three choices exclusive.
  auto *scenes = new QButtonGroup(this);
  for (QRadioButton *b : {m_all, m_from, m_current})
    scenes->addButton(b);
  m_from->setChecked(true);
  connect(scenes, &QButtonGroup::buttonClicked, this, &ThumbnailsPopup::onSceneButtonClicked);
  m_fromEdit = intEdit(this, 1, 999);
  m_toEdit = intEdit(this, 1, 999);
  auto *toLabel = new QLabel(tr("To Scene:"), this);
  toLabel->setMaximumHeight(22);

  beginVLayout();
  addWidget(QString(), m_all);
  addWidget(QString(), m_current);
  addWidget(QString(), row(this, {m_from, m_fromEdit, toLabel, m_toEdit}));
  addSeparator();

  auto *alignment = new QButtonGroup(this);
  const QString names[] = {tr("Left"), tr("Center"), tr("Right")};
  for (int i = 0; i < 3; ++i) {
    m_align[i] = new QRadioButton(names[i], this);
    m_align[i]->setFixedSize(60, 22);
    // The ids 0, 1 and 2 follow the order of the alignment preference, which init() uses as an
    // index into m_align.
    alignment->addButton(m_align[i], i);
  }
  m_align[0]->setChecked(true);
  addWidget(tr("Alignment:"), row(this, {m_align[0], m_align[1], m_align[2]}));

  m_sizeEdit = intEdit(this, 10, 100);
  m_slider = new QSlider(Qt::Horizontal, this);
  m_slider->setRange(10, 100);
  m_slider->setMaximumWidth(80);
  addWidget(tr("Size:"), row(this, {m_sizeEdit, new QLabel(QStringLiteral("%"), this), m_slider}));
  endVLayout();
  connect(m_sizeEdit, &QLineEdit::editingFinished, this, &ThumbnailsPopup::onSizeChanged);
  connect(m_sizeEdit, &QLineEdit::returnPressed, this, &ThumbnailsPopup::onSizeChanged);
  connect(m_slider, &QSlider::valueChanged, this, &ThumbnailsPopup::onSliderChanged);

  auto *generate = new QPushButton(tr("Generate"), this);
  auto *cancel = new QPushButton(tr("Cancel"), this);
  connect(generate, &QPushButton::clicked, this, &ThumbnailsPopup::onGenerateClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(generate, cancel);
}

// Leaves the choice between all, current and a range of scenes as it was last time, but resets the
// range to the whole storyboard.
void ThumbnailsPopup::init() {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  const int n = sb ? sb->getSceneCount() : 0;
  // The top stays at least 1, so that an empty storyboard does not put it below the bottom of 1.
  m_fromEdit->validator->setTop(std::max(n, 1));
  m_toEdit->validator->setTop(std::max(n, 1));
  TApp *app = TApp::instance();
  setNumber(m_sizeEdit, app->getThumbnailSize());
  m_slider->setValue(app->getThumbnailSize());
  m_align[std::clamp(app->getThumbnailAlignment(), 0, 2)]->setChecked(true);
  setNumber(m_fromEdit, 1);
  setNumber(m_toEdit, n);
}

// Runs on user clicks only, not on setChecked(). The constructor checks m_from, which agrees with
// the range fields starting enabled.
void ThumbnailsPopup::onSceneButtonClicked(QAbstractButton *button) {
  m_fromEdit->setEnabled(button == m_from);
  m_toEdit->setEnabled(button == m_from);
}

void ThumbnailsPopup::onSliderChanged(int value) {
  // The comparison keeps the text from being rewritten when the slider moved because of the field.
  if (m_sizeEdit->value() != value) setNumber(m_sizeEdit, value);
}

void ThumbnailsPopup::onSizeChanged() {
  // Typing 5 gives 10 in both the field and the slider, since a validator may let an unfinished
  // number through.
  const int v = std::clamp(m_sizeEdit->value(), 10, 100);
  if (m_sizeEdit->value() != v) setNumber(m_sizeEdit, v);
  if (m_slider->value() != v) m_slider->setValue(v);
}

void ThumbnailsPopup::generateThumbnails(Larkmere::Scene *scene) {
  if (!scene) return;
  for (int i = 0; i < scene->getXSheetPageCount(); ++i) {
    XSheetPage *page = scene->getXSheetPage(i);
    // The old thumbnails go first, so that generating again replaces them instead of adding a
    // second set.
    page->clearThumbnails();
    page->generateThumbnails();
  }
}

void ThumbnailsPopup::onGenerateClicked() {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return;
  TApp *app = TApp::instance();
  // Stored before any page is generated, because the size and alignment are not passed along with
  // the call.
  app->setThumbnailSize(m_slider->value());
  app->setThumbnailAlignment(m_align[1]->isChecked() ? 1 : m_align[2]->isChecked() ? 2 : 0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (m_current->isChecked()) {
    XSheetPage *page = app->getXSheetPageHandle()->getPage();
    // Override cursors stack in Qt, so each early return has to take its own one back. The dialog
    // stays open and the storyboard is not marked modified.
    if (!page) {
      QApplication::restoreOverrideCursor();
      return;
    }
    generateThumbnails(page->getScene());
  } else if (m_from->isChecked()) {
    const int from = m_fromEdit->value(), to = m_toEdit->value();
    if (to < from) {
      QApplication::restoreOverrideCursor();
      return;
    }
    // The fields count from 1 and the scenes from 0: a range of 2 to 4 visits indices 1, 2 and 3.
    for (int i = from - 1; i <= to - 1; ++i)
      generateThumbnails(sb->getScene(i));
  } else {
    for (int i = 0; i < sb->getSceneCount(); ++i)
      generateThumbnails(sb->getScene(i));
  }
  QApplication::restoreOverrideCursor();
  // Not undoable, but the user's work all the same: quitting asks to save it.
  app->getStoryBoardHandle()->setModified(true);
  accept();
}
