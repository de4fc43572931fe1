#include "testmain.h"

#include "msgbox.h"

#include <map>

#include "storyboardfixture.h"

#include "app/camerapopup.h"
#include "app/popuputils.h"
#include "app/resolutionlist.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using Larkmere::StoryBoard;

namespace {
QString resListPath() { return TEnv::getStuffDir().getQString() + "/config/reslist.txt"; }

QByteArray readBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces the resolution list file and reads it into the process-wide list.
void setResList(const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(resListPath()).path());
  QFile f(resListPath());
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.close();
  ResListManager::instance()->load();
}

// A question put to the user, and the answer the test gives.
struct Message {
  QString caption;
  QString text;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
};

// Types a name into the name dialog and closes it, as soon as the dialog shows.
class NameAnswer : public QObject {
public:
  NameAnswer(ResolutionNamePopup *popup, const QString &name, bool accept, bool *shown)
      : m_popup(popup), m_name(name), m_accept(accept), m_shown(shown) {
    popup->installEventFilter(this);
  }
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() != QEvent::Show) return false;
    *m_shown = true;
    // The field was emptied before the dialog ran.
    m_wasEmpty = m_popup->getName().isEmpty();
    QMetaObject::invokeMethod(
        this,
        [this] {
          m_popup->findChild<QLineEdit *>()->setText(m_name);
          m_accept ? m_popup->accept() : m_popup->reject();
        },
        Qt::QueuedConnection);
    return false;
  }
  bool m_wasEmpty = false;

private:
  ResolutionNamePopup *m_popup;
  QString m_name;
  bool m_accept;
  bool *m_shown;
};
} // namespace

class TestCameraPopup : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoardHandle *m_handle = TApp::instance()->getStoryBoardHandle();
  QList<Message> m_messages;
  QMessageBox::StandardButton m_answer = QMessageBox::Yes;
  // How the next name dialog is answered: shown or not, the text typed, accepted or not.
  bool m_nameShown = false;
  std::unique_ptr<NameAnswer> m_nameAnswer;

  QStringList items(CameraPopup &popup) {
    QStringList out;
    for (int i = 0; i < popup.m_resolutionBox->count(); ++i)
      out << popup.m_resolutionBox->itemText(i);
    return out;
  }

  // Answers the name dialog once it is shown; a dialog that never runs is noted.
  void answerName(CameraPopup &popup, const QString &name, bool accept) {
    m_nameShown = false;
    m_nameAnswer = std::make_unique<NameAnswer>(popup.m_namePopup, name, accept, &m_nameShown);
  }

  // The add button pressed the way a user does: with the mouse, which gives it the focus.
  void clickAdd(CameraPopup &popup) {
    popup.show();
    popup.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&popup));
    QTest::mouseClick(popup.m_addButton, Qt::LeftButton);
    if (m_nameShown) QVERIFY(m_nameAnswer->m_wasEmpty);
    m_nameAnswer.reset();
  }

