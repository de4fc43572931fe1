/*
 * Runs the camera settings dialog and the small dialog that names a new resolution. init copies
 * the storyboard's camera into the fields; after that, typing a size looks for an entry to show in
 * the box, while choosing an entry writes its values into the fields. The camera values reach the
 * storyboard and the preferences only on OK, but adding or removing a named resolution changes the
 * shared list at once, and Cancel does not take that back. Box index 0 is "<custom>" and the
 * list's entries follow from index 1, in list order.
 */
#include "app/camerapopup.h"

#include "app/popuputils.h"
#include "app/resolutionlist.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/storyboard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace {
// Six significant digits, so 16/9 shows as 1.77778. onOkClicked reads the ratio back from this
// text, so this is also the precision that gets stored.
QString ratioText(double ar) { return QString::number(ar, 'g', 6); }

// A row widget of fixed height 22 whose horizontal layout keeps its children at their sizes,
// left-aligned.
QHBoxLayout *makeRow(QWidget *row, int spacing) {
  row->setFixedHeight(22);
  auto *layout = new QHBoxLayout(row);
  layout->setSpacing(spacing);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setAlignment(Qt::AlignLeft);
  return layout;
}

QLineEdit *makeNumberField(QWidget *parent, int maxWidth, int maxLength, int bottom, int top) {
  auto *field = new QLineEdit(parent);
  field->setMaximumHeight(22);
  field->setMaximumWidth(maxWidth);
  field->setMaxLength(maxLength);
  // The validator keeps letters out while typing, but an empty field counts as unfinished and
  // stays, and setText bypasses the check. Code that reads the field has to test the number again.
  field->setValidator(new QIntValidator(bottom, top, field));
  return field;
}
} // namespace

//-----------------------------------------------------------------------------

