/*
 * Drives the preferences dialog through its own widgets and checks what reaches TApp, the
 * storyboard handle's signals and QSettings. TApp is one object for the whole run, so init() puts
 * its preferences, the frame rate and the stored language back before a test starts. The usual
 * path is to build a popup, call its init() to load the stored values, edit widgets, click OK or
 * Cancel and then read TApp. Language goes another way: a choice is written to QSettings at once,
 * whichever button closes the dialog.
 */
#include "testmain.h"

#include "storyboardfixture.h"

#include "app/preferencespopup.h"
#include "app/coloredit.h"

#include "timewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>

using Larkmere::StoryBoard;

namespace {
QString languagePath() { return TApp::instance()->getLanguagePath().getQString(); }

// An absent key gives an invalid QVariant, which lets the tests tell "nothing was written" from a
// stored language.
QVariant storedLanguage() {
  QSettings settings;
  return settings.value("Preferences/Language");
}

// An invalid value removes the key instead of storing an empty one; init() relies on this to start
// with no language chosen.
void setStoredLanguage(const QVariant &value) {
  QSettings settings;
  if (value.isValid())
    settings.setValue("Preferences/Language", value);
  else
    settings.remove("Preferences/Language");
}

// findChildren() searches the whole widget tree, so labels inside nested containers are found as
// well.
QStringList labelTexts(QWidget &w) {
  QStringList out;
  for (QLabel *l : w.findChildren<QLabel *>())
    out << l->text();
  return out;
}
} // namespace

// Qt Test runs the private slots in the order declared, with init() before each test and before
// each data row. Q_OBJECT in a source file also needs the .moc include at the end.
class TestPreferencesPopup : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  TApp *m_app = TApp::instance();

  // The application's preferences as the tests start them.
  void resetPreferences() {
    // Later tests compare with these numbers literally: a cancelled dialog must leave undo limit
    // 25, duration 5 and marker interval 10, and the refused marker inputs must keep 10.
    m_app->setSceneNumbering(TApp::SceneNumber);
    m_app->setTimeCode(TApp::SSFF);
    m_app->setUndoLimit(25);
    m_app->setIncludeSymbols(false);
    m_app->setIncludeTimeCode(false);
    m_app->setIncludeSceneNumbering(false);
    m_app->setIncludeEpisodeCode(false);
    m_app->setIncludeSceneTimeCode(false);
    m_app->setAnimaticLabelPosition(0);
    m_app->setDefaultPanelDuration(5);
    m_app->setMarkerInterval(10);
    m_app->setCameraStartColor(Qt::red);
    m_app->setCameraEndColor(Qt::red);
  }

