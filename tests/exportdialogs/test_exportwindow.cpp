// The export dialogs as the program runs them: File > Export's entries open them modally through
// the real main window, and an animatic exported from the QuickTime dialog is a movie ffprobe
// reads and ffmpeg decodes.

#include "testmain.h"

#include "export/moviefixture.h"
#include "../mainwindow/windowfixture.h"

#include "app/intlineedit.h"
#include "export/exportcmd.h"
#include "exportdialogs/exportpopups.h"
#include "exportdialogs/moviesettingspopup.h"
#include "msgbox.h"

#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Runs what opens modal windows and acts on each as it shows, in turn; a window the steps do not
// expect is closed. Returns the titles of the windows met.
QStringList whileModal(const std::function<void()> &open,
                       QList<std::function<void(QWidget *)>> steps) {
  // open() blocks while a dialog runs its own event loop, so the work is done from a timer that
  // keeps firing inside that loop. The lambda holds the locals by reference, which is fine because
  // the timer is stopped before they go.
  QStringList titles;
  // The window handled most recently. Without it, each tick would act on the same open dialog
  // again and use up the steps.
  QWidget *last = nullptr;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == last) return;
    // A progress dialog shows on its own and goes by itself.
    if (modal->inherits("QProgressDialog")) return;
    last = modal;
    titles << modal->windowTitle();
    // With no step left the window is closed, or open() would not return. The call is queued so
    // that it runs after this slot has ended. The title is already noted, so the caller's check on
    // titles shows the surprise.
    if (steps.isEmpty()) {
      QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
      return;
    }
    const auto step = steps.takeFirst();
    // Run from the event loop rather than here: a step may click a button that opens the next
    // window, and the timer's slot must have returned for polling to go on in that window's loop.
    // With modal as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, modal, [step, modal] { step(modal); });
  });
  poll.start(20);
  open();
  poll.stop();
  return titles;
}

// The text must match exactly, with the ampersand of the shortcut and the dots. Gives null when no
// entry matches.
QAction *exportAction(MainWindow *w, const QString &text) {
  for (QAction *a : w->getExportMenu()->actions())
    if (a->text() == text) return a;
  return nullptr;
}

} // namespace

