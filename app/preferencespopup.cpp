/*
 * Builds the preferences form, fills it from the application singleton and writes it back on OK.
 * The constructor lays out and connects the widgets, and init() then loads the current values, so
 * it has to run before the user sees the form. Edits wait in the widgets until onOkClicked()
 * passes them to the application; the language takes a separate path, through its change handler
 * straight into the settings store. The rows of the combo boxes double as enum values or as keys
 * of the language map, which ties their order to the stored data.
 */
#include "app/preferencespopup.h"

#include "app/popuputils.h"
#include "app/tapp.h"
#include "app/coloredit.h"
#include "app/settingskeys.h"

#include "timewidget.h"
#include "tsystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>

namespace {
QCheckBox *makeCheckBox(const QString &text, QWidget *parent) {
  auto *box = new QCheckBox(text, parent);
  box->setFixedHeight(22);
  return box;
}
} // namespace

PreferencesPopup::PreferencesPopup() : LkDialog(nullptr, true, 12) {
  setWindowTitle(tr("Preferences"));
  m_labelWidth = 150;
  beginVLayout();

  // Has to come before the language box: the size of the map decides whether there is a box at
  // all, and the other methods test the pointer for null.
  fillLanguageMaps();
  if (m_languageMap.size() > 1) {
    m_languageBox = new QComboBox(this);
    m_languageBox->setFixedHeight(22);
    // The map iterates by key, and its keys run 0, 1, 2 without gaps, so each row number equals
    // its key. init() and the change handler both look languages up on that basis.
    for (const auto &language : m_languageMap)
      m_languageBox->addItem(language.second);
    addWidget(tr("Language*:"), m_languageBox);
  }

  m_sceneNumberingBox = new QComboBox(this);
  m_sceneNumberingBox->setFixedHeight(22);
  // The rows must stay in the order of TApp::SceneNumbering: init() and onOkClicked() cast between
  // the row and the enum without any table.
  m_sceneNumberingBox->addItems({tr("Scene Number"), tr("Scene Number . Panel Number"),
                                 tr("Scene Number . Panel Number / Total Number"),
                                 tr("Scene Number , CONT ")});
  addWidget(tr("Scene Numbering:"), m_sceneNumberingBox);

  m_timeCodeBox = new QComboBox(this);
  m_timeCodeBox->setFixedHeight(22);
  // Same rule for TApp::TimeCode; the row number also goes unchanged to the duration field as its
  // format.
  m_timeCodeBox->addItems({tr("HH:MM:SS:FF"), tr("MM:SS:FF"), tr("SS:FF"), tr("Frames")});
  addWidget(tr("Panel Duration Format:"), m_timeCodeBox);

  m_durationField = new TimeWidget(this, true, 12, 60);
  m_durationField->setFixedHeight(22);
  m_durationField->setMaximumWidth(90);
  addWidget(tr("Default Panel Duration:"), m_durationField);

  auto *undoRow = new QWidget(this);
  undoRow->setFixedHeight(30);
  auto *undoLayout = new QHBoxLayout(undoRow);
  undoLayout->setAlignment(Qt::AlignLeft);
  undoLayout->setSizeConstraint(QLayout::SetFixedSize);
  undoLayout->setContentsMargins(0, 0, 0, 0);
  undoLayout->setSpacing(10);
  m_undoLevelsBox = new QSpinBox(undoRow);
  // The spin box clamps what it is given, so a stored 200 would show as 150 and be saved as 150 on
  // OK.
  m_undoLevelsBox->setRange(0, 150);
  m_undoLevelsBox->setMaximumWidth(60);
  m_undoLevelsBox->setFixedHeight(22);
  undoLayout->addWidget(m_undoLevelsBox);
  addWidget(tr("Undo Levels*:"), undoRow);

  m_symbolsBox = makeCheckBox(tr("Include Symbols When Exporting"), this);
  addWidget(QString(), m_symbolsBox);

  addSeparator(tr("QuickTime and AVI Animatic"));
  m_timeCodeLabelBox = makeCheckBox(tr("Include Timecode"), this);
  m_sceneTimeCodeBox = makeCheckBox(tr("Include Scene Timecode"), this);
  m_episodeCodeBox = makeCheckBox(tr("Include Episode Code"), this);
  m_sceneNumberingLabelBox = makeCheckBox(tr("Include Scene Numbering"), this);
  addWidget(QString(), m_timeCodeLabelBox);
  addWidget(QString(), m_sceneTimeCodeBox);
  addWidget(QString(), m_episodeCodeBox);
  addWidget(QString(), m_sceneNumberingLabelBox);

  auto *positionRow = new QWidget(this);
  auto *positionLayout = new QHBoxLayout(positionRow);
  positionLayout->setContentsMargins(0, 0, 0, 0);
  positionLayout->setSpacing(0);
  m_bottomButton = new QRadioButton(tr("Bottom"), positionRow);
  m_topButton = new QRadioButton(tr("Top"), positionRow);
  // Both buttons have the same parent, which makes them exclusive: checking one unchecks the
  // other, so init() only ever checks and onOkClicked() reads just one of them.
  for (QRadioButton *button : {m_bottomButton, m_topButton}) {
    button->setFixedHeight(22);
    // 60 pixels, or what the translated text needs.
    button->setFixedWidth(qMax(60, button->sizeHint().width()));
    positionLayout->addWidget(button);
  }
  positionLayout->addStretch();
  m_bottomButton->setChecked(true);
  addWidget(tr("Information Position:"), positionRow);

  addSeparator(tr("Exposure Sheet Editor"));
  m_markerIntervalField = new QLineEdit(this);
  m_markerIntervalField->setFixedHeight(22);
  m_markerIntervalField->setMaximumWidth(50);
  m_markerIntervalField->setMaxLength(4);
  // The field owns the validator. Its range is read back by PopupUtils::intFieldValue() on OK, so
  // changing the limits here also changes what is saved.
  m_markerIntervalField->setValidator(new QIntValidator(1, 100, m_markerIntervalField));
  addWidget(tr("Marker Interval:"), m_markerIntervalField);

  addSeparator(tr("Camera Color"));
  m_startColor = new ColorEdit(this, Qt::red, 30);
  m_endColor = new ColorEdit(this, Qt::red, 30);
  addWidget(tr("Starting Position:"), m_startColor);
  addWidget(tr("Ending Position:"), m_endColor);

  auto *note =
      new QLabel(tr("*Changes will take effect <br>the next time you start Plotvane"), this);
  note->setStyleSheet(QStringLiteral("font-size: 10px; font: italic;"));
  addWidget(note, true);

  endVLayout();
  m_okButton = new QPushButton(tr("OK"), this);
  m_cancelButton = new QPushButton(tr("Cancel"), this);
  addButtonBarWidget(m_okButton, m_cancelButton);

  // Connected only after the boxes are filled. Adding the first item moves the index from -1 to 0,
  // and with the connection already made, building the dialog would overwrite the stored language
  // with English.
  if (m_languageBox)
    connect(m_languageBox, &QComboBox::currentIndexChanged, this,
            &PreferencesPopup::onLanguageCurrentIndexChanged);
  connect(m_timeCodeBox, &QComboBox::currentIndexChanged, this,
          &PreferencesPopup::onTimeCodeCurrentIndexChanged);
  connect(m_okButton, &QPushButton::clicked, this, &PreferencesPopup::onOkClicked);
  connect(m_cancelButton, &QPushButton::clicked, this, &PreferencesPopup::onCancelClicked);
}

