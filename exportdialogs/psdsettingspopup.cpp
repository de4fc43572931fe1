/*
 * Lets the user choose how a layered file is loaded and builds the paths that stand for its
 * layers. setPath and the two accepting buttons go through doPsdParser, which encodes the mode in
 * the file name given to TPSDParser and fills m_parser and m_levelPaths together. Changing the
 * mode or the group option only updates m_mode, so the parser and the paths follow at the next
 * parse. The query methods read the last parse and answer with an empty or negative value when
 * there is none.
 */
#include "exportdialogs/psdsettingspopup.h"

#include "texception.h"
#include "tpsdparser.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {
// These serve both as the combo box's items and as the keys onModeChanged compares with, so one
// cannot change without the other.
const QString SingleImage = QStringLiteral("Single Image");
const QString Layers = QStringLiteral("Layers");
const QString Scenes = QStringLiteral("Scenes");

constexpr int DescriptionWidth = 320, DescriptionMinHeight = 40;

QLabel *valueLabel(QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setFixedHeight(20);
  return label;
}

// A row layout holding the grid, then a stretch.
QHBoxLayout *withStretch(QLayout *inner) {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addLayout(inner);
  row->addStretch(1);
  return row;
}
} // namespace

const QStringList &modesDescription() {
  // Ordered as the modes 0 to 2, since showModeDescription indexes it by m_mode. The list is built
  // at the first call, so the translations found then are kept.
  static const QStringList descriptions{
      QObject::tr(
          "Flatten visible document layers into a single image. Layer styles are maintained."),
      QObject::tr("Load document layers as layers into a single scene."),
      QObject::tr("Load document layers as scenes."),
  };
  return descriptions;
}

