#include "app/storyboardsettingspopup.h"

#include "app/popuputils.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/storyboard.h"

#include "framerate.h"
#include "timewidget.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {
QLineEdit *makeTextField(QWidget *parent) {
  auto *field = new QLineEdit(parent);
  field->setFixedHeight(22);
  field->setMinimumWidth(200);
  return field;
}

QLineEdit *makeCanvasField(QWidget *parent, bool enabled) {
  auto *field = new QLineEdit(parent);
  field->setFixedHeight(22);
  field->setMaximumWidth(50);
  field->setMaxLength(4);
  // A canvas of no width or height is no raster: sizes start at 1.
  field->setValidator(new QIntValidator(1, 5000, field));
  field->setEnabled(enabled);
  return field;
}
// Gives the storyboard's field the value the dialog shows; true when that is a change.
template <typename T, typename Get, typename Set>
bool assign(Larkmere::StoryBoard *sb, Get get, Set set, const T &value) {
  if ((sb->*get)() == value) return false;
  (sb->*set)(value);
  return true;
}
} // namespace

StoryboardSettingsPopup::StoryboardSettingsPopup(bool isNew)
    : LkDialog(nullptr, true, 12), m_isNew(isNew) {
  setWindowTitle(tr("Storyboard Settings"));
  m_labelWidth = 130;
  beginVLayout();

  m_productionField = makeTextField(this);
  m_titleField = makeTextField(this);
  m_episodeField = makeTextField(this);
  m_episodeCodeField = makeTextField(this);
  addWidget(tr("Production:"), m_productionField);
  addWidget(tr("Title:"), m_titleField);
  addWidget(tr("Episode:"), m_episodeField);
  addWidget(tr("Episode Code:"), m_episodeCodeField);

  m_offsetField = new TimeWidget(this, true, 12, 60);
  m_offsetField->setFixedHeight(22);
  m_offsetField->setMaximumWidth(90);
  m_offsetField->setTimeCode(0);
  addWidget(tr("Timecode Offset:"), m_offsetField);

  m_fpsBox = new QSpinBox(this);
  m_fpsBox->setRange(1, 99);
  m_fpsBox->setMaximumWidth(50);
  m_fpsBox->setFixedHeight(22);
  addWidget(tr("Frame Rate:"), m_fpsBox);
  // The offset is a time code: typed before or after the rate, it keeps the time it shows and
  // counts its frames at the rate the box shows.
  m_rate = new FrameRate(m_fpsBox->value(), this);
  m_offsetField->setFrameRate(m_rate, TimeWidget::KeepTime);
  connect(m_fpsBox, &QSpinBox::valueChanged, m_rate, &FrameRate::setFPS);

  auto *resolutionRow = new QWidget(this);
  resolutionRow->setFixedHeight(22);
  auto *resolutionLayout = new QHBoxLayout(resolutionRow);
  resolutionLayout->setContentsMargins(0, 0, 0, 0);
  m_normalButton = new QRadioButton(tr("Normal"), resolutionRow);
  m_highButton = new QRadioButton(tr("High"), resolutionRow);
  m_normalButton->setChecked(true);
  resolutionLayout->addWidget(m_normalButton);
  resolutionLayout->addWidget(m_highButton);
  resolutionLayout->addStretch();
  addWidget(tr("Printing Resolution:"), resolutionRow);

  addSeparator(tr("Sketch Canvas Size"));

  auto *canvasRow = new QWidget(this);
  canvasRow->setFixedHeight(22);
  auto *canvasLayout = new QHBoxLayout(canvasRow);
  canvasLayout->setContentsMargins(0, 0, 0, 0);
  m_canvasWidthField = makeCanvasField(canvasRow, isNew);
  m_canvasHeightField = makeCanvasField(canvasRow, isNew);
  auto *heightLabel = new QLabel(tr("Height:"), canvasRow);
  heightLabel->setFixedHeight(22);
  heightLabel->setMaximumWidth(70);
  canvasLayout->addWidget(m_canvasWidthField);
  canvasLayout->addStretch();
  canvasLayout->addWidget(heightLabel);
  canvasLayout->addWidget(m_canvasHeightField);
  canvasLayout->addStretch();
  addWidget(tr("Width:"), canvasRow);

  endVLayout();
  m_okButton = new QPushButton(tr("OK"), this);
  m_cancelButton = new QPushButton(tr("Cancel"), this);
  addButtonBarWidget(m_okButton, m_cancelButton);

  connect(m_okButton, &QPushButton::clicked, this, &StoryboardSettingsPopup::onOkClicked);
  connect(m_cancelButton, &QPushButton::clicked, this, &StoryboardSettingsPopup::onCancelClicked);
}