PreferencesPopup::~PreferencesPopup() = default;

void PreferencesPopup::fillLanguageMaps() {
  // English has no folder of its own to be found by; key 0 is reserved for it and is also the row
  // init() falls back to.
  m_languageMap[0] = QStringLiteral("English");
  const TFilePath languagePath = TApp::instance()->getLanguagePath();
  QList<TFilePath> entries;
  // A missing or unreadable folder leaves English alone.
  if (!TSystem::readDirectory(entries, languagePath, true, false, false)) return;
  // The key advances only for an accepted folder, which keeps the keys without gaps: a folder, a
  // plain file and another folder get 1, nothing and 2.
  int key = 1;
  for (const TFilePath &entry : entries) {
    if (entry == languagePath) continue;
    if (!TFileStatus(entry).isDirectory()) continue;
    m_languageMap[key++] = QString::fromStdWString(entry.getWideName());
  }
}

void PreferencesPopup::init() {
  TApp *app = TApp::instance();
  if (m_languageBox) {
    const QString language = QSettings().value(SettingsKeys::languagePath()).toString();
    // A stored name that matches no known language leaves row 0, English, selected.
    int index = 0;
    for (const auto &entry : m_languageMap)
      if (entry.second == language) {
        index = entry.first;
        break;
      }
    // When this moves the row, the change handler runs and writes the name of the selected row to
    // the settings store.
    m_languageBox->setCurrentIndex(index);
  }

  m_sceneNumberingBox->setCurrentIndex(int(app->getSceneNumbering()));
  m_timeCodeBox->setCurrentIndex(int(app->getTimeCode()));
  m_undoLevelsBox->setValue(app->getUndoLevels());

  m_symbolsBox->setChecked(app->getIncludeSymbols());
  m_timeCodeLabelBox->setChecked(app->getIncludeTimeCode());
  m_sceneNumberingLabelBox->setChecked(app->getIncludeSceneNumbering());
  m_episodeCodeBox->setChecked(app->getIncludeEpisodeCode());
  m_sceneTimeCodeBox->setChecked(app->getIncludeSceneTimeCode());

  // Any position other than 0 shows as Top, and OK then stores it as 1.
  if (app->getAnimaticLabelPosition() != 0)
    m_topButton->setChecked(true);
  else
    m_bottomButton->setChecked(true);

  m_startColor->setColor(app->getCameraStartColor());
  m_endColor->setColor(app->getCameraEndColor());
  m_markerIntervalField->setText(QString::number(app->getMarkerInterval()));

  // Set directly as well, because the box above signals only a change of row: on a new dialog a
  // stored format of 0 leaves row 0 in place and the handler does not run.
  m_durationField->setTimeCode(int(app->getTimeCode()));
  m_durationField->setTime(app->getDefaultPanelDuration());
}