ResolutionNamePopup::ResolutionNamePopup() : LkDialog(nullptr, true, 12) {
  setWindowTitle(tr("Resolution Name"));
  m_name = new QLineEdit(this);
  addWidget(m_name, true);

  auto *ok = new QPushButton(tr("OK"), this);
  ok->setDefault(true);
  auto *cancel = new QPushButton(tr("Cancel"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(ok, cancel);
}

QString ResolutionNamePopup::getName() const { return m_name->text(); }

void ResolutionNamePopup::removeName() { m_name->clear(); }

//-----------------------------------------------------------------------------

CameraPopup::CameraPopup() : LkDialog(nullptr, true, 12), m_namePopup(new ResolutionNamePopup()) {
  setWindowTitle(tr("Camera Settings"));
  beginVLayout();
  m_labelWidth = 80;

  // Width, height and the field aspect ratio. Sizes start at 1: later code divides by both.
  auto *sizeRow = new QWidget(this);
  QHBoxLayout *sizeLayout = makeRow(sizeRow, 15);
  m_widthField = makeNumberField(sizeRow, 50, 4, 1, ResListManager::MaxSize);
  m_heightField = makeNumberField(sizeRow, 50, 4, 1, ResListManager::MaxSize);
  m_ratioLabel = new QLabel(sizeRow);
  m_ratioLabel->setMaximumHeight(22);
  m_ratioLabel->setFixedWidth(60);
  sizeLayout->addWidget(m_widthField);
  sizeLayout->addWidget(new QLabel(tr("Height:"), sizeRow));
  sizeLayout->addWidget(m_heightField);
  sizeLayout->addWidget(new QLabel(tr("A/R:"), sizeRow));
  sizeLayout->addWidget(m_ratioLabel);
  addWidget(tr("Width:"), sizeRow);

  // The named resolutions with their add and remove buttons.
  auto *listRow = new QWidget(this);
  QHBoxLayout *listLayout = makeRow(listRow, 10);
  m_resolutionBox = new QComboBox(listRow);
  m_resolutionBox->setMaximumSize(250, 22);
  m_addButton = new QPushButton(QStringLiteral("+"), listRow);
  m_addButton->setObjectName(QStringLiteral("cameraButton"));
  m_removeButton = new QPushButton(QStringLiteral("-"), listRow);
  m_removeButton->setObjectName(QStringLiteral("cameraButton"));
  listLayout->addWidget(m_resolutionBox, 1, Qt::AlignLeft);
  listLayout->addWidget(m_addButton, 1, Qt::AlignLeft);
  listLayout->addWidget(m_removeButton, 1, Qt::AlignLeft);
  addWidget(QString(), listRow);

  m_fitBox = new QComboBox(this);
  // init and onOkClicked rely on this order: index 0 means vertical.
  m_fitBox->addItem(tr("Vertical"));
  m_fitBox->addItem(tr("Horizontal"));
  m_fitBox->setMaximumSize(250, 22);
  m_fitBox->setFixedHeight(22);
  addWidget(tr("Fit:"), m_fitBox);

  auto *defaultRow = new QWidget(this);
  QHBoxLayout *defaultLayout = makeRow(defaultRow, 5);
  m_defaultSizeField = makeNumberField(defaultRow, 40, 3, 1, 100);
  auto *percent = new QLabel(QStringLiteral("%"), defaultRow);
  percent->setMaximumSize(20, 22);
  defaultLayout->addWidget(m_defaultSizeField);
  defaultLayout->addWidget(percent);
  addWidget(tr("Default Size:"), defaultRow);

  endVLayout();
  m_okButton = new QPushButton(tr("OK"), this);
  m_cancelButton = new QPushButton(tr("Cancel"), this);
  addButtonBarWidget(m_okButton, m_cancelButton);

  // textEdited fires only for typing: values the dialog puts in itself keep the ratio shown.
  connect(m_widthField, &QLineEdit::textEdited, this, &CameraPopup::onCameraWidthChanged);
  connect(m_heightField, &QLineEdit::textEdited, this, &CameraPopup::onCameraHeightChanged);
  // Fires for changes made by code as well as by the user, so rebuilding the box also calls
  // setCamera.
  connect(m_resolutionBox, &QComboBox::currentIndexChanged, this,
          [this](int index) { setCamera(m_resolutionBox->itemText(index)); });
  connect(m_addButton, &QPushButton::clicked, this, &CameraPopup::addCameraRes);
  connect(m_removeButton, &QPushButton::clicked, this, &CameraPopup::removeCameraRes);
  connect(m_okButton, &QPushButton::clicked, this, &CameraPopup::onOkClicked);
  connect(m_cancelButton, &QPushButton::clicked, this, &CameraPopup::onCancelClicked);
}

CameraPopup::~CameraPopup() { delete m_namePopup; }

void CameraPopup::init() {
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  Larkmere::StoryBoard *storyBoard = handle->getStoryBoard();
  if (!storyBoard) return;
  const QSize size = handle->getCameraSize();
  m_widthField->setText(QString::number(size.width()));
  m_heightField->setText(QString::number(size.height()));
  if (size.height() != 0) m_ratioLabel->setText(ratioText(storyBoard->getFieldAR()));
  m_fitBox->setCurrentIndex(handle->getCameraVerticalFit() ? 0 : 1);
  // A factor shown as a whole percentage. Rounding matters: 0.29 * 100 comes out just under 29 in
  // floating point, and truncation would show 28.
  m_defaultSizeField->setText(QString::number(std::lround(handle->getDefaultCameraSize() * 100)));
  // Comes last because a matching entry is selected here, and setCamera then overwrites the width,
  // height and ratio just set with the entry's own.
  initResListOm(size, storyBoard->getFieldAR());
}

int CameraPopup::matchingEntry(const QSize &size, double ar, bool anyRatio) {
  int position = 0, sameSize = 0;
  for (const auto &entry : ResListManager::instance()->getResList()) {
    // Counted before the tests, so the first entry has position 1 and 0 is left for "<custom>".
    ++position;
    const ResListManager::Res &res = entry.second;
    if (res.xres != size.width() || res.yres != size.height()) continue;
    // The tolerance lets a ratio rounded by ratioText still match: 1.77778 differs from 16/9 by
    // about 0.000002.
    if (res.ar - 0.0001 < ar && ar < res.ar + 0.0001) return position;
    // Only remembered, since a later entry of the same size may still match the ratio. Typing 720
    // x 576 gives 1.25; an entry of that size with 1.3333 is returned only if none has 1.25.
    if (anyRatio && sameSize == 0) sameSize = position;
  }
  return sameSize;
}

void CameraPopup::initResListOm(const QSize &size, double ar) {
  // Clearing and refilling can move the current index to -1 and then to 0. setCamera ignores the
  // empty text and the "<custom>" that these bring, so the fields survive the rebuild.
  m_resolutionBox->clear();
  m_resolutionBox->addItem(QStringLiteral("<custom>"));
  for (const auto &entry : ResListManager::instance()->getResList())
    m_resolutionBox->addItem(QString::fromStdString(entry.first));
  // Selecting an entry fills the fields through setCamera.
  m_resolutionBox->setCurrentIndex(matchingEntry(size, ar));
}

void CameraPopup::setCamera(const QString &text) {
  if (text.isEmpty() || text == QLatin1String("<custom>")) return;
  const ResListManager::Res *res = ResListManager::instance()->getRes(text.toStdString());
  if (!res) return;
  m_widthField->setText(QString::number(res->xres));
  m_heightField->setText(QString::number(res->yres));
  if (res->yres != 0) m_ratioLabel->setText(ratioText(res->ar));
}

void CameraPopup::onCameraWidthChanged() {
  const double width = m_widthField->text().toDouble();
  const double height = m_heightField->text().toDouble();
  // The menu names the size typed as it will when the dialog opens again: an entry of that
  // size, otherwise "<custom>". The fields already hold the entry's values.
  const QSignalBlocker keepFields(m_resolutionBox);
  // An empty field reads as 0. No ratio can be formed with a height of 0, so the label keeps the
  // last one.
  if (height == 0) {
    m_resolutionBox->setCurrentIndex(0);
    return;
  }
  // A size of square pixels takes its own ratio; a named size whose pixels are not square takes
  // its entry's, as choosing it from the menu does (PAL's 720 x 576 is a 4/3 picture).
  const int index = matchingEntry(QSize(int(width), int(height)), width / height, true);
  const ResListManager::Res *res =
      index > 0 ? ResListManager::instance()->getRes(m_resolutionBox->itemText(index).toStdString())
                : nullptr;
  m_ratioLabel->setText(ratioText(res ? res->ar : width / height));
  if (layout()) layout()->update();
  m_resolutionBox->setCurrentIndex(index);
}

void CameraPopup::onCameraHeightChanged() { onCameraWidthChanged(); }

void CameraPopup::onOkClicked() {
  TApp *app = TApp::instance();
  StoryBoardHandle *handle = app->getStoryBoardHandle();
  Larkmere::StoryBoard *storyBoard = handle->getStoryBoard();

  // An empty, zero or out-of-range field keeps the value it replaces.
  const QSize previousSize = storyBoard ? storyBoard->getCameraSize() : app->getCameraSize();
  const int width = PopupUtils::intFieldValue(m_widthField, previousSize.width());
  const int height = PopupUtils::intFieldValue(m_heightField, previousSize.height());
  handle->setCameraSize(QSize(width, height));
  app->setCameraSize(QSize(width, height));

  if (storyBoard) {
    bool ok = false;
    // Taken from the label and not from width / height, because an entry's pixels need not be
    // square: 720 x 576 divides to 1.25 while the label may show an entry's 1.33333.
    const double ar = m_ratioLabel->text().toDouble(&ok);
    if (ok && std::isfinite(ar) && ar > 0)
      storyBoard->setFieldAR(ar);
    else
      m_ratioLabel->setText(ratioText(storyBoard->getFieldAR()));
  }

  const double previousDefault =
      storyBoard ? storyBoard->getDefaultCameraSize() : app->getDefaultCameraSize();
  // Whole percent back to a factor: 75 becomes 0.75. The previous factor is turned into percent
  // first, so that both take the same path.
  const double defaultSize =
      PopupUtils::intFieldValue(m_defaultSizeField, int(std::lround(previousDefault * 100))) * 0.01;
  handle->setDefaultCameraSize(defaultSize);
  app->setDefaultCameraSize(defaultSize);

  const bool verticalFit = m_fitBox->currentIndex() == 0;
  handle->setCameraVerticalFit(verticalFit);
  app->setCameraVerticalFit(verticalFit);

  accept();
}

void CameraPopup::onCancelClicked() { reject(); }

void CameraPopup::addCameraRes() {
  // A return key pressed in a field also reaches this button; only a click adds.
  if (!m_addButton->hasFocus()) return;
  const int width = m_widthField->text().toInt();
  const int height = m_heightField->text().toInt();
  // OK falls back to the previous size, but a new entry has no earlier value to keep, so an
  // unusable size is refused here.
  if (width < 1 || height < 1 || width > ResListManager::MaxSize ||
      height > ResListManager::MaxSize) {
    PopupUtils::warning(this, tr("The camera width and height must be numbers from 1 to %1.")
                                  .arg(ResListManager::MaxSize));
    return;
  }

  // A cancelled round returns before the clearing further down, so its text may still be there.
  if (!m_namePopup->getName().isEmpty()) m_namePopup->removeName();
  if (m_namePopup->exec() != QDialog::Accepted) return;
  const std::string name = m_namePopup->getName().toStdString();
  m_namePopup->removeName();

  ResListManager *list = ResListManager::instance();
  // A new entry gets the ratio of square pixels, whatever the label shows: 1920 x 1080 gives about
  // 1.7778.
  const double ar = double(width) / double(height);
  // This line is the entry's key in the list. It serves the check for an existing entry and, after
  // adding, the search for the new one.
  const std::string line = ResListManager::makeLine(name, width, height, ar);
  if (list->getRes(line) &&
      PopupUtils::warning(
          this,
          tr("A camera with the same name already exist.\nDo you want to replace it?.", "WARNING"),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
    return;
  // An empty name would not read back; nothing is stored then.
  if (!list->add(name, width, height, ar)) return;

  // This size matches no usable entry, so the rebuilt box rests on "<custom>" and the fields stay
  // untouched until the new entry is selected below.
  initResListOm(QSize(-1, -1), 1.0);
  const auto &entries = list->getResList();
  const auto it = entries.find(line);
  // The distance counts from 0 and the box has "<custom>" in front, so the first entry is at index
  // 1. Selecting it fills the fields through setCamera.
  if (it != entries.end())
    m_resolutionBox->setCurrentIndex(int(std::distance(entries.begin(), it)) + 1);
}

void CameraPopup::removeCameraRes() {
  // Index 0 is "<custom>", which is not in the list and cannot be deleted; -1 means nothing is
  // selected.
  if (m_resolutionBox->currentIndex() <= 0) return;
  const QString text = m_resolutionBox->currentText();
  if (PopupUtils::warning(this,
                          tr("You are deleting the camera %1.\nAre you sure?", "WARNING").arg(text),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
    return;
  ResListManager::instance()->remove(text.toStdString());
  // The fields keep the deleted entry's numbers, now shown as "<custom>".
  initResListOm(QSize(-1, -1), 1.0);
  m_resolutionBox->setCurrentIndex(0);
}
