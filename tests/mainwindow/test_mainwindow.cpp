#include "testmain.h"

#include "filedialogs.h"
#include "msgbox.h"

#include "../app/settingsfixture.h"
#include "steprecords.h"

#include "app/aboutpopup.h"
#include "app/history.h"
#include "app/selection.h"
#include "app/storyboardhandle.h"
#include "app/colorhandle.h"
#include "app/tapp.h"
#include "mainwindow/documentcontroller.h"
#include "layout/printpreview.h"
#include "mainwindow/mainwindow.h"
#include "model/storyboard.h"
#include "tools/colorchooser.h"
#include "xsheet/xsheetwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

// The main window as start-up and the settings store use it: the drawing colour through its
// colour chooser, and the save question when it closes.
class TestMainWindow : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  struct Asked {
    int count = 0;
    QString title, text;
    QStringList buttons;
  } m_asked;

  void answer(int button) {
    m_asked = Asked();
    setMsgBoxHandler(
        [this, button](LkMsgType, const QString &text, const std::vector<QString> &buttons, int) {
          ++m_asked.count;
          m_asked.title = msgBoxCaption();
          m_asked.text = text;
          m_asked.buttons = QStringList(buttons.begin(), buttons.end());
          return button;
        });
  }

private Q_SLOTS:
  void init() { m_settings.clear(); }
  void cleanup() {
    setMsgBoxHandler({});
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // Picking another swatch only makes its colour current; a new colour for the selected swatch
  // is one undo step, and undoing it restores both the swatch and the drawing colour.
  void colorsAndUndo() {
    TApp *app = TApp::instance();
    MainWindow w;
    ColorChooser *chooser = w.getColorChooser();
    QUndoStack *stack = w.getUndoStack();
    QCOMPARE(app->getCurrentColor(), QColor(Qt::black));

    // Without a document the window ignores colours; the chooser still selects.
    chooser->setSelectedColorIndex(2);
    QCOMPARE(chooser->getSelectedIndex(), 2);
    QCOMPARE(app->getCurrentColor(), QColor(Qt::black));

    app->getStoryBoardHandle()->setStoryBoard(new Larkmere::StoryBoard());
    chooser->setSelectedColorIndex(2);
    QCOMPARE(app->getCurrentColor(), QColor(68, 64, 240));
    QCOMPARE(stack->count(), 0);

    // A click on the gap between swatches re-sends the selected colour.
    QMouseEvent gap(QEvent::MouseButtonPress, QPointF(45.5, 2), QPointF(45.5, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chooser, &gap);
    QCOMPARE(chooser->getSelectedIndex(), 2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(35, 15), QPointF(35, 15), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chooser, &press);
    QCOMPARE(chooser->getSelectedIndex(), 1);
    QCOMPARE(app->getCurrentColor(), QColor(Qt::red));
    QCOMPARE(stack->count(), 0);

    app->getStoryBoardHandle()->setModified(false);
    w.setColor(QColor(1, 2, 3));
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QString("Set Color"));
    QCOMPARE(chooser->getColor(1), QColor(1, 2, 3));
    QCOMPARE(app->getCurrentColor(), QColor(1, 2, 3));
    QVERIFY(app->getStoryBoardHandle()->isModified());
    stack->undo();
    QCOMPARE(chooser->getColor(1), QColor(Qt::red));
    QCOMPARE(app->getCurrentColor(), QColor(Qt::red));
    stack->redo();
    QCOMPARE(chooser->getColor(1), QColor(1, 2, 3));

    // Setting the selected swatch's own colour records nothing.
    app->setColor(QColor(1, 2, 3));
    QCOMPARE(stack->count(), 1);
    // The exposure-sheet window's swatches take a colour as a step of their own, and give no
    // drawing colour while the main window is the one edited in.
    app->setXSheetColor(Qt::green);
    QCOMPARE(stack->count(), 2);
    QCOMPARE(app->getColorHandle()->getSelectedColor(ColorHandle::XSheetPalette),
             QColor(Qt::green));
    QCOMPARE(app->getCurrentColor(), QColor(1, 2, 3));
    stack->undo();
    QCOMPARE(app->getColorHandle()->getSelectedColor(ColorHandle::XSheetPalette),
             QColor(Qt::black));
  }

  // One version everywhere: the about box names the release the window's title names, in the
  // about box's own text over its picture.
  void aboutBoxShowsTheTitlesVersion() {
    MainWindow w;
    const QString title = TApp::instance()->getApplicationTitle();
    const QRegularExpressionMatch version = QRegularExpression("\\d+(\\.\\d+)+").match(title);
    QVERIFY2(version.hasMatch(), qPrintable(title));
    AboutPopup about;
    QStringList texts;
    for (const QLabel *label : about.findChildren<QLabel *>())
      if (!label->text().isEmpty()) texts << label->text();
    QCOMPARE(texts, QStringList{"Version " + version.captured()});
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    for (QLabel *label : about.findChildren<QLabel *>())
      QVERIFY(label->isVisible() &&
              about.rect().contains(QRect(label->mapTo(&about, QPoint()), label->size())));
  }

  void closeUnmodifiedSavesSettings() {
    answer(3);
    MainWindow w;
    QCloseEvent e;
    QApplication::sendEvent(&w, &e);
    QVERIFY(e.isAccepted());
    QCOMPARE(m_asked.count, 0);
    QVERIFY(QSettings().contains("Preferences/MainWindowGeometry"));
  }

  // The save question for a modified storyboard: Cancel keeps the window open and writes
  // nothing; No closes it and writes the preferences; Yes closes it only when the document is
  // saved, and a storyboard without a file asks for a name, here turned down.
  void closeModified_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("closes");
    QTest::newRow("yes") << 1 << false;
    QTest::newRow("no") << 2 << true;
    QTest::newRow("cancel") << 3 << false;
    QTest::newRow("box closed") << 0 << false;
  }
  void closeModified() {
    QFETCH(int, button);
    QFETCH(bool, closes);
    answer(button);
    int chooserShown = 0;
    FileDialogs::setHandler(
        [&](FileDialogs::Kind, const QString &, const QString &, const QString &) {
          ++chooserShown;
          return QString();
        });
    MainWindow w;
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(new Larkmere::StoryBoard());
    TApp::instance()->getStoryBoardHandle()->setModified(true);
    QCloseEvent e;
    QApplication::sendEvent(&w, &e);
    QCOMPARE(m_asked.count, 1);
    QCOMPARE(m_asked.title, QString("Plotvane 3.4.2 PRO ML"));
    QCOMPARE(m_asked.text,
             QString("You modified the current storyboard.\nDo you want to save changes?"));
    QCOMPARE(m_asked.buttons, QStringList({"Yes", "No", "Cancel"}));
    QCOMPARE(e.isAccepted(), closes);
    QCOMPARE(QSettings().contains("Preferences/MainWindowGeometry"), closes);
    QCOMPARE(chooserShown, button == 1 ? 1 : 0);
    FileDialogs::setHandler({});
  }

  // A document opened in the window: its name in the title; Yes to the save question on closing
  // writes it to its file, and a save that fails keeps the window open.
  void openAndSaveOnClose() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Story.plv");
    MainWindow w;
    StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
    handle->setStoryBoard(new Larkmere::StoryBoard());
    QVERIFY(w.getDocumentController()->saveFile(path));
    QCOMPARE(w.windowTitle(), QString("Story.plv - Plotvane 3.4.2 PRO ML"));
    handle->setStoryBoard(nullptr);
    w.getDocumentController()->setCurrentFile(QString());
    QCOMPARE(w.windowTitle(), QString("Plotvane 3.4.2 PRO ML"));

    QVERIFY(w.loadFile(path));
    QCOMPARE(w.windowTitle(), QString("Story.plv - Plotvane 3.4.2 PRO ML"));
    QVERIFY(!handle->isModified());
    handle->getStoryBoard()->setTitle("Changed");
    handle->setModified(true);

    // The file cannot be replaced: a folder took its place.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path));
    // Yes to the question, then the warning is recorded too.
    m_asked = Asked();
    QCloseEvent refused;
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      ++m_asked.count;
      m_asked.text = text;
      return 1;
    });
    QApplication::sendEvent(&w, &refused);
    QVERIFY(!refused.isAccepted());
    QCOMPARE(m_asked.count, 2);
    QVERIFY(m_asked.text.startsWith("Cannot write file " + path + ":\n"));
    QVERIFY(handle->isModified());

    QVERIFY(QDir(path).removeRecursively());
    answer(1);
    QCloseEvent e;
    QApplication::sendEvent(&w, &e);
    QVERIFY(e.isAccepted());
    QVERIFY(!handle->isModified());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("<title>Changed</title>"));
  }

  // The window leaves the application when it goes, so nothing reaches a destroyed window.
  void windowLeavesTheApplication() {
    {
      MainWindow w;
      QCOMPARE(TApp::instance()->getMainWindow(), &w);
    }
    QVERIFY(!TApp::instance()->getMainWindow());
    QVERIFY(!TApp::instance()->undoStack());
    TApp::instance()->saveSettings();
    QVERIFY(!QSettings().contains("Preferences/MainWindowGeometry"));
    QVERIFY(!QSettings().contains("Presets/PaintBrush/Preset1"));
  }

  // Each window's history is cleared as the window goes, among children already torn down:
  // nothing of the selections may follow it then.
  void nothingFollowsAHistoryAsItsWindowGoes_data() {
    QTest::addColumn<QChar>("window");
    QTest::newRow("main window") << QChar('M');
    QTest::newRow("exposure sheet") << QChar('S');
    QTest::newRow("page layout") << QChar('L');
  }
  void nothingFollowsAHistoryAsItsWindowGoes() {
    QFETCH(QChar, window);
    FollowProbe probe;
    auto w = std::make_unique<MainWindow>();
    QUndoStack *stack = window == 'S'   ? w->getXSheetWindow()->getUndoStack()
                        : window == 'L' ? w->getPrintPreview()->getUndoStack()
                                        : w->getUndoStack();
    History::push(stack, new QUndoCommand(QStringLiteral("Step")));
    QCOMPARE(stack->count(), 1);
    QVERIFY(probe.followed > 0); // the step was followed: the probe hears of it
    probe.followed = 0;
    TApp::instance()->getStoryBoardHandle()->setModified(false);
    w.reset();
    QCOMPARE(probe.followed, 0);
  }
};

PLOTVANE_TEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