// One main window serves the tests, each of which opens a storyboard of its own in it.
class TestExportWindow : public QObject {
  Q_OBJECT
  std::unique_ptr<MainWindow> m_w;
  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    m_w = std::make_unique<MainWindow>();
    // Returning true reports the movie as shown, so no player is started from the tests.
    ExportCmd::setDocumentOpener([](const QString &) { return true; });
    setMsgBoxHandler([](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      // A box is not expected in these tests, so its text goes to the test log and the box counts
      // as closed with 0.
      qWarning("message: %s", qPrintable(text));
      return 0;
    });
  }
  void cleanupTestCase() {
    // The window is closed while the handler is still set, so a message raised on closing would
    // not wait for a user.
    fixture::closeWindow(m_w);
    setMsgBoxHandler(nullptr);
    ExportCmd::setDocumentOpener(nullptr);
  }

  void menuOpensEachDialog_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    // The two animatic entries open dialogs with the same title, as the format does not show in
    // it.
    QTest::newRow("QuickTime") << "&Quicktime Animatic..."
                               << "Export Animatic";
    QTest::newRow("Flash") << "&Flash SWF Animatic..."
                           << "Export Animatic";
    QTest::newRow("Sketches") << "&Sketches..."
                              << "Export Sketches";
    QTest::newRow("Final Cut") << "&Final Cut XML..."
                               << "Export Final Cut XML";
  }
  void menuOpensEachDialog() {
    QFETCH(QString, entry);
    QFETCH(QString, title);
    fixture::openStoryBoard(m_w.get(), {{5, 5}, {5}});
    QAction *action = exportAction(m_w.get(), entry);
    QVERIFY(action);
    // trigger() does nothing on a disabled action, which would otherwise only show up later as a
    // missing title.
    QVERIFY(action->isEnabled());
    // Copied out in the step and compared after the dialog has closed, since the dialog may no
    // longer exist then and a failing check inside the lambda would leave only the lambda.
    QString from, to;
    const QStringList titles = whileModal([&] { action->trigger(); }, {[&](QWidget *dialog) {
                                            auto *f = qobject_cast<ExportPopupFrame *>(dialog);
                                            QVERIFY(f);
                                            from = f->fromSceneField()->text();
                                            to = f->toSceneField()->text();
                                            f->cancelButton()->click();
                                          }});
    // Exactly one title also shows that no further window followed Cancel.
    QCOMPARE(titles, QStringList{title});
    QCOMPARE(from, QString("1"));
    QCOMPARE(to, QString("2"));
  }

  // QuickTime: the dialog, then the movie settings, then the movie.
  void quickTimeMovie() {
    // Three panels of 6, 4 and 5 frames make a movie of 15 frames.
    Larkmere::StoryBoard *sb = fixture::openStoryBoard(m_w.get(), {{6, 4}, {5}});
    // With the shrink of 2 typed below, 160 by 96 becomes a movie of 80 by 48.
    TApp::instance()->getStoryBoardHandle()->setCameraSize(QSize(160, 96));
    TApp::instance()->getStoryBoardHandle()->setFPS(12);
    for (int i = 0; i < sb->getPanelCount(); ++i)
      sb->getPanel(i)->getSketch()->getLayer(0)->getImage().fill(QColor::fromHsv(i * 90, 200, 200));
    const QString folder = m_dir.filePath("movies");
    QDir().mkpath(folder);
    const QStringList titles =
        whileModal([&] { exportAction(m_w.get(), "&Quicktime Animatic...")->trigger(); },
                   {[&](QWidget *dialog) {
                      auto *f = qobject_cast<ExportPopupFrame *>(dialog);
                      // The index is taken from the dialog's own model, as one from another model
                      // would not be valid there.
                      f->onIndexClicked(f->folderModel()->index(folder));
                      f->nameField()->setText("animatic");
                      f->shrinkField()->setText("2");
                      f->exportButton()->click();
                    },
                    [](QWidget *settings) {
                      QVERIFY(qobject_cast<MovieSettingsPopup *>(settings));
                      // The settings are accepted as they stand, and the export then goes on
                      // within the same click.
                      static_cast<QDialog *>(settings)->accept();
                    }});
    QCOMPARE(titles.size(), 2);
    QCOMPARE(titles[0], QString("Export Animatic"));
    const QString movie = folder + "/animatic.mov";
    QVERIFY(QFileInfo::exists(movie));
    const QJsonObject video = fixture::stream(fixture::probe(movie), "video");
    QCOMPARE(video["width"].toInt(), 80);
    QCOMPARE(video["height"].toInt(), 48);
    // ffprobe counts the frames it reads; the next check decodes them to pictures as well, so a
    // file with a sound index but broken frames would fail there.
    QCOMPARE(video["nb_read_frames"].toString().toInt(), 15);
    QCOMPARE(fixture::decodeFrames(movie, QSize(80, 48)).size(), 15);
    QCOMPARE(TApp::instance()->getShrink(), 2);
    QCOMPARE(sb->getShrink(), 2);
    QCOMPARE(TApp::instance()->getLastMovieExportFolder(), folder);
  }

  // Final Cut: the dialog, then the movie settings, then one clip a scene and the edit list,
  // which xmllint reads against the format's DTD.
  void finalCutEditList() {
    // The scenes last 10, 5 and 3 frames. Different lengths make a wrong range or a wrong clip
    // order visible.
    Larkmere::StoryBoard *sb = fixture::openStoryBoard(m_w.get(), {{6, 4}, {5}, {3}});
    TApp::instance()->getStoryBoardHandle()->setCameraSize(QSize(160, 96));
    TApp::instance()->getStoryBoardHandle()->setFPS(12);
    for (int i = 0; i < sb->getPanelCount(); ++i)
      sb->getPanel(i)->getSketch()->getLayer(0)->getImage().fill(QColor::fromHsv(i * 70, 200, 200));
    // The space in the name also takes the paths given to xmllint and ffprobe through that case.
    const QString folder = m_dir.filePath("edit lists");
    QDir().mkpath(folder);
    const QStringList titles =
        whileModal([&] { exportAction(m_w.get(), "&Final Cut XML...")->trigger(); },
                   {[&](QWidget *dialog) {
                      auto *f = qobject_cast<ExportPopupFrame *>(dialog);
                      f->onIndexClicked(f->folderModel()->index(folder));
                      f->nameField()->setText("cut");
                      f->fromSceneField()->setText("2");
                      f->toSceneField()->setText("3");
                      f->exportButton()->click();
                    },
                    [](QWidget *settings) {
                      QVERIFY(qobject_cast<MovieSettingsPopup *>(settings));
                      static_cast<QDialog *>(settings)->accept();
                    }});
    QCOMPARE(titles.size(), 2);
    QCOMPARE(titles[0], QString("Export Final Cut XML"));
    const QString xml = folder + "/cut.xml";
    QVERIFY(QFileInfo::exists(xml));
    QByteArray err;
    const QString dtd = QStringLiteral(PLOTVANE_TEST_DATA) + "/xmeml4.dtd";
    // A null result means the tool failed; its error output then becomes the test's message.
    QVERIFY2(!fixture::run("xmllint", {"--noout", "--dtdvalid", dtd, xml}, &err).isNull(),
             err.constData());
    // Scenes 2 and 3 (1-based in the dialog): 5 and 3 frames.
    const QStringList clips = QDir(folder + "/cut_bin").entryList(QDir::Files, QDir::Name);
    // Scene 1 lies outside the range, so two clips are expected. They are sorted by name, and the
    // loop relies on that order being the scenes' order.
    QCOMPARE(clips.size(), 2);
    const QList<int> frames{5, 3};
    for (int c = 0; c < clips.size(); ++c) {
      const QJsonObject video =
          fixture::stream(fixture::probe(folder + "/cut_bin/" + clips[c]), "video");
      QCOMPARE(video["nb_read_frames"].toString().toInt(), frames[c]);
      // The size is taken from the clip itself, as decoding needs it. What is tested is the number
      // of frames.
      const QSize size(video["width"].toInt(), video["height"].toInt());
      QCOMPARE(fixture::decodeFrames(folder + "/cut_bin/" + clips[c], size).size(), frames[c]);
    }
  }
};

PLOTVANE_TEST_MAIN(TestExportWindow)
#include "test_exportwindow.moc"
