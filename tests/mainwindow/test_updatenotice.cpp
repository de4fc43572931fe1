#include "testmain.h"

#include "loopbackserver.h"
#include "pdfviewerdesktop.h"
#include "msgbox.h"
#include "tsystem.h"
#include "updatechecker.h"

#include "../app/settingsfixture.h"

#include "app/settingskeys.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/updatenotice.h"

#include <QDesktopServices>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <limits>
#include <memory>

namespace {
const char expectedRequest[] =
    "/cgi-shl/update/update.asp?Application_Name=Plotvane&Version=3.4&Feature=Pro";
const char site[] = "https://plotvane.test/";
// A time limit no check reaches, however busy the machine: a check ends by its answer.
constexpr int kNoTimeLimit = std::numeric_limits<int>::max();

QByteArray answer(const char *date, const char *url) {
  return QStringLiteral("{\"releaseDate\": \"%1\", \"url\": \"%2\"}").arg(date, url).toUtf8();
}

void setPreference(const QString &key, const QVariant &value) {
  QSettings settings;
  settings.beginGroup(SettingsKeys::preferencesGroup());
  settings.setValue(key, value);
}

QString readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed()
                                        : QStringLiteral("<none>");
}

void writeFile(const QString &path, const QByteArray &bytes) {
  QVERIFY(TSystem::touchParentDir(TFilePath(path)));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}
} // namespace

// The update notice at start-up against an HTTPS server on the loopback interface, and the Help
// menu's web-site and user-guide commands. Opened URLs are caught by handlers of every scheme a
// wrong answer could bring; boxes are answered through the message-box handler.
class TestUpdateNotice : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  LoopbackServer m_server;
  std::unique_ptr<MainWindow> m_window;
  std::unique_ptr<QTemporaryDir> m_stuff;
  QList<QUrl> m_opened;
  QStringList m_boxes;
  int m_press = 2;

public Q_SLOTS:
  void open(const QUrl &url) { m_opened << url; }

private:
  QString lastNoticePath() const { return m_stuff->path() + "/config/lastUpdate.dat"; }

  // Runs the check to its end.
  void check() {
    m_window->checkForUpdates();
    PLOTVANE_BACKGROUND_VERIFY(!m_window->isCheckingForUpdates());
  }