void PreferencesPopup::onLanguageCurrentIndexChanged(int index) {
  const auto it = m_languageMap.find(index);
  // An index without a key, such as the -1 of a box with no selection, stores an empty name
  // instead of dereferencing the end of the map.
  QSettings().setValue(SettingsKeys::languagePath(),
                       it == m_languageMap.end() ? QString() : it->second);
}

// Switches only the field's format, so that the duration follows the box at once; the application
// keeps its own format until OK.
void PreferencesPopup::onTimeCodeCurrentIndexChanged(int index) {
  m_durationField->setTimeCode(index);
}

void PreferencesPopup::onOkClicked() {
  TApp *app = TApp::instance();
  app->setSceneNumbering(TApp::SceneNumbering(m_sceneNumberingBox->currentIndex()));
  app->setTimeCode(TApp::TimeCode(m_timeCodeBox->currentIndex()));
  app->setUndoLimit(m_undoLevelsBox->value());
  app->setIncludeSymbols(m_symbolsBox->isChecked());
  // 0 is bottom and 1 is top, the same coding init() reads.
  app->setAnimaticLabelPosition(m_bottomButton->isChecked() ? 0 : 1);
  app->setIncludeTimeCode(m_timeCodeLabelBox->isChecked());
  app->setIncludeSceneNumbering(m_sceneNumberingLabelBox->isChecked());
  app->setIncludeEpisodeCode(m_episodeCodeBox->isChecked());
  app->setIncludeSceneTimeCode(m_sceneTimeCodeBox->isChecked());
  app->setDefaultPanelDuration(m_durationField->m_value);
  // The exposure sheet steps its markers by this interval: an empty or zero field keeps the
  // interval in use.
  app->setMarkerInterval(
      PopupUtils::intFieldValue(m_markerIntervalField, app->getMarkerInterval()));
  app->setCameraStartColor(m_startColor->getColor());
  app->setCameraEndColor(m_endColor->getColor());
  // Closes last, so that code reacting to the accepted dialog already finds the new values in the
  // application.
  accept();
}

void PreferencesPopup::onCancelClicked() { reject(); }