private Q_SLOTS:
  void initTestCase() {
    // A default-constructed QSettings finds its store by these two names, so they are set before
    // the first one is made. The clear() then drops what an earlier run left there.
    QCoreApplication::setOrganizationName("Larkmere");
    QCoreApplication::setApplicationName("Plotvane 3.4 tests");
    QSettings().clear();
  }

  void init() {
    fixture::freshStoryBoard(m_stack);
    // Other tests raise the rate to 24 or 25, which changes how durations are shown.
    m_app->getStoryBoardHandle()->setFPS(12);
    resetPreferences();
    setStoredLanguage(QVariant());
  }

  void withoutLanguageFolderThereIsNoLanguageRow() {
    // A precondition: the test that creates this folder removes it again at its end.
    QVERIFY(!QFileInfo::exists(languagePath()));
    PreferencesPopup popup;
    QVERIFY(!popup.m_languageBox);
    // The map has its one entry even when there is no box to show it.
    QCOMPARE(popup.m_languageMap.size(), size_t(1));
    QVERIFY(!labelTexts(popup).contains("Language*:"));
    popup.init();
    // OK has to cope with the missing box and must not store a language nobody chose.
    popup.m_okButton->click();
    QVERIFY(!storedLanguage().isValid());
  }

  void construction() {
    PreferencesPopup popup;
    QCOMPARE(popup.windowTitle(), QString("Preferences"));
    // The order of the rows matters because the row number stands for the enum value: row 2 shows
    // ScenePanelTotalNumber and row 3 is stored as SceneNumberCont in the tests below. The time
    // code rows work the same way.
    QCOMPARE(popup.m_sceneNumberingBox->count(), 4);
    QCOMPARE(popup.m_sceneNumberingBox->itemText(0), QString("Scene Number"));
    QCOMPARE(popup.m_sceneNumberingBox->itemText(1), QString("Scene Number . Panel Number"));
    QCOMPARE(popup.m_sceneNumberingBox->itemText(2),
             QString("Scene Number . Panel Number / Total Number"));
    QCOMPARE(popup.m_sceneNumberingBox->itemText(3), QString("Scene Number , CONT "));
    QCOMPARE(popup.m_timeCodeBox->count(), 4);
    QCOMPARE(popup.m_timeCodeBox->itemText(0), QString("HH:MM:SS:FF"));
    QCOMPARE(popup.m_timeCodeBox->itemText(3), QString("Frames"));
    QCOMPARE(popup.m_undoLevelsBox->minimum(), 0);
    QCOMPARE(popup.m_undoLevelsBox->maximum(), 150);
    // The bottom button stands for label position 0 and the top one for position 1.
    QVERIFY(popup.m_bottomButton->isChecked());
    QVERIFY(!popup.m_topButton->isChecked());
    // Four characters still let through numbers such as 500, so the length limit does not replace
    // the range check made on OK.
    QCOMPARE(popup.m_markerIntervalField->maxLength(), 4);
    QCOMPARE(popup.m_startColor->getColor(), QColor(Qt::red));
  }

  void languagesAreTheFoldersOfTheLanguageFolder() {
    // The folders must exist before the popup is built, since the constructor decides whether
    // there is a language box.
    QVERIFY(QDir().mkpath(languagePath() + "/A"));
    QVERIFY(QDir().mkpath(languagePath() + "/B"));
    QFile file(languagePath() + "/A.txt"); // listed between the two folders
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    PreferencesPopup popup;
    QVERIFY(popup.m_languageBox);
    // The skipped file leaves no gap: B gets 2, not 3, so that the map's numbers match the rows of
    // the box.
    QCOMPARE(popup.m_languageMap, (std::map<int, QString>{{0, "English"}, {1, "A"}, {2, "B"}}));
    QCOMPARE(popup.m_languageBox->count(), 3);
    QCOMPARE(popup.m_languageBox->itemText(2), QString("B"));
    QVERIFY(labelTexts(popup).contains("Language*:"));
    // Building the box writes nothing.
    QVERIFY(!storedLanguage().isValid());

    // Written behind the popup's back, so init() has to read the store again to show row 2.
    setStoredLanguage("B");
    popup.init();
    QCOMPARE(popup.m_languageBox->currentIndex(), 2);

    // A choice is written at once and stays when the dialog is cancelled.
    popup.m_languageBox->setCurrentIndex(1);
    QCOMPARE(storedLanguage().toString(), QString("A"));
    popup.m_cancelButton->click();
    QCOMPARE(storedLanguage().toString(), QString("A"));

    // A stored language that is no folder shows English, which is written back when the box
    // moves to it.
    setStoredLanguage("Klingon");
    // The box still stands on row 1 from the choice above, so falling back to row 0 is a real
    // change of index. QComboBox signals only real changes.
    popup.init();
    QCOMPARE(popup.m_languageBox->currentIndex(), 0);
    QCOMPARE(storedLanguage().toString(), QString("English"));

    QVERIFY(QDir(languagePath()).removeRecursively());
  }

  void initShowsThePreferences() {
    m_app->setSceneNumbering(TApp::ScenePanelTotalNumber);
    m_app->setTimeCode(TApp::Frames);
    m_app->setUndoLimit(40);
    // Two of the five label flags are on and three stay off, so a flag wired to the wrong check
    // box shows up below.
    m_app->setIncludeSymbols(true);
    m_app->setIncludeEpisodeCode(true);
    m_app->setAnimaticLabelPosition(1);
    m_app->setDefaultPanelDuration(30);
    m_app->setMarkerInterval(8);
    m_app->setCameraStartColor(QColor(10, 20, 30));
    m_app->setCameraEndColor(QColor(40, 50, 60));

    PreferencesPopup popup;
    popup.init();
    QCOMPARE(popup.m_sceneNumberingBox->currentIndex(), 2);
    QCOMPARE(popup.m_timeCodeBox->currentIndex(), 3);
    QCOMPARE(popup.m_undoLevelsBox->value(), 40);
    QVERIFY(popup.m_symbolsBox->isChecked());
    QVERIFY(popup.m_episodeCodeBox->isChecked());
    QVERIFY(!popup.m_timeCodeLabelBox->isChecked());
    QVERIFY(!popup.m_sceneNumberingLabelBox->isChecked());
    QVERIFY(!popup.m_sceneTimeCodeBox->isChecked());
    QVERIFY(popup.m_topButton->isChecked());
    QVERIFY(!popup.m_bottomButton->isChecked());
    QCOMPARE(popup.m_markerIntervalField->text(), QString("8"));
    QCOMPARE(popup.m_startColor->getColor(), QColor(10, 20, 30));
    QCOMPARE(popup.m_endColor->getColor(), QColor(40, 50, 60));
    QCOMPARE(popup.m_durationField->getTime(), 30);
    QCOMPARE(popup.m_durationField->text(), QString("FF: 30"));

    // The duration is shown at the storyboard's frame rate, in the format chosen, at once.
    m_app->getStoryBoardHandle()->setFPS(24);
    // The field takes the new rate only when init() runs again. 30 frames at 24 per second are 1
    // second and 6 frames, hence "01:06".
    popup.init();
    popup.m_timeCodeBox->setCurrentIndex(TApp::SSFF);
    QCOMPARE(popup.m_durationField->text(), QString("01:06"));
    popup.m_cancelButton->click();
    // The format picked in the box changed the display only; TApp still has the one set at the
    // start.
    QCOMPARE(m_app->getTimeCode(), TApp::Frames);
  }

  // A 60-second default duration in "SS:FF" shows whole and survives Return: it came back as 0.
  void returnKeepsALongDefaultDuration() {
    m_app->getStoryBoardHandle()->setFPS(24);
    m_app->setTimeCode(TApp::SSFF);
    // 60 * 24 = 1440 frames. Seconds do not wrap into minutes in this format, so the text is
    // "60:00".
    m_app->setDefaultPanelDuration(60 * 24);
    PreferencesPopup popup;
    popup.init();
    QCOMPARE(popup.m_durationField->text(), QString("60:00"));
    popup.show();
    popup.m_durationField->setFocus();
    QTest::keyClick(popup.m_durationField, Qt::Key_Return);
    // Return may already have accepted the dialog, so OK is clicked only while it is still open.
    // Both ways must store 1440 frames.
    if (popup.isVisible()) popup.m_okButton->click();
    QCOMPARE(m_app->getDefaultPanelDuration(), 60 * 24);
  }

  void okStoresEveryPreference() {
    // A local, empty stack lets the test read the undo limit that OK applies; QUndoStack ignores a
    // new limit once it holds commands.
    QUndoStack stack;
    m_app->setUndoStack(&stack);
    PreferencesPopup popup;
    popup.init();
    popup.m_sceneNumberingBox->setCurrentIndex(3);
    popup.m_timeCodeBox->setCurrentIndex(0);
    popup.m_undoLevelsBox->setValue(7);
    popup.m_symbolsBox->setChecked(true);
    popup.m_timeCodeLabelBox->setChecked(true);
    popup.m_sceneNumberingLabelBox->setChecked(true);
    popup.m_sceneTimeCodeBox->setChecked(true);
    popup.m_topButton->setChecked(true);
    popup.m_durationField->setTime(48);
    popup.m_markerIntervalField->setText("25");
    popup.m_startColor->setColor(QColor(1, 2, 3));
    popup.m_endColor->setColor(QColor(4, 5, 6));

    StoryBoardHandle *handle = m_app->getStoryBoardHandle();
    // The spies start after the edits, so they count only what the click on OK emits.
    QSignalSpy timeCode(handle, &StoryBoardHandle::timeCodeChanged);
    QSignalSpy sceneNumbering(handle, &StoryBoardHandle::sceneNumberingChanged);
    popup.m_okButton->click();
    QCOMPARE(popup.result(), int(QDialog::Accepted));
    QCOMPARE(timeCode.count(), 1);
    QCOMPARE(sceneNumbering.count(), 1);
    QCOMPARE(m_app->getSceneNumbering(), TApp::SceneNumberCont);
    QCOMPARE(m_app->getTimeCode(), TApp::HHMMSSFF);
    QCOMPARE(m_app->getUndoLevels(), 7);
    QCOMPARE(stack.undoLimit(), 7);
    QVERIFY(m_app->getIncludeSymbols());
    QVERIFY(m_app->getIncludeTimeCode());
    QVERIFY(m_app->getIncludeSceneNumbering());
    // The one flag left untouched; it must stay off while its four neighbours are switched on.
    QVERIFY(!m_app->getIncludeEpisodeCode());
    QVERIFY(m_app->getIncludeSceneTimeCode());
    QCOMPARE(m_app->getAnimaticLabelPosition(), qint16(1));
    QCOMPARE(m_app->getDefaultPanelDuration(), 48);
    QCOMPARE(m_app->getMarkerInterval(), 25);
    QCOMPARE(m_app->getCameraStartColor(), QColor(1, 2, 3));
    QCOMPARE(m_app->getCameraEndColor(), QColor(4, 5, 6));

    // The same values again announce nothing.
    popup.init();
    // The spies go on counting, so a total still at 1 means this second OK emitted nothing.
    popup.m_okButton->click();
    QCOMPARE(timeCode.count(), 1);
    QCOMPARE(sceneNumbering.count(), 1);
    // The local stack ends with this function, so TApp must be given the shared one again.
    m_app->setUndoStack(m_stack.get());
  }

  void cancelChangesNothing() {
    PreferencesPopup popup;
    popup.init();
    popup.m_sceneNumberingBox->setCurrentIndex(1);
    popup.m_timeCodeBox->setCurrentIndex(0);
    popup.m_undoLevelsBox->setValue(3);
    popup.m_symbolsBox->setChecked(true);
    popup.m_topButton->setChecked(true);
    popup.m_durationField->setTime(99);
    popup.m_markerIntervalField->setText("50");
    popup.m_startColor->setColor(QColor(1, 2, 3));
    StoryBoardHandle *handle = m_app->getStoryBoardHandle();
    QSignalSpy timeCode(handle, &StoryBoardHandle::timeCodeChanged);
    QSignalSpy sceneNumbering(handle, &StoryBoardHandle::sceneNumberingChanged);
    popup.m_cancelButton->click();

    QCOMPARE(popup.result(), int(QDialog::Rejected));
    QCOMPARE(timeCode.count(), 0);
    QCOMPARE(sceneNumbering.count(), 0);
    QCOMPARE(m_app->getSceneNumbering(), TApp::SceneNumber);
    QCOMPARE(m_app->getTimeCode(), TApp::SSFF);
    QCOMPARE(m_app->getUndoLevels(), 25);
    QVERIFY(!m_app->getIncludeSymbols());
    QCOMPARE(m_app->getAnimaticLabelPosition(), qint16(0));
    QCOMPARE(m_app->getDefaultPanelDuration(), 5);
    QCOMPARE(m_app->getMarkerInterval(), 10);
    QCOMPARE(m_app->getCameraStartColor(), QColor(Qt::red));

    // Reopened, the dialog shows the stored values again.
    popup.init();
    // It is the same popup object, whose widgets still held the cancelled edits until init()
    // overwrote them.
    QVERIFY(popup.m_bottomButton->isChecked());
    QVERIFY(!popup.m_topButton->isChecked());
    QVERIFY(!popup.m_symbolsBox->isChecked());
    QCOMPARE(popup.m_durationField->getTime(), 5);
    QCOMPARE(popup.m_startColor->getColor(), QColor(Qt::red));
  }

  // The exposure sheet steps its markers by the interval: an empty, zero or too large field
  // keeps the interval in use.
  void markerIntervalKeepsAUsableValue_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("hundred") << "100" << 100;
    QTest::newRow("empty") << "" << 10;
    QTest::newRow("zero") << "0" << 10;
    // Short enough to be typed in full, so it is the value that is turned down, not its length.
    QTest::newRow("above the range") << "500" << 10;
  }
  void markerIntervalKeepsAUsableValue() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    PreferencesPopup popup;
    popup.init();
    // init() has filled in "10", which the typed digits would otherwise join. Key clicks also pass
    // through a validator, which setText() does not.
    popup.m_markerIntervalField->clear();
    QTest::keyClicks(popup.m_markerIntervalField, typed);
    popup.m_okButton->click();
    QCOMPARE(m_app->getMarkerInterval(), stored);
    // The field is corrected too: after an empty input it shows "10" again.
    QCOMPARE(popup.m_markerIntervalField->text(), QString::number(stored));
  }

  void initWithoutStoryBoardKeepsTheFrameRate() {
    PreferencesPopup popup;
    m_app->getStoryBoardHandle()->setFPS(25);
    popup.init();
    QCOMPARE(popup.m_durationField->getFPS(), 25);
    // The popup is kept from the first init(), because the rate to be preserved is the one its
    // field already has.
    m_app->getStoryBoardHandle()->setStoryBoard(nullptr);
    m_app->setDefaultPanelDuration(50);
    popup.init();
    QCOMPARE(popup.m_durationField->getFPS(), 25);
    // 50 frames at 25 per second make exactly 2 seconds; at 24 the text would be "02:02".
    QCOMPARE(popup.m_durationField->text(), QString("02:00"));
  }
};

PLOTVANE_TEST_MAIN(TestPreferencesPopup)
#include "test_preferencespopup.moc"