private Q_SLOTS:
  void initTestCase() {
    TApp::instance()->setApplicationTitle("Plotvane 3.4");
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &texts,
                            int defaultIndex) {
      // Back from the button texts to the standard buttons the dialog asked for.
      const std::map<QString, QMessageBox::StandardButton> byText{{"Yes", QMessageBox::Yes},
                                                                  {"No", QMessageBox::No},
                                                                  {"OK", QMessageBox::Ok},
                                                                  {"Cancel", QMessageBox::Cancel}};
      Message m{msgBoxCaption(), text, {}, QMessageBox::NoButton};
      int answer = 0;
      for (size_t i = 0; i < texts.size(); ++i) {
        const QMessageBox::StandardButton b = byText.at(texts[i]);
        m.buttons |= b;
        if (int(i) + 1 == defaultIndex) m.defaultButton = b;
        if (b == m_answer) answer = int(i) + 1;
      }
      m_messages << m;
      return answer;
    });
  }
  void cleanupTestCase() { setMsgBoxHandler({}); }

  void init() {
    StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    sb->setCameraSize(QSize(640, 480));
    sb->setFieldAR(4.0 / 3.0);
    sb->setVerticalFit(true);
    sb->setDefaultCameraSize(1.0);
    m_handle->setModified(false);
    m_messages.clear();
    m_answer = QMessageBox::Yes;
  }

  // Must run first: the list is read on its first use, and there is no file yet.
  void missingListGivesOnlyCustom() {
    QVERIFY(!QFile::exists(resListPath()));
    CameraPopup popup;
    popup.init();
    QCOMPARE(items(popup), QStringList({"<custom>"}));
    QCOMPARE(popup.m_resolutionBox->currentIndex(), 0);
    QCOMPARE(popup.m_widthField->text(), QString("640"));
    QCOMPARE(popup.m_heightField->text(), QString("480"));
    QCOMPARE(popup.m_ratioLabel->text(), QString("1.33333"));
    QCOMPARE(popup.m_fitBox->currentIndex(), 0);
    QCOMPARE(popup.m_defaultSizeField->text(), QString("100"));
  }

  void construction() {
    CameraPopup popup;
    QCOMPARE(popup.windowTitle(), QString("Camera Settings"));
    QCOMPARE(popup.m_fitBox->count(), 2);
    QCOMPARE(popup.m_fitBox->itemText(0), QString("Vertical"));
    QCOMPARE(popup.m_fitBox->itemText(1), QString("Horizontal"));
    QCOMPARE(popup.m_addButton->text(), QString("+"));
    QCOMPARE(popup.m_removeButton->text(), QString("-"));
    QCOMPARE(popup.m_addButton->objectName(), QString("cameraButton"));
    QCOMPARE(popup.m_removeButton->objectName(), QString("cameraButton"));
    QCOMPARE(popup.m_widthField->maxLength(), 4);
    QCOMPARE(popup.m_defaultSizeField->maxLength(), 3);
    // The name dialog is a window of its own.
    QVERIFY(!popup.m_namePopup->parent());
    QCOMPARE(popup.m_namePopup->windowTitle(), QString("Resolution Name"));
  }

  void initFillsFromTheStoryBoardAndSelectsTheMatchingEntry() {
    setResList("Z last, 960x540, 16/9\n"
               "HD half, 960x540, 1.7777\n"
               "PAL, 720x576, 5/4\n");
    StoryBoard *sb = m_handle->getStoryBoard();
    sb->setCameraSize(QSize(960, 540));
    sb->setFieldAR(16.0 / 9.0);
    sb->setVerticalFit(false);
    sb->setDefaultCameraSize(0.555);

    CameraPopup popup;
    popup.init();
    // Byte order of the line texts; the first entry of that size and ratio is chosen.
    QCOMPARE(items(popup), QStringList({"<custom>", "HD half, 960x540, 16/9", "PAL, 720x576, 5/4",
                                        "Z last, 960x540, 16/9"}));
    QCOMPARE(popup.m_resolutionBox->currentIndex(), 1);
    QCOMPARE(popup.m_widthField->text(), QString("960"));
    QCOMPARE(popup.m_heightField->text(), QString("540"));
    // The entry's ratio, 1.7777, is within 0.0001 of the storyboard's.
    QCOMPARE(popup.m_ratioLabel->text(), QString("1.7777"));
    QCOMPARE(popup.m_fitBox->currentIndex(), 1);
    QCOMPARE(popup.m_defaultSizeField->text(), QString("56")); // rounded half away from zero

    // A ratio off by more than 0.0001 matches nothing.
    sb->setFieldAR(1.7779);
    popup.init();
    QCOMPARE(popup.m_resolutionBox->currentIndex(), 0);
    QCOMPARE(popup.m_ratioLabel->text(), QString("1.7779"));
  }

  void initWithoutStoryBoardLeavesTheFields() {
    setResList("PAL, 720x576, 5/4\n");
    CameraPopup popup;
    popup.init();
    popup.m_widthField->setText("123");
    m_handle->setStoryBoard(nullptr);
    popup.init();
    QCOMPARE(popup.m_widthField->text(), QString("123"));
    QCOMPARE(popup.m_resolutionBox->count(), 2);
  }

  void choosingAnEntryAndTypingASize() {
    setResList("PAL, 720x576, 5/4\nSquare, 500x500, 1\n");
    CameraPopup popup;
    popup.init();
    QCOMPARE(popup.m_resolutionBox->currentIndex(), 0);
    popup.m_resolutionBox->setCurrentIndex(1);
    QCOMPARE(popup.m_widthField->text(), QString("720"));
    QCOMPARE(popup.m_heightField->text(), QString("576"));
    QCOMPARE(popup.m_ratioLabel->text(), QString("1.25"));

    // Typing recomputes the ratio from the fields, and the menu follows the size typed, as it
    // reads when the dialog opens again: "<custom>" for a size the list does not name, the
    // entry again for its own, the fields as typed.
    popup.m_widthField->selectAll();
    QTest::keyClicks(popup.m_widthField, "1024");
    QCOMPARE(popup.m_ratioLabel->text(), QString("1.77778"));
    QCOMPARE(popup.m_resolutionBox->currentIndex(), 0);
    popup.m_widthField->selectAll();
    QTest::keyClicks(popup.m_widthField, "500");
    popup.m_heightField->selectAll();
    QTest::keyClicks(popup.m_heightField, "500");
    QCOMPARE(popup.m_resolutionBox->currentIndex(), 2);
    QCOMPARE(popup.m_heightField->text(), QString("500"));
    popup.m_widthField->selectAll();
    QTest::keyClicks(popup.m_widthField, "1024");
    QCOMPARE(popup.m_resolutionBox->currentIndex(), 0);
    // A height of 0 gives no ratio: the label stays, and no entry has that size.
    popup.m_heightField->selectAll();
    QTest::keyClicks(popup.m_heightField, "576");
    QCOMPARE(popup.m_ratioLabel->text(), QString("1.77778"));
    popup.m_heightField->selectAll();
    QTest::keyClicks(popup.m_heightField, "0");
    QCOMPARE(popup.m_ratioLabel->text(), QString("1.77778"));
    QCOMPARE(popup.m_resolutionBox->currentIndex(), 0);
    // Text put in by the program does not recompute the ratio.
    popup.m_heightField->setText("512");
    QCOMPARE(popup.m_ratioLabel->text(), QString("1.77778"));

    // Back to an entry, and to "<custom>", which changes nothing.
    popup.setCamera("Square, 500x500, 1.000");
    QCOMPARE(popup.m_widthField->text(), QString("500"));
    QCOMPARE(popup.m_ratioLabel->text(), QString("1"));
    popup.setCamera("<custom>");
    popup.setCamera("");
    popup.setCamera("Unknown, 1x1, 1.000");
    QCOMPARE(popup.m_widthField->text(), QString("500"));
  }

  // A size typed is named as choosing it from the menu would name it: its entry, with the ratio
  // of the entry's picture (PAL's 720 x 576 pixels are not square), named again when the dialog
  // opens after OK. Of two entries of that size, the one of its own ratio. The list the program
  // comes with unless the row gives one.
  void typedSizeNamesItsEntry_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("ratio");
    QTest::newRow("HD 720") << QByteArray() << "1280"
                            << "720"
                            << "HD 720, 1280x720, 16/9"
                            << "1.77778";
    QTest::newRow("Web 640") << QByteArray() << "640"
                             << "480"
                             << "Web 640, 640x480, 4/3"
                             << "1.33333";
    QTest::newRow("PAL") << QByteArray() << "720"
                         << "576"
                         << "PAL, 720x576, 4/3"
                         << "1.33333";
    QTest::newRow("NTSC") << QByteArray() << "720"
                          << "486"
                          << "NTSC, 720x486, 4/3"
                          << "1.33333";
    QTest::newRow("unnamed") << QByteArray() << "720"
                             << "480"
                             << "<custom>"
                             << "1.5";
    QTest::newRow("square pixels first")
        << QByteArray("A PAL, 720x576, 4/3\nB PAL square, 720x576, 5/4\n") << "720"
        << "576"
        << "B PAL square, 720x576, 5/4"
        << "1.25";
  }
  void typedSizeNamesItsEntry() {
    QFETCH(QByteArray, list);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, entry);
    QFETCH(QString, ratio);
    setResList(list.isEmpty() ? readBytes(QStringLiteral(PLOTVANE_TEST_DATA
                                                         "/../../bundle/stuff/config/reslist.txt"))
                              : list);
    CameraPopup popup;
    popup.init();
    // From a size no entry has, typed a digit at a time.
    const auto type = [](QLineEdit *field, const QString &text) {
      field->selectAll();
      QTest::keyClicks(field, text);
    };
    type(popup.m_widthField, "1000");
    type(popup.m_heightField, "400");
    QCOMPARE(popup.m_resolutionBox->currentText(), QString("<custom>"));
    type(popup.m_widthField, width);
    type(popup.m_heightField, height);
    QCOMPARE(popup.m_resolutionBox->currentText(), entry);
    QCOMPARE(popup.m_ratioLabel->text(), ratio);
    QCOMPARE(popup.m_widthField->text(), width);
    QCOMPARE(popup.m_heightField->text(), height);
    popup.m_okButton->click();
    QCOMPARE(m_handle->getStoryBoard()->getFieldAR(), ratio.toDouble());
    popup.init();
    QCOMPARE(popup.m_resolutionBox->currentText(), entry);
  }

  void okAppliesTheValuesAndAnnounces() {
    setResList("PAL, 720x576, 5/4\n");
    CameraPopup popup;
    popup.init();
    popup.m_resolutionBox->setCurrentIndex(1);
    popup.m_fitBox->setCurrentIndex(1);
    popup.m_defaultSizeField->setText("40");
    QSignalSpy cameraSize(m_handle, &StoryBoardHandle::cameraSizeChanged);
    QSignalSpy fps(m_handle, &StoryBoardHandle::FPSChanged);
    popup.m_okButton->click();

    QCOMPARE(popup.result(), int(QDialog::Accepted));
    StoryBoard *sb = m_handle->getStoryBoard();
    QCOMPARE(sb->getCameraSize(), QSize(720, 576));
    QCOMPARE(sb->getFieldAR(), 1.25);
    QVERIFY(!sb->getVerticalFit());
    QCOMPARE(sb->getDefaultCameraSize(), 0.4);
    QVERIFY(m_handle->isModified());
    QCOMPARE(cameraSize.count(), 2); // size and fit
    QCOMPARE(fps.count(), 0);
    TApp *app = TApp::instance();
    QCOMPARE(app->getCameraSize(), QSize(720, 576));
    QVERIFY(!app->getCameraVerticalFit());
    QCOMPARE(app->getDefaultCameraSize(), 0.4);

    // Reopened, the dialog finds the entry again.
    popup.m_resolutionBox->setCurrentIndex(0);
    popup.init();
    QCOMPARE(popup.m_resolutionBox->currentIndex(), 1);
    QCOMPARE(popup.m_defaultSizeField->text(), QString("40"));

    // Unchanged values still mark the storyboard modified and announce the camera.
    m_handle->setModified(false);
    cameraSize.clear();
    popup.m_okButton->click();
    QVERIFY(m_handle->isModified());
    QCOMPARE(cameraSize.count(), 2);
    QCOMPARE(sb->getCameraSize(), QSize(720, 576));
  }

  void cancelChangesNothing() {
    CameraPopup popup;
    popup.init();
    popup.m_widthField->setText("1920");
    popup.m_heightField->setText("1080");
    popup.m_ratioLabel->setText("1.77778");
    popup.m_fitBox->setCurrentIndex(1);
    popup.m_defaultSizeField->setText("10");
    TApp *app = TApp::instance();
    app->setCameraSize(QSize(640, 480));
    QSignalSpy cameraSize(m_handle, &StoryBoardHandle::cameraSizeChanged);
    popup.m_cancelButton->click();

    QCOMPARE(popup.result(), int(QDialog::Rejected));
    StoryBoard *sb = m_handle->getStoryBoard();
    QCOMPARE(sb->getCameraSize(), QSize(640, 480));
    QCOMPARE(sb->getFieldAR(), 4.0 / 3.0);
    QVERIFY(sb->getVerticalFit());
    QCOMPARE(sb->getDefaultCameraSize(), 1.0);
    QCOMPARE(app->getCameraSize(), QSize(640, 480));
    QCOMPARE(cameraSize.count(), 0);
    QVERIFY(!m_handle->isModified());
    // The fields keep what was typed until the next init.
    QCOMPARE(popup.m_widthField->text(), QString("1920"));
  }

  // Later code divides by the camera size and scales by the default size: a field that is
  // empty, zero or beyond its range keeps the value it replaces.
  void emptyAndZeroFieldsKeepTheValue_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("defaultSize");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("storedDefault");
    QTest::newRow("empty width") << ""
                                 << "600"
                                 << "50" << QSize(640, 600) << 0.5;
    QTest::newRow("zero width") << "0"
                                << "600"
                                << "50" << QSize(640, 600) << 0.5;
    QTest::newRow("zero height") << "800"
                                 << "0"
                                 << "50" << QSize(800, 480) << 0.5;
    QTest::newRow("both empty") << ""
                                << ""
                                << "50" << QSize(640, 480) << 0.5;
    QTest::newRow("zeros") << "0000"
                           << "00"
                           << "50" << QSize(640, 480) << 0.5;
    QTest::newRow("empty default size") << "800"
                                        << "600"
                                        << "" << QSize(800, 600) << 1.0;
    QTest::newRow("zero default size") << "800"
                                       << "600"
                                       << "0" << QSize(800, 600) << 1.0;
    QTest::newRow("default size above 100") << "800"
                                            << "600"
                                            << "150" << QSize(800, 600) << 1.0;
  }
  void emptyAndZeroFieldsKeepTheValue() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, defaultSize);
    QFETCH(QSize, size);
    QFETCH(double, storedDefault);
    CameraPopup popup;
    popup.init();
    // Typed, so that the ratio label follows as it does for the user.
    popup.m_widthField->clear();
    QTest::keyClicks(popup.m_widthField, width);
    popup.m_heightField->clear();
    QTest::keyClicks(popup.m_heightField, height);
    popup.m_defaultSizeField->clear();
    QTest::keyClicks(popup.m_defaultSizeField, defaultSize);
    popup.m_okButton->click();

    StoryBoard *sb = m_handle->getStoryBoard();
    QCOMPARE(sb->getCameraSize(), size);
    QCOMPARE(TApp::instance()->getCameraSize(), size);
    QCOMPARE(sb->getDefaultCameraSize(), storedDefault);
    QCOMPARE(TApp::instance()->getDefaultCameraSize(), storedDefault);
    // A ratio of 0 from an empty or zero width is not taken either.
    QVERIFY(sb->getFieldAR() > 0);
    // The fields show what was kept.
    QCOMPARE(popup.m_widthField->text(), QString::number(size.width()));
    QCOMPARE(popup.m_heightField->text(), QString::number(size.height()));
    QCOMPARE(popup.m_defaultSizeField->text(), QString::number(qRound(storedDefault * 100)));
    QCOMPARE(popup.result(), int(QDialog::Accepted));
  }

  void okWithoutStoryBoardStoresThePreferences() {
    CameraPopup popup;
    popup.init();
    m_handle->setStoryBoard(nullptr);
    popup.m_widthField->setText("1280");
    popup.m_heightField->setText("720");
    popup.m_ratioLabel->setText("1.77778");
    popup.m_fitBox->setCurrentIndex(1);
    popup.m_defaultSizeField->setText("75");
    QSignalSpy cameraSize(m_handle, &StoryBoardHandle::cameraSizeChanged);
    popup.m_okButton->click();
    TApp *app = TApp::instance();
    QCOMPARE(app->getCameraSize(), QSize(1280, 720));
    QVERIFY(!app->getCameraVerticalFit());
    QCOMPARE(app->getDefaultCameraSize(), 0.75);
    QCOMPARE(cameraSize.count(), 0);
    QVERIFY(!m_handle->isModified());
    app->setCameraSize(QSize(640, 480));
    app->setCameraVerticalFit(true);
    app->setDefaultCameraSize(1.0);
  }

  void addingAnEntry() {
    setResList("PAL,720 x 576,5/4\nHD half, 960x540, 1.7777\nbroken line\n");
    CameraPopup popup;
    popup.init();
    popup.m_widthField->setText("1920");
    popup.m_heightField->setText("1080");
    answerName(popup, "Full HD", true);
    clickAdd(popup);

    QVERIFY(m_nameShown);
    QVERIFY(m_messages.isEmpty());
    // The whole file is rewritten in byte order; read entries in their canonical form, the
    // new one with its ratio in full.
    QCOMPARE(readBytes(resListPath()), QByteArray("Full HD, 1920x1080, 1.7777777777777777\n"
                                                  "HD half, 960x540, 16/9\n"
                                                  "PAL, 720x576, 5/4\n"));
    QCOMPARE(items(popup), QStringList({"<custom>", "Full HD, 1920x1080, 1.7777777777777777",
                                        "HD half, 960x540, 16/9", "PAL, 720x576, 5/4"}));
    QCOMPARE(popup.m_resolutionBox->currentIndex(), 1);
    QCOMPARE(popup.m_ratioLabel->text(), QString("1.77778"));
    QVERIFY(popup.m_namePopup->getName().isEmpty()); // emptied after use

    // The same name, size and ratio: asked first; No keeps the file as it is.
    m_answer = QMessageBox::No;
    const QByteArray before = readBytes(resListPath());
    QFile::remove(resListPath());
    answerName(popup, "Full HD", true);
    clickAdd(popup);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].caption, QString("Plotvane 3.4"));
    QCOMPARE(m_messages[0].text,
             QString("A camera with the same name already exist.\nDo you want to replace it?."));
    QCOMPARE(m_messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(m_messages[0].defaultButton, QMessageBox::Yes);
    QVERIFY(!QFile::exists(resListPath()));
    // Yes stores the entry again and rewrites the file.
    m_answer = QMessageBox::Yes;
    answerName(popup, "Full HD", true);
    clickAdd(popup);
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(readBytes(resListPath()), before);

    // The same name with another size is a second entry, without a question. A name left in
    // the name dialog is not offered again.
    popup.m_heightField->setText("800");
    popup.m_namePopup->findChild<QLineEdit *>()->setText("left over");
    answerName(popup, "Full HD", true);
    clickAdd(popup);
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(ResListManager::instance()->getResList().size(), size_t(4));
    QCOMPARE(popup.m_resolutionBox->currentText(), QString("Full HD, 1920x800, 2.4"));
  }

  void addingRequiresAClickOnTheButton() {
    setResList("");
    CameraPopup popup;
    popup.init();
    popup.show();
    popup.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&popup));
    // A return key pressed in a field reaches the button without giving it the focus.
    popup.m_widthField->setFocus();
    answerName(popup, "Focus", true);
    popup.m_addButton->click();
    QCoreApplication::processEvents();
    QVERIFY(!m_nameShown);
    QVERIFY(ResListManager::instance()->getResList().empty());
  }

  void addingRefusesZeroEmptyAndNamelessEntries_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("warned");
    QTest::newRow("zero height") << "640"
                                 << "0"
                                 << "Zero" << true << false << true;
    QTest::newRow("empty width") << ""
                                 << "480"
                                 << "Empty" << true << false << true;
    QTest::newRow("empty name") << "640"
                                << "480"
                                << "" << true << true << false;
    QTest::newRow("cancelled") << "640"
                               << "480"
                               << "Cancelled" << false << true << false;
  }
  void addingRefusesZeroEmptyAndNamelessEntries() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, name);
    QFETCH(bool, accept);
    QFETCH(bool, asked);
    QFETCH(bool, warned);
    setResList("Keep, 1x1, 1\n");
    CameraPopup popup;
    popup.init();
    popup.m_widthField->setText(width);
    popup.m_heightField->setText(height);
    answerName(popup, name, accept);
    clickAdd(popup);
    QCOMPARE(m_nameShown, asked);
    QCOMPARE(m_messages.size(), warned ? 1 : 0);
    if (warned)
      QCOMPARE(m_messages[0].text,
               QString("The camera width and height must be numbers from 1 to 9999."));
    QCOMPARE(readBytes(resListPath()), QByteArray("Keep, 1x1, 1\n"));
    QCOMPARE(items(popup), QStringList({"<custom>", "Keep, 1x1, 1.000"}));
  }

  void removingAnEntry() {
    setResList("PAL, 720x576, 5/4\nSquare, 500x500, 1\n");
    CameraPopup popup;
    popup.init();
    // "<custom>" is never removed, and nobody is asked.
    popup.m_removeButton->click();
    QVERIFY(m_messages.isEmpty());

    popup.m_resolutionBox->setCurrentIndex(2);
    m_answer = QMessageBox::No;
    popup.m_removeButton->click();
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text,
             QString("You are deleting the camera Square, 500x500, 1.000.\nAre you sure?"));
    QCOMPARE(m_messages[0].caption, QString("Plotvane 3.4"));
    QCOMPARE(m_messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(m_messages[0].defaultButton, QMessageBox::Yes);
    QCOMPARE(popup.m_resolutionBox->count(), 3);
    QCOMPARE(readBytes(resListPath()), QByteArray("PAL, 720x576, 5/4\nSquare, 500x500, 1\n"));

    m_answer = QMessageBox::Yes;
    popup.m_removeButton->click();
    QCOMPARE(items(popup), QStringList({"<custom>", "PAL, 720x576, 5/4"}));
    QCOMPARE(popup.m_resolutionBox->currentIndex(), 0);
    QCOMPARE(readBytes(resListPath()), QByteArray("PAL, 720x576, 5/4\n"));
    // The fields keep the removed entry's size.
    QCOMPARE(popup.m_widthField->text(), QString("500"));

    popup.m_resolutionBox->setCurrentIndex(1);
    popup.m_removeButton->click();
    QCOMPARE(readBytes(resListPath()), QByteArray()); // an empty list is an empty file
  }
};

PLOTVANE_TEST_MAIN(TestCameraPopup)
#include "test_camerapopup.moc"