void StoryboardSettingsPopup::init(bool isNew) {
  Larkmere::StoryBoard *storyBoard = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  if (!storyBoard) return;
  // The rate first: the offset is the storyboard's frames, shown at its rate.
  m_fpsBox->setValue(storyBoard->getFPS());
  if (isNew) {
    m_offsetField->setTime(0);
  } else {
    m_productionField->setText(storyBoard->getProduction());
    m_titleField->setText(storyBoard->getTitle());
    m_episodeField->setText(storyBoard->getEpisode());
    m_episodeCodeField->setText(storyBoard->getEpisodeCode());
    m_offsetField->setTime(storyBoard->getFrameCountOffset());
  }
  if (storyBoard->getPrintHighRes())
    m_highButton->setChecked(true);
  else
    m_normalButton->setChecked(true);
  m_canvasWidthField->setText(QString::number(storyBoard->getCanvasSize().width()));
  m_canvasHeightField->setText(QString::number(storyBoard->getCanvasSize().height()));
}

QString StoryboardSettingsPopup::getProduction() const { return m_productionField->text(); }
QString StoryboardSettingsPopup::getTitle() const { return m_titleField->text(); }
QString StoryboardSettingsPopup::getEpisode() const { return m_episodeField->text(); }
QString StoryboardSettingsPopup::getEpisodeCode() const { return m_episodeCodeField->text(); }
int StoryboardSettingsPopup::getFPS() const { return m_fpsBox->value(); }
int StoryboardSettingsPopup::getFrameCountOffset() const { return m_offsetField->m_value; }

QSize StoryboardSettingsPopup::getCanvasSize() const {
  return QSize(m_canvasWidthField->text().toInt(), m_canvasHeightField->text().toInt());
}

void StoryboardSettingsPopup::onOkClicked() {
  TApp *app = TApp::instance();
  StoryBoardHandle *handle = app->getStoryBoardHandle();
  Larkmere::StoryBoard *storyBoard = handle->getStoryBoard();
  if (storyBoard) applyTo(storyBoard);
  app->setFPS(m_fpsBox->value());

  if (m_isNew) {
    // An empty, zero or too large field keeps the size it replaces; the fields then show it, so
    // that getCanvasSize() gives the same size to whoever builds the new storyboard.
    const QSize previous = storyBoard ? storyBoard->getCanvasSize() : app->getCanvasSize();
    const QSize size(PopupUtils::intFieldValue(m_canvasWidthField, previous.width()),
                     PopupUtils::intFieldValue(m_canvasHeightField, previous.height()));
    if (size != previous) handle->setCanvasSize(size);
    app->setCanvasSize(size);
  }
  accept();
}

// Only what differs is a change: OK with the values as they were leaves the storyboard
// unmodified and playback going; only a new rate stops playback, as every time shown moves.
void StoryboardSettingsPopup::applyTo(Larkmere::StoryBoard *sb) {
  using SB = Larkmere::StoryBoard;
  bool changed = assign(sb, &SB::getTitle, &SB::setTitle, m_titleField->text());
  changed |= assign(sb, &SB::getProduction, &SB::setProduction, m_productionField->text());
  changed |= assign(sb, &SB::getEpisode, &SB::setEpisode, m_episodeField->text());
  changed |= assign(sb, &SB::getEpisodeCode, &SB::setEpisodeCode, m_episodeCodeField->text());
  changed |= assign(sb, &SB::getPrintHighRes, &SB::setPrintHighRes, m_highButton->isChecked());
  const bool offsetChanged =
      assign(sb, &SB::getFrameCountOffset, &SB::setFrameCountOffset, getFrameCountOffset());
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  if (sb->getFPS() != m_fpsBox->value()) {
    handle->setFPS(m_fpsBox->value()); // marks the storyboard modified
    return;
  }
  if (changed || offsetChanged) handle->setModified(true);
  // The times counted from the offset (the ruler's, the animatic's) move with it.
  if (offsetChanged) handle->notifyTimeCodeChanged();
}

void StoryboardSettingsPopup::onCancelClicked() { reject(); }
