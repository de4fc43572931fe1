/*
 * Operates the storyboard settings dialog through its own fields and buttons and checks what
 * reaches the storyboard, the handle and the application preferences; a last test covers the about
 * box. The dialog comes in two forms, chosen by the constructor flag: one edits the current
 * storyboard, the other prepares a new one and may also set the canvas. The usual path is to
 * construct it, call init() to fill the fields, edit them, and click OK or Cancel. Signal spies
 * are created after the edits, so that they count just what the click causes.
 */
#include "testmain.h"

#include "storyboardfixture.h"

#include "app/aboutpopup.h"
#include "app/storyboardsettingspopup.h"

#include "timewidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>

using Larkmere::StoryBoard;

// The tests reach into the dialog's member widgets to type and click as a user would, then read
// the outcome from the storyboard, the handle and TApp.
class TestStoryboardSettingsPopup : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  TApp *m_app = TApp::instance();
  StoryBoardHandle *m_handle = TApp::instance()->getStoryBoardHandle();

  // Asks the handle on each call, because tests replace or drop the storyboard and a kept pointer
  // would dangle.
  StoryBoard *storyBoard() const { return m_handle->getStoryBoard(); }

private Q_SLOTS:
  // Gives the storyboard and the preferences different rates and canvas sizes, so a test can tell
  // from a value which of the two it came from.
  void init() {
    StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    sb->setProduction("Prod");
    sb->setTitle("Title");
    sb->setEpisode("Ep 1");
    sb->setEpisodeCode("E01");
    sb->setFrameCountOffset(100);
    sb->setFPS(24);
    sb->setPrintHighRes(true);
    sb->setCanvasSize(QSize(1280, 720));
    m_app->setFPS(12);
    m_app->setCanvasSize(QSize(640, 480));
    // Comes last so that none of the setup above counts as a modification in the tests.
    m_handle->setModified(false);
  }

  // Looks at the controls before init() is called, so these are the constructor's own settings and
  // not values of the storyboard.
  void construction() {
    StoryboardSettingsPopup settings(false);
    QCOMPARE(settings.windowTitle(), QString("Storyboard Settings"));
    QCOMPARE(settings.m_fpsBox->minimum(), 1);
    QCOMPARE(settings.m_fpsBox->maximum(), 99);
    QVERIFY(settings.m_normalButton->isChecked());
    QCOMPARE(settings.m_offsetField->getTimeCode(), 0);
    QCOMPARE(settings.m_canvasWidthField->maxLength(), 4);
    // Only the new-storyboard instance edits the canvas.
    QVERIFY(!settings.m_canvasWidthField->isEnabled());
    QVERIFY(!settings.m_canvasHeightField->isEnabled());
    StoryboardSettingsPopup newStoryBoard(true);
    QVERIFY(newStoryBoard.m_canvasWidthField->isEnabled());
    QVERIFY(newStoryBoard.m_canvasHeightField->isEnabled());
  }

  void initShowsTheStoryBoard() {
    StoryboardSettingsPopup popup(false);
    popup.init(false);
    QCOMPARE(popup.getProduction(), QString("Prod"));
    QCOMPARE(popup.getTitle(), QString("Title"));
    QCOMPARE(popup.getEpisode(), QString("Ep 1"));
    QCOMPARE(popup.getEpisodeCode(), QString("E01"));
    QCOMPARE(popup.getFrameCountOffset(), 100);
    QCOMPARE(popup.m_offsetField->getFPS(), 24);
    // 100 frames at 24 are 4 seconds (96 frames) and 4 frames. The field needs the storyboard's
    // rate as well as its offset to show this.
    QCOMPARE(popup.m_offsetField->text(), QString("0:00:04:04"));
    QCOMPARE(popup.getFPS(), 24);
    QVERIFY(popup.m_highButton->isChecked());
    QVERIFY(!popup.m_normalButton->isChecked());
    QCOMPARE(popup.getCanvasSize(), QSize(1280, 720));

    // The second init() on the same dialog must move the choice back to normal, which shows that
    // it refreshes the controls and does not merely fill them once.
    storyBoard()->setPrintHighRes(false);
    popup.init(false);
    QVERIFY(popup.m_normalButton->isChecked());

    // Without a storyboard the controls stay as they are.
    m_handle->setStoryBoard(nullptr);
    popup.m_titleField->setText("typed");
    popup.init(false);
    QCOMPARE(popup.getTitle(), QString("typed"));
  }

  void newStoryBoardOffersTheLastTextsAndStartsAtZero() {
    StoryboardSettingsPopup popup(true);
    popup.init(true);
    // Empty the first time, whatever the storyboard holds.
    QVERIFY(popup.getProduction().isEmpty());
    QVERIFY(popup.getTitle().isEmpty());
    QCOMPARE(popup.getFrameCountOffset(), 0);
    // The rate and the canvas come from the current storyboard, not from the preferences, which
    // hold 12 and 640 x 480.
    QCOMPARE(popup.getFPS(), 24);
    QCOMPARE(popup.getCanvasSize(), QSize(1280, 720));

    popup.m_productionField->setText("Next");
    popup.m_episodeCodeField->setText("E02");
    // The offset is changed along with the texts to show the difference: after OK the next init()
    // offers the texts again but sets the offset back to 0.
    popup.m_offsetField->setTime(50);
    popup.m_okButton->click();
    popup.init(true);
    QCOMPARE(popup.getProduction(), QString("Next"));
    QCOMPARE(popup.getEpisodeCode(), QString("E02"));
    QCOMPARE(popup.getFrameCountOffset(), 0);
  }

  void okAppliesTheValues_data() {
    QTest::addColumn<bool>("isNew");
    QTest::newRow("settings") << false;
    QTest::newRow("new storyboard") << true;
  }
  // Runs the same edits through both forms of the dialog; just the canvas results differ.
  void okAppliesTheValues() {
    QFETCH(bool, isNew);
    StoryboardSettingsPopup popup(isNew);
    popup.init(isNew);
    popup.m_productionField->setText("P2");
    popup.m_titleField->setText("T2");
    popup.m_episodeField->setText("Ep2");
    popup.m_episodeCodeField->setText("C2");
    popup.m_fpsBox->setValue(30);
    // Set after the rate on purpose: a rate change keeps the time shown and so alters the frame
    // count. 36 frames at 24 show 1 second and 12 frames, which would turn into 42 at 30.
    popup.m_offsetField->setTime(36);
    popup.m_normalButton->setChecked(true);
    // setText() also works on a disabled field, so the settings form holds a new canvas size too,
    // and OK has to leave it out.
    popup.m_canvasWidthField->setText("2000");
    popup.m_canvasHeightField->setText("1000");
    QSignalSpy fps(m_handle, &StoryBoardHandle::FPSChanged);
    QSignalSpy cameraSize(m_handle, &StoryBoardHandle::cameraSizeChanged);
    popup.m_okButton->click();

    QCOMPARE(popup.result(), int(QDialog::Accepted));
    StoryBoard *sb = storyBoard();
    QCOMPARE(sb->getProduction(), QString("P2"));
    QCOMPARE(sb->getTitle(), QString("T2"));
    QCOMPARE(sb->getEpisode(), QString("Ep2"));
    QCOMPARE(sb->getEpisodeCode(), QString("C2"));
    QCOMPARE(sb->getFrameCountOffset(), 36);
    QCOMPARE(sb->getFPS(), 30);
    QCOMPARE(m_app->getFPS(), 30);
    QVERIFY(!sb->getPrintHighRes());
    QVERIFY(m_handle->isModified());
    // The rate goes to both the storyboard and the preferences, yet listeners hear of it once.
    QCOMPARE(fps.count(), 1);
    // The settings instance never changes the canvas; the new-storyboard instance applies it.
    const QSize canvas = isNew ? QSize(2000, 1000) : QSize(1280, 720);
    QCOMPARE(sb->getCanvasSize(), canvas);
    QCOMPARE(m_app->getCanvasSize(), isNew ? canvas : QSize(640, 480));
    QCOMPARE(cameraSize.count(), isNew ? 1 : 0);
  }

  // Only a change is one: OK with the values as they were leaves the storyboard unmodified, and
  // only a new rate is announced as one (which stops playback). A changed offset moves the
  // times shown from it.
  void okMarksOnlyAChange_data() {
    // The edit column is a small command: a word naming the control, then the value or values to
    // enter. An empty one clicks OK at once.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("fpsSignals");
    QTest::addColumn<int>("timeCodeSignals");
    QTest::addColumn<int>("offset");
    QTest::newRow("nothing") << "" << false << 0 << 0 << 100;
    // The offset follows both steps: 0:00:04:04 is 100 frames at 24, 124 at 30 and 100 again at
    // 24, so nothing has changed in the end.
    QTest::newRow("rate changed and back") << "rate 30 24" << false << 0 << 0 << 100;
    QTest::newRow("title") << "title Other" << true << 0 << 0 << 100;
    QTest::newRow("episode code") << "code E02" << true << 0 << 0 << 100;
    QTest::newRow("printing resolution") << "normal" << true << 0 << 0 << 100;
    QTest::newRow("offset") << "offset 0:00:00:05" << true << 0 << 1 << 5;
    // The offset keeps the time it shows, 0:00:04:04.
    QTest::newRow("rate") << "rate 25" << true << 1 << 1 << 104;
  }
  void okMarksOnlyAChange() {
    QFETCH(QString, edit);
    QFETCH(bool, modified);
    QFETCH(int, fpsSignals);
    QFETCH(int, timeCodeSignals);
    QFETCH(int, offset);
    StoryboardSettingsPopup popup(false);
    popup.init(false);
    // Takes all that follows the first blank, so "rate 30 24" leaves "30 24" for the loop below.
    const QString value = edit.section(' ', 1);
    // Stays null for the commands that do not type into a text field: nothing, rate and normal.
    QLineEdit *field = edit.startsWith("title")    ? popup.m_titleField
                       : edit.startsWith("code")   ? popup.m_episodeCodeField
                       : edit.startsWith("offset") ? popup.m_offsetField
                                                   : nullptr;
    if (field) {
      field->setText(value);
      // setText() does not emit this signal as the end of typing does, so it is sent by hand for
      // listeners that act on it.
      Q_EMIT field->editingFinished();
    }
    if (edit.startsWith("rate"))
      for (const QString &fps : value.split(' '))
        popup.m_fpsBox->setValue(fps.toInt());
    if (edit == "normal") popup.m_normalButton->setChecked(true);
    // Created after the edits, so changing the rate in the box does not count; the spies see just
    // what OK sends.
    QSignalSpy fps(m_handle, &StoryBoardHandle::FPSChanged);
    QSignalSpy timeCode(m_handle, &StoryBoardHandle::timeCodeChanged);
    popup.m_okButton->click();
    QCOMPARE(m_handle->isModified(), modified);
    QCOMPARE(fps.count(), fpsSignals);
    QCOMPARE(timeCode.count(), timeCodeSignals);
    // For the rate row the offset becomes 4 * 25 + 4 = 104 frames, which still reads 0:00:04:04 at
    // 25. The frame count changed, so the time codes are announced as well.
    QCOMPARE(storyBoard()->getFrameCountOffset(), offset);
  }

  // Uses the new-storyboard form because it is the one that could change the canvas. Neither the
  // storyboard nor the preferences may take over an edit.
  void cancelChangesNothing() {
    StoryboardSettingsPopup popup(true);
    popup.init(true);
    popup.m_titleField->setText("Other");
    popup.m_fpsBox->setValue(6);
    popup.m_normalButton->setChecked(true);
    popup.m_canvasWidthField->setText("100");
    QSignalSpy fps(m_handle, &StoryBoardHandle::FPSChanged);
    QSignalSpy cameraSize(m_handle, &StoryBoardHandle::cameraSizeChanged);
    popup.m_cancelButton->click();
    QCOMPARE(popup.result(), int(QDialog::Rejected));
    StoryBoard *sb = storyBoard();
    QCOMPARE(sb->getTitle(), QString("Title"));
    QCOMPARE(sb->getFPS(), 24);
    QVERIFY(sb->getPrintHighRes());
    QCOMPARE(sb->getCanvasSize(), QSize(1280, 720));
    QCOMPARE(m_app->getFPS(), 12);
    QCOMPARE(m_app->getCanvasSize(), QSize(640, 480));
    QCOMPARE(fps.count(), 0);
    QCOMPARE(cameraSize.count(), 0);
    QVERIFY(!m_handle->isModified());
  }

  void okWithoutStoryBoardStoresThePreferences() {
    StoryboardSettingsPopup popup(true);
    popup.init(true);
    // The storyboard goes after init() has filled the fields, so OK has to cope with its absence
    // and still store the rate and canvas.
    m_handle->setStoryBoard(nullptr);
    popup.m_fpsBox->setValue(25);
    popup.m_canvasWidthField->setText("800");
    popup.m_canvasHeightField->setText("600");
    popup.m_okButton->click();
    QCOMPARE(m_app->getFPS(), 25);
    QCOMPARE(m_app->getCanvasSize(), QSize(800, 600));
    QCOMPARE(popup.getCanvasSize(), QSize(800, 600));
  }

  // A canvas without width or height is no raster: an empty, zero or too large field keeps the
  // size it replaces, and the getter the new storyboard is built from reads the same.
  void canvasFieldsKeepAUsableSize_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QSize>("canvas");
    // The two ends of the accepted range in one row: 5000 and 1 are both taken as typed.
    QTest::newRow("largest") << "5000"
                             << "1" << QSize(5000, 1);
    QTest::newRow("empty width") << ""
                                 << "600" << QSize(1280, 600);
    // Each side is judged by itself: the width of 800 is taken while the height stays at the
    // storyboard's 720.
    QTest::newRow("zero height") << "800"
                                 << "0" << QSize(800, 720);
    QTest::newRow("both zero") << "0"
                               << "0000" << QSize(1280, 720);
    // 9999 fits the four digits of the field but not the limit. The former 1280 is kept; the value
    // is not cut down to 5000.
    QTest::newRow("above 5000") << "9999"
                                << "600" << QSize(1280, 600);
  }
  void canvasFieldsKeepAUsableSize() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QSize, canvas);
    StoryboardSettingsPopup popup(true);
    popup.init(true);
    // init() has filled the field, so it is emptied first; otherwise the keys would add to the old
    // digits.
    popup.m_canvasWidthField->clear();
    // Key clicks go through the field's input checks as real typing does, which setText() would
    // partly bypass.
    QTest::keyClicks(popup.m_canvasWidthField, width);
    popup.m_canvasHeightField->clear();
    QTest::keyClicks(popup.m_canvasHeightField, height);
    popup.m_okButton->click();
    QCOMPARE(storyBoard()->getCanvasSize(), canvas);
    QCOMPARE(m_app->getCanvasSize(), canvas);
    // The getter has to agree with what was stored, not with the unusable text that was typed.
    QCOMPARE(popup.getCanvasSize(), canvas);
  }

  void fieldsRefuseWhatTheyCannotHold() {
    StoryboardSettingsPopup popup(true);
    popup.m_canvasWidthField->clear();
    // The letter is refused and the digits go on after it; 1, 2, 3 and 4 fill the four places, so
    // the 5 is dropped.
    QTest::keyClicks(popup.m_canvasWidthField, "12a345");
    QCOMPARE(popup.m_canvasWidthField->text(), QString("1234"));
    // A spin box moves a value outside its range to the nearest end, here 99 for 150 and 1 for 0.
    popup.m_fpsBox->setValue(150);
    QCOMPARE(popup.m_fpsBox->value(), 99);
    popup.m_fpsBox->setValue(0);
    QCOMPARE(popup.m_fpsBox->value(), 1);
  }

  void aboutBoxShowsThePictureAndClosesOnAnyPress_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
  }
  void aboutBoxShowsThePictureAndClosesOnAnyPress() {
    QFETCH(Qt::MouseButton, button);
    AboutPopup about;
    // The box has no frame, title or button, so a press on the box itself has to close it.
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(about.windowTitle().isEmpty());
    QVERIFY(about.findChildren<QPushButton *>().isEmpty());
    auto *label = about.findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(label->pixmap().size(), QSize(540, 400));
    // Not a blank picture.
    const QImage image = label->pixmap().toImage();
    // Compares a point near the top with one near the bottom of the middle column; a picture where
    // these match still passes if its corner is not black.
    QVERIFY(image.pixel(270, 10) != image.pixel(270, 390) || image.pixel(5, 5) != qRgb(0, 0, 0));

    about.show();
    // Waits until the window is really on screen, so that the click and the visibility check below
    // act on a shown box.
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The click goes to the popup itself, near its corner, and not to the label with the picture.
    QTest::mouseClick(&about, button, Qt::NoModifier, QPoint(3, 3));
    QVERIFY(!about.isVisible());
    // Closing by a press counts as accepting the dialog, for the right button as well as the left.
    QCOMPARE(about.result(), int(QDialog::Accepted));
  }
};

// As the Q_OBJECT class lives in this source file, its moc output is included at the end, where
// the class is already defined.
PLOTVANE_TEST_MAIN(TestStoryboardSettingsPopup)
#include "test_storyboardsettingspopup.moc"