PsdSettingsPopup::PsdSettingsPopup() : LkDialog(nullptr, true, 12) {
  setWindowTitle(tr("Import PSD File"));

  auto *fileGrid = new QGridLayout;
  fileGrid->setColumnMinimumWidth(0, 65);
  m_nameLabel = valueLabel(this);
  m_pathLabel = valueLabel(this);
  fileGrid->addWidget(new QLabel(tr("Name:"), this), 0, 0, Qt::AlignRight);
  fileGrid->addWidget(m_nameLabel, 0, 1);
  fileGrid->addWidget(new QLabel(tr("Path:"), this), 1, 0, Qt::AlignRight);
  fileGrid->addWidget(m_pathLabel, 1, 1);
  addLayout(withStretch(fileGrid));

  addSeparator();

  // The item texts are compared untranslated in onModeChanged.
  m_modeCombo = new QComboBox(this);
  // Filled before the signal is connected, so onModeChanged does not run here; the first item
  // matches the initial FLAT.
  m_modeCombo->addItems({SingleImage, Layers, Scenes});
  m_modeCombo->setMinimumWidth(140);
  m_description = new QTextEdit(this);
  m_description->setReadOnly(true);
  // As wide as the description needs to read in two lines; its height follows its text.
  m_description->setFixedWidth(DescriptionWidth);
  m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *modeGrid = new QGridLayout;
  modeGrid->setContentsMargins(0, 0, 0, 0);
  modeGrid->setColumnMinimumWidth(0, 65);
  modeGrid->addWidget(new QLabel(tr("Load As:"), this), 0, 0, Qt::AlignRight);
  modeGrid->addWidget(m_modeCombo, 0, 1);
  modeGrid->addWidget(m_description, 1, 1);
  addLayout(withStretch(modeGrid));

  addSeparator(tr("Group Option"));
  m_groupOption = new QButtonGroup(this);
  m_groupOption->setExclusive(true);
  m_ignoreGroups = new QRadioButton(tr("Ignore groups"), this);
  m_exposeGroups = new QRadioButton(tr("Expose layers in a group as layers in a scene"), this);
  // The ids matter: getFolderOption returns them, and 1 is what turns SCENES into
  // SCENES_WITH_GROUPS.
  m_groupOption->addButton(m_ignoreGroups, 0);
  m_groupOption->addButton(m_exposeGroups, 1);
  m_ignoreGroups->setChecked(true);
  auto *groupGrid = new QGridLayout;
  groupGrid->setContentsMargins(0, 0, 0, 0);
  groupGrid->setColumnMinimumWidth(0, 70);
  for (QRadioButton *b : {m_ignoreGroups, m_exposeGroups}) {
    b->setMaximumHeight(20);
    // The row count grows with each button added, which puts the buttons on successive rows.
    groupGrid->addWidget(b, groupGrid->rowCount(), 1);
  }
  addLayout(withStretch(groupGrid));
  setGroupOptionsEnabled(false);
  showModeDescription();

  connect(m_modeCombo, &QComboBox::currentTextChanged, this, &PsdSettingsPopup::onModeChanged);
  // idClicked reports clicks only, so checking a button from code would not update m_mode.
  connect(m_groupOption, &QButtonGroup::idClicked, this, &PsdSettingsPopup::onFolderOptionChange);

  m_applyToAllButton = new QPushButton(tr("Apply To All "), this);
  m_okButton = new QPushButton(tr("Ok"), this);
  m_cancelButton = new QPushButton(tr("Cancel"), this);
  m_okButton->setDefault(true);
  addButtonBarWidget(m_applyToAllButton, m_okButton);
  addButtonBarWidget(m_cancelButton);
  connect(m_applyToAllButton, &QPushButton::clicked, this, &PsdSettingsPopup::onApplyToAll);
  connect(m_okButton, &QPushButton::clicked, this, &PsdSettingsPopup::onOk);
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where TPSDParser is a complete type, as the unique_ptr member needs to delete it.
PsdSettingsPopup::~PsdSettingsPopup() = default;

// Parses in the mode left by the previous import, as m_mode is not reset. The path and the labels
// are those of the new file even when the parse fails.
bool PsdSettingsPopup::setPath(const TFilePath &path) {
  m_path = path;
  m_nameLabel->setText(path.getName());
  m_pathLabel->setText(path.getParentDir().getQString());
  return doPsdParser();
}

// The mode reaches the reader only through the file name. For art.psd, FLAT opens art.psd, LAYERS
// and SCENES open art#1.psd, and SCENES_WITH_GROUPS opens art#1#group.psd.
bool PsdSettingsPopup::doPsdParser() {
  // Whatever happens, nothing of the previous file is left to be imported as this one's.
  m_parser.reset();
  m_levelPaths.clear();
  m_error.clear();
  const QString name = m_path.getName();
  const QString type = QLatin1Char('.') + m_path.getType();
  const TFilePath folder = m_path.getParentDir();
  QString group;
  TFilePath input = m_path;
  if (m_mode == LAYERS || m_mode == SCENES) {
    input = folder + (name + QStringLiteral("#1") + type);
  } else if (m_mode == SCENES_WITH_GROUPS) {
    group = QStringLiteral("#group");
    input = folder + (name + QStringLiteral("#1") + group + type);
  }
  try {
    // If the constructor throws, m_parser stays null from the reset above. Only TImageException is
    // handled; other exceptions go on to the caller.
    m_parser = std::make_unique<TPSDParser>(input);
  } catch (const TImageException &e) {
    m_error = e.getMessage();
    showModeDescription();
    // Nothing can be accepted after a refusal; a later successful parse enables both buttons
    // again.
    m_okButton->setEnabled(false);
    m_applyToAllButton->setEnabled(false);
    return false;
  }
  for (int i = 0; i < m_parser->getLevelsCount(); ++i) {
    const int id = m_parser->getLevelId(i);
    // Id 5 gives art#5.psd, or art#5#group.psd with groups, while id 0 gives the name without a
    // number. Paths are added in the order of the reader's table, so one index serves both.
    const QString level = id > 0 ? QStringLiteral("#") + QString::number(id) : QString();
    m_levelPaths.push_back(folder + (name + level + group + type));
  }
  showModeDescription();
  m_okButton->setEnabled(true);
  m_applyToAllButton->setEnabled(true);
  return true;
}

int PsdSettingsPopup::levelId(int i) const {
  // The paths are filled from the parser's table, so an index within them is valid for the parser
  // too.
  if (!m_parser || i < 0 || i >= getPsdLevelCount()) return -1;
  return m_parser->getLevelId(i);
}

TFilePath PsdSettingsPopup::getPsdPath(int i) const {
  if (i < 0 || i >= getPsdLevelCount()) return TFilePath();
  return m_levelPaths[size_t(i)];
}

// The reader takes the entry's index here, whereas getFramesCount and getFrameId take its layer
// id.
bool PsdSettingsPopup::isFolder(int i) const { return levelId(i) >= 0 && m_parser->isFolder(i); }

int PsdSettingsPopup::getFramesCount(int i) const {
  const int id = levelId(i);
  return id < 0 ? 0 : m_parser->getFramesCount(id);
}

TFilePath PsdSettingsPopup::getPsdFramePath(int i, int j) const {
  const int id = levelId(i);
  if (id < 0) return TFilePath();
  // j is handed to the reader unchecked; a negative frame id coming back gives an empty path.
  const int frame = m_parser->getFrameId(id, j);
  if (frame < 0) return TFilePath();
  // Frame id 7 of art.psd gives art#7.psd and id 0 gives art.psd. No group suffix is added, even
  // in SCENES_WITH_GROUPS.
  const QString level = frame >= 1 ? QStringLiteral("#") + QString::number(frame) : QString();
  return m_path.getParentDir() + (m_path.getName() + level + QLatin1Char('.') + m_path.getType());
}

bool PsdSettingsPopup::isSubFolder(int i, int j) const {
  return levelId(i) >= 0 && m_parser->isSubFolder(i, j);
}

int PsdSettingsPopup::getFolderOption() const { return m_groupOption->checkedId(); }

// Goes from entry i to its layer id, from there to the id of frame j, and back to that id's index
// in the level table, the kind of index the other queries take.
int PsdSettingsPopup::getSubfolderLevelIndex(int i, int j) const {
  const int id = levelId(i);
  return id < 0 ? -1 : m_parser->getLevelIndexById(m_parser->getFrameId(id, j));
}

void PsdSettingsPopup::onOk() {
  // Parsed again because the mode may have changed since setPath, leaving the parser and the paths
  // of the earlier mode. On failure the dialog stays open with the reason shown.
  if (doPsdParser()) accept();
}

void PsdSettingsPopup::onApplyToAll() {
  if (!doPsdParser()) return;
  // Set only once the parse has succeeded. Nothing in the dialog clears it again; that is left to
  // setApplyToAll.
  m_applyToAll = true;
  accept();
}

void PsdSettingsPopup::onModeChanged(const QString &mode) {
  if (mode == SingleImage) {
    m_mode = FLAT;
    setGroupOptionsEnabled(false);
  } else if (mode == Layers) {
    m_mode = LAYERS;
    setGroupOptionsEnabled(false);
  } else if (mode == Scenes) {
    // The group buttons keep their check while disabled, so returning to Scenes takes up the
    // earlier choice.
    m_mode = m_groupOption->checkedId() == 1 ? SCENES_WITH_GROUPS : SCENES;
    setGroupOptionsEnabled(true);
  }
  showModeDescription();
}

void PsdSettingsPopup::onFolderOptionChange(int id) {
  // The buttons can be clicked only while Scenes is chosen, so this cannot override FLAT or
  // LAYERS. Both scene modes share one description, which therefore needs no refresh.
  m_mode = id == 1 ? SCENES_WITH_GROUPS : SCENES;
}

void PsdSettingsPopup::setGroupOptionsEnabled(bool on) {
  m_ignoreGroups->setEnabled(on);
  m_exposeGroups->setEnabled(on);
}

// A file the reader refused shows the reason in place of the description.
void PsdSettingsPopup::showModeDescription() {
  // The error lasts until the next parse, so changing the mode meanwhile keeps the reason on show.
  if (!m_error.isEmpty()) {
    m_description->setPlainText(cannotReadFileMessage(m_path.getQName(), m_error));
  } else {
    // SCENES_WITH_GROUPS is 3 and has no text of its own: min(3, 2) picks the one for scenes.
    m_description->setPlainText(modesDescription().value(std::min(m_mode, 2)));
  }
  fitDescription();
}

// The box takes the height of its whole text, never cutting a line.
void PsdSettingsPopup::fitDescription() {
  const int frame = 2 * m_description->frameWidth();
  QTextDocument *document = m_description->document();
  // The width must be set before the height is read, as it decides where the lines wrap. With a
  // frame width of 1 the text wraps at 318, and a text 45.2 high gives 46 + 2 = 48.
  document->setTextWidth(DescriptionWidth - frame);
  const int height = int(std::ceil(document->size().height())) + frame;
  m_description->setFixedHeight(std::max(DescriptionMinHeight, height));
}

void PsdSettingsPopup::showEvent(QShowEvent *e) {
  // The style and the font are settled now.
  fitDescription();
  LkDialog::showEvent(e);
}