private Q_SLOTS:
  void initTestCase() {
    QVERIFY(m_server.listen());
    for (const char *scheme : {"https", "http", "file", "javascript", "ftp"})
      QDesktopServices::setUrlHandler(scheme, this, "open");
    setMsgBoxHandler(
        [this](LkMsgType, const QString &text, const std::vector<QString> &buttons, int) {
          m_boxes << text + " [" + QStringList(buttons.begin(), buttons.end()).join('|') + "]";
          return m_press;
        });
    m_window = std::make_unique<MainWindow>();
  }
  void cleanupTestCase() {
    m_window.reset();
    setMsgBoxHandler({});
    for (const char *scheme : {"https", "http", "file", "javascript", "ftp"})
      QDesktopServices::unsetUrlHandler(scheme);
    LoopbackServer::trust(false);
  }
  void init() {
    m_settings.clear();
    m_stuff = std::make_unique<QTemporaryDir>();
    TEnv::setStuffDir(TFilePath(m_stuff->path()));
    TEnv::setWritableStuffDir(TFilePath());
    m_server.clearRequests();
    m_opened.clear();
    m_boxes.clear();
    m_press = 2;
    UpdateChecker::setTimeLimitMs(kNoTimeLimit);
    LoopbackServer::trust(true);
    setPreference(SettingsKeys::webSiteUrl(), site);
  }

  void notice_data() {
    QTest::addColumn<QString>("lastNotice"); // the file before; "<none>" for none
    QTest::addColumn<QString>("service");    // "loopback": the test's server
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<int>("press");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<QString>("opened"); // the URL opened, empty for none
    QTest::addColumn<QString>("lastNoticeAfter");

    const QString none = "<none>", loop = "loopback";
    const QByteArray update = answer("03/15/2027", "https://plotvane.test/releases/3.5");
    const QString page = "https://plotvane.test/releases/3.5";
    const int ok = LoopbackServer::Answer;
    QTest::newRow("first notice, visit")
        << none << loop << ok << update << true << 1 << true << page << "03/15/2027";
    QTest::newRow("first notice, cancel") << none << loop << ok << update << true << 2 << true << ""
                                          << "03/15/2027";
    QTest::newRow("same release again")
        << "03/15/2027" << loop << ok << update << true << 1 << false << ""
        << "03/15/2027";
    QTest::newRow("earlier release") << "04/01/2027\n"
                                     << loop << ok << update << true << 1 << false << ""
                                     << "04/01/2027";
    QTest::newRow("later release")
        << "01/10/2027" << loop << ok << update << true << 1 << true << page << "03/15/2027";
    QTest::newRow("malformed last notice")
        << "2027-01-10" << loop << ok << update << true << 1 << true << page << "03/15/2027";
    QTest::newRow("empty last notice") << "" << loop << ok << update << true << 2 << true << ""
                                       << "03/15/2027";

    // Silence: nothing shown, opened or written.
    QTest::newRow("server error") << none << loop << int(LoopbackServer::Error) << update << true
                                  << 1 << false << "" << none;
    QTest::newRow("hung up") << none << loop << int(LoopbackServer::HangUp) << update << true << 1
                             << false << "" << none;
    QTest::newRow("never answers") << none << loop << int(LoopbackServer::Silent) << update << true
                                   << 1 << false << "" << none;
    QTest::newRow("untrusted certificate")
        << none << loop << ok << update << false << 1 << false << "" << none;
    QTest::newRow("no date") << none << loop << ok
                             << QByteArray("{\"url\": \"https://plotvane.test/a\"}") << true << 1
                             << false << "" << none;
    QTest::newRow("malformed date")
        << none << loop << ok << answer("2027-03-15", "https://plotvane.test/a") << true << 1
        << false << "" << none;
    QTest::newRow("no url") << none << loop << ok << QByteArray("{\"releaseDate\": \"03/15/2027\"}")
                            << true << 1 << false << "" << none;
    QTest::newRow("not json") << none << loop << ok
                              << QByteArray("03/15/2027 https://plotvane.test/a") << true << 1
                              << false << "" << none;
    QTest::newRow("json array") << none << loop << ok << QByteArray("[\"03/15/2027\"]") << true << 1
                                << false << "" << none;
    // A well-formed answer, but past the size limit.
    QByteArray huge = update;
    huge.chop(1);
    huge += ", \"pad\": \"" + QByteArray(UpdateChecker::maxAnswerSize, 'x') + "\"}";
    QTest::newRow("huge answer") << none << loop << ok << huge << true << 1 << false << "" << none;

    // Pages the site does not own: the site opens instead.
    QTest::newRow("file url") << none << loop << ok << answer("03/15/2027", "file:///etc/passwd")
                              << true << 1 << true << site << "03/15/2027";
    QTest::newRow("javascript url")
        << none << loop << ok << answer("03/15/2027", "javascript:alert(1)") << true << 1 << true
        << site << "03/15/2027";
    QTest::newRow("http url") << none << loop << ok
                              << answer("03/15/2027", "http://plotvane.test/releases/3.5") << true
                              << 1 << true << site << "03/15/2027";
    QTest::newRow("other host") << none << loop << ok
                                << answer("03/15/2027", "https://plotvane.test.evil.example/3.5")
                                << true << 1 << true << site << "03/15/2027";
    QTest::newRow("other port") << none << loop << ok
                                << answer("03/15/2027", "https://plotvane.test:8443/3.5") << true
                                << 1 << true << site << "03/15/2027";
    QTest::newRow("user info") << none << loop << ok
                               << answer("03/15/2027", "https://plotvane.test@evil.example/3.5")
                               << true << 1 << true << site << "03/15/2027";

    // No request at all.
    QTest::newRow("no service") << none << "" << ok << update << true << 1 << false << "" << none;
    QTest::newRow("plain http service")
        << none << "http://127.0.0.1:1" << ok << update << true << 1 << false << "" << none;
    QTest::newRow("switched off") << none << "off" << ok << update << true << 1 << false << ""
                                  << none;
  }
  void notice() {
    QFETCH(QString, lastNotice);
    QFETCH(QString, service);
    QFETCH(int, mode);
    QFETCH(QByteArray, body);
    QFETCH(bool, trusted);
    QFETCH(int, press);
    QFETCH(bool, notice);
    QFETCH(QString, opened);
    QFETCH(QString, lastNoticeAfter);

    if (lastNotice != "<none>") writeFile(lastNoticePath(), lastNotice.toLatin1());
    const bool reaches = service == "loopback" || service == "off";
    if (reaches)
      setPreference(SettingsKeys::updateServiceUrl(), m_server.address());
    else if (!service.isEmpty())
      setPreference(SettingsKeys::updateServiceUrl(), service);
    if (service == "off") setPreference(SettingsKeys::checkForUpdates(), false);
    m_server.setReply(LoopbackServer::Mode(mode), body);
    // Only a server that never answers leaves the check to its time limit.
    if (mode == LoopbackServer::Silent) UpdateChecker::setTimeLimitMs(1500);
    LoopbackServer::trust(trusted);
    m_press = press;

    check();

    const bool received = service == "loopback" && trusted;
    // A connection closed without an answer may be tried again.
    QStringList requests = m_server.requests();
    requests.removeDuplicates();
    QCOMPARE(requests, received ? QStringList{expectedRequest} : QStringList());
    QCOMPARE(m_boxes, notice ? QStringList{"An update is available for this software.\nVisit the "
                                           "Web site for more information. [Visit Web Site|Cancel]"}
                             : QStringList());
    QCOMPARE(m_opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
    QCOMPARE(readFile(lastNoticePath()), lastNoticeAfter);
  }

  // The notice once per release also where the installed configuration folder cannot be written:
  // the program's own folder keeps the file, and the installed one is left as it was.
  void readOnlyConfiguration() {
    QTemporaryDir writable;
    const QString installed = m_stuff->path() + "/config/lastUpdate.dat";
    writeFile(installed, "01/10/2027");
    QVERIFY(QFile::setPermissions(m_stuff->path() + "/config", QFile::ReadOwner | QFile::ExeOwner));
    TEnv::setWritableStuffDir(TFilePath(writable.path()));
    setPreference(SettingsKeys::updateServiceUrl(), m_server.address());
    m_server.setReply(LoopbackServer::Answer, answer("03/15/2027", "https://plotvane.test/3.5"));

    check();
    check();
    QFile::setPermissions(m_stuff->path() + "/config",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(m_server.requests().size(), 2);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(readFile(writable.path() + "/config/lastUpdate.dat"), QString("03/15/2027"));
    QCOMPARE(readFile(installed), QString("01/10/2027"));
  }

  // Closing the window while the server keeps the request waiting neither waits for it (with no
  // time limit, that would hang the test) nor lets an answer reach the window afterwards.
  void quitWithRequestPending() {
    setPreference(SettingsKeys::updateServiceUrl(), m_server.address());
    m_server.setReply(LoopbackServer::Silent);
    m_window->checkForUpdates();
    PLOTVANE_BACKGROUND_COMPARE(m_server.requests().size(), 1);
    QVERIFY(m_window->isCheckingForUpdates());
    m_window.reset();
    QTest::qWait(200);
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(m_opened.isEmpty());
    // The window the remaining cases use.
    m_window = std::make_unique<MainWindow>();
  }

  // The checker alone, made on a plain-HTTP address: it reports a failure, later, without asking.
  void checkerRefusesPlainHttp() {
    UpdateChecker checker(QUrl("http://127.0.0.1:1/cgi-shl/update/update.asp"));
    QSignalSpy done(&checker, &UpdateChecker::done);
    QVERIFY(done.isEmpty());
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.first().first().toBool(), true);
    QTest::qWait(50);
    QCOMPARE(done.size(), 1);
  }

  void webSite_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("opened");
    QTest::newRow("configured") << "https://plotvane.test/"
                                << "https://plotvane.test/";
    QTest::newRow("none") << ""
                          << "https://www.larkmere.example/plotvane/";
    QTest::newRow("not a web address") << "file:///etc"
                                       << "https://www.larkmere.example/plotvane/";
  }
  void webSite() {
    QFETCH(QString, configured);
    QFETCH(QString, opened);
    setPreference(SettingsKeys::webSiteUrl(), configured);
    m_window->onOpenPlotvaneUrl();
    QCOMPARE(m_opened, QList<QUrl>{QUrl(opened)});
  }

  // The guide of an install folder whose name holds characters a URL gives other meanings; a
  // missing guide is a warning and opens nothing; a desktop without a PDF reader gets the
  // page layout's warning instead of a command that does nothing. The system's own opener runs,
  // on a desktop of the test's making.
  void userGuide_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("reader");
    QTest::addColumn<QString>("box");
    QTest::newRow("installed") << true << true << QString();
    QTest::newRow("missing") << false << true
                             << "The User Guide file cannot be retrieved\nbecause it was not "
                                "properly installed. [OK]";
    QTest::newRow("no PDF reader") << true << false
                                   << "It is not possible to display the generated document\n"
                                      "because a PDF reader was not found. [OK]";
  }
  void userGuide() {
    QFETCH(bool, installed);
    QFETCH(bool, reader);
    QFETCH(QString, box);
    const QString stuff = m_stuff->path() + "/Plotvane 3.4 #1 %41 stuff";
    const QString guide = stuff + "/User Guide/PlotvanePRO_userguide.pdf";
    QVERIFY(QDir().mkpath(stuff + "/User Guide"));
    QFile::remove(guide);
    if (installed) writeFile(guide, "%PDF-1.4\n");
    TEnv::setStuffDir(TFilePath(stuff));

    {
      PdfViewerDesktop desktop(reader);
      m_window->onOpenPlotvaneManual();
    }

    QCOMPARE(m_boxes, box.isEmpty() ? QStringList() : QStringList{box});
    if (!installed || !reader) {
      QCOMPARE(m_opened, QList<QUrl>());
      return;
    }
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().scheme(), QString("file"));
    QCOMPARE(m_opened.first().toLocalFile(), guide);
    // What a viewer receives as text names the same file.
    QCOMPARE(QUrl(m_opened.first().toString(QUrl::FullyEncoded)).toLocalFile(), guide);
  }
};

PLOTVANE_TEST_MAIN(TestUpdateNotice)
#include "test_updatenotice.moc"
