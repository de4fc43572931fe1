#include "testmain.h"

#include "pdftools.h"
#include "pdfviewerdesktop.h"

#include "app/resolutionlist.h"
#include "mainwindow/mainwindow.h"
#include "startup/startup.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "app/tool.h"

#include "msgbox.h"
#include "timagecache.h"
#include "tproperty.h"
#include "tsystem.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTranslator>

#include <unistd.h>

namespace {
void makeFolder(const QString &path) { QVERIFY(QDir().mkpath(path)); }
void writeFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
// The id of a process that has ended.
qint64 endedProcessId() {
  QProcess p;
  p.start("sleep", QStringList{"0.1"});
  p.waitForStarted();
  const qint64 pid = p.processId();
  p.waitForFinished();
  return pid;
}
} // namespace

// The folders, translations, style sheet and cache clean-up of start-up and exit.
class TestStartup : public QObject {
  Q_OBJECT
  QList<QUrl> m_opened;

public Q_SLOTS:
  void open(const QUrl &url) { m_opened << url; }

private Q_SLOTS:
  void names() {
    Startup::setApplicationNames();
    QCOMPARE(QCoreApplication::organizationName(), QString("Larkmere"));
    QCOMPARE(QCoreApplication::applicationName(), QString("Plotvane 3.4"));
    QCOMPARE(Startup::stuffFolder("/opt/pv").getQString(), QString("/opt/pv/Plotvane 3.4 stuff"));
    // The application object carries the release, and the build lays out the stuff folder the
    // program looks for.
    QCOMPARE(QCoreApplication::applicationVersion(), QString("3.4.2"));
    const QString built = QFileInfo(QStringLiteral(PLOTVANE_BUILD_STUFF)).absoluteFilePath();
    QCOMPARE(Startup::stuffFolder(QFileInfo(built).absolutePath()).getQString(), built);
  }

  // The built-in pictures of the splash screen and the about box.
  void pictures() {
    for (const char *name : {":/splash.png", ":/about.png"})
      QCOMPARE(QPixmap(name).size(), QSize(540, 400));
  }

  void bundleFolder() {
    qunsetenv("PLOTVANEROOT");
    QCOMPARE(Startup::bundleFolder(),
             QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath());
    qputenv("PLOTVANEROOT", QString("/tmp/ünï/../bündle").toUtf8());
    QCOMPARE(Startup::bundleFolder(), QString("/tmp/bündle"));
    qunsetenv("PLOTVANEROOT");
  }

  void languageFolderName_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("folder");
    QTest::newRow("none") << ""
                          << "";
    QTest::newRow("plain") << "Deutsch"
                           << "Deutsch";
    QTest::newRow("unicode") << "Français"
                             << "Français";
    QTest::newRow("parent") << ".."
                            << "";
    QTest::newRow("path") << "../../etc"
                          << "";
    QTest::newRow("backslash") << "a\\b"
                               << "";
    QTest::newRow("absolute") << "/usr/share"
                              << "";
  }
  void languageFolderName() {
    QFETCH(QString, language);
    QFETCH(QString, folder);
    QCOMPARE(Startup::languageFolderName(language), folder);
  }

  void styleSheet() {
    QTemporaryDir dir;
    QCOMPARE(Startup::readStyleSheet(dir.path() + "/missing.qss"), QString());
    writeFile(dir.path() + "/s.qss", QByteArray("QWidget { color: white; } /* é */\0junk", 38));
    QCOMPARE(Startup::readStyleSheet(dir.path() + "/s.qss"),
             QString("QWidget { color: white; } /* é */"));
  }

  void processes() {
    QVERIFY(Startup::isProcessRunning(TSystem::getProcessId()));
    QVERIFY(Startup::isProcessRunning(getppid()));
    QVERIFY(!Startup::isProcessRunning(0));
    QVERIFY(!Startup::isProcessRunning(-1));
    QVERIFY(!Startup::isProcessRunning(endedProcessId()));
  }

  // Exit removes this process's cache folder and those of ended processes, never the folder of
  // another running instance, and follows no link.
  void cacheFolders() {
    QTemporaryDir dir;
    const QString cache = dir.path() + "/cache";
    const qint64 own = TSystem::getProcessId(), other = getppid(), ended = endedProcessId();
    const QString outside = dir.path() + "/outside";
    for (qint64 pid : {own, other, ended})
      makeFolder(cache + "/" + QString::number(pid) + "/sub");
    makeFolder(cache + "/notes");
    makeFolder(cache + "/007");
    makeFolder(outside + "/keep");
    QVERIFY(QFile::link(outside, cache + "/" + QString::number(endedProcessId())));

    Startup::removeCacheFolders(TFilePath(cache), own);
    QVERIFY(!QFileInfo::exists(cache + "/" + QString::number(own)));
    QVERIFY(!QFileInfo::exists(cache + "/" + QString::number(ended)));
    QVERIFY(QFileInfo::exists(cache + "/" + QString::number(other) + "/sub"));
    QVERIFY(QFileInfo::exists(cache + "/notes"));
    QVERIFY(QFileInfo::exists(cache + "/007"));
    QVERIFY(QFileInfo::exists(outside + "/keep"));

    // Once nothing is left, the cache folder goes too.
    QDir(cache).removeRecursively();
    makeFolder(cache + "/" + QString::number(own));
    Startup::removeCacheFolders(TFilePath(cache), own);
    QVERIFY(!QFileInfo::exists(cache));
  }

  // The stuff folder and this process's cache folder below a bundle folder whose path is not
  // ASCII; an existing cache folder is reused.
  void libraryFolders() {
    const TFilePath stuff = TEnv::getStuffDir();
    QTemporaryDir dir;
    const QString bundle = dir.path() + "/Plötväne ßtory 故事";
    const QString cache =
        bundle + "/Plotvane 3.4 stuff/cache/" + QString::number(TSystem::getProcessId());
    makeFolder(cache);
    writeFile(cache + "/kept", "x");
    qputenv("PLOTVANEROOT", bundle.toUtf8());
    initCelvioLib();
    qunsetenv("PLOTVANEROOT");
    QCOMPARE(TEnv::getStuffDir().getQString(), bundle + "/Plotvane 3.4 stuff");
    QCOMPARE(TImageCache::instance()->getRootDir().getQString(), cache);
    QVERIFY(QFileInfo::exists(cache + "/kept"));
    Startup::removeCacheFolders(TEnv::getStuffDir() + TFilePath("cache"), TSystem::getProcessId());
    QVERIFY(!QFileInfo::exists(cache));

    QDir(bundle).removeRecursively();
    qputenv("PLOTVANEROOT", bundle.toUtf8());
    initCelvioLib();
    qunsetenv("PLOTVANEROOT");
    QVERIFY(QFileInfo(cache).isDir());
    TEnv::setStuffDir(stuff);
  }

  // A stuff folder that cannot be written (here, below a plain file; as installed by root for a
  // user) sends the cache folder and the program's files to the user's own folders.
  void unwritableStuffFolderUsesTheUsersFolders() {
    const TFilePath stuff = TEnv::getStuffDir();
    QTemporaryDir dir;
    writeFile(dir.path() + "/plain file", "x");
    const QString bundle = dir.path() + "/plain file/bundle";
    QVERIFY(!Startup::isWritableFolder(TFilePath(bundle)));
    QVERIFY(Startup::isWritableFolder(TFilePath(dir.path() + "/made/here")));

    qputenv("PLOTVANEROOT", bundle.toUtf8());
    const QString error = initCelvioLib();
    qunsetenv("PLOTVANEROOT");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString cacheRoot =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/cache";
    const QString cache = cacheRoot + "/" + QString::number(TSystem::getProcessId());
    QCOMPARE(TEnv::getStuffDir().getQString(), bundle + "/Plotvane 3.4 stuff");
    QCOMPARE(TEnv::getWritableStuffDir().getQString(), data);
    QCOMPARE(TImageCache::instance()->getRootDir().getQString(), cache);
    QVERIFY(QFileInfo(cache).isDir());
    QCOMPARE(ResListManager::defaultPath(), data + "/config/reslist.txt");
    QCOMPARE(ResListManager::installedPath(), bundle + "/Plotvane 3.4 stuff/config/reslist.txt");
    QVERIFY(QFileInfo(data + "/config").isDir()); // the list can be saved there

    Startup::removeCacheFolders(TFilePath(cacheRoot), TSystem::getProcessId());
    QVERIFY(!QFileInfo::exists(cache));
    TEnv::setWritableStuffDir(TFilePath());
    TEnv::setStuffDir(stuff);
  }

  // When not even the user's cache folder can be made, start-up says so.
  void cacheFolderFailureIsReported() {
    const TFilePath stuff = TEnv::getStuffDir();
    const QByteArray home = qgetenv("HOME");
    QTemporaryDir dir;
    writeFile(dir.path() + "/plain file", "x");
    qputenv("PLOTVANEROOT", (dir.path() + "/plain file/bundle").toUtf8());
    qputenv("HOME", (dir.path() + "/plain file/home").toUtf8());
    const QString error = initCelvioLib();
    qputenv("HOME", home);
    qunsetenv("PLOTVANEROOT");
    QVERIFY2(error.contains("Cannot create the image cache folder") &&
                 error.contains(dir.path() + "/plain file/home"),
             qPrintable(error));
    TEnv::setWritableStuffDir(TFilePath());
    TEnv::setStuffDir(stuff);
  }

  // The translations the build lays out in its stuff folder reach the texts of start-up and the
  // tools' property labels; without a language nothing is translated.
  void translations() {
    const TFilePath stuff = TEnv::getStuffDir();
    TEnv::setStuffDir(TFilePath(QString(PLOTVANE_BUILD_STUFF)));
    const QString loc = TApp::instance()->getLanguagePath().getQString();
    TEnv::setStuffDir(stuff);
    if (!QFileInfo::exists(loc + "/Deutsch/config.qm")) QSKIP("built without translations");

    QTranslator none, config, gui;
    QVERIFY(!Startup::loadTranslator(none, "config", loc + "/"));
    QVERIFY(Startup::loadTranslator(config, "config", loc + "/Deutsch"));
    QVERIFY(Startup::loadTranslator(gui, "lkgui", loc + "/Deutsch"));
    QCoreApplication::installTranslator(&config);
    QCOMPARE(QObject::tr("Loading Libraries..."), QString("Bibliotheken werden geladen..."));
    TApp::instance()->updateToolsPropertiesTranslation();
    TTool *pencil = TApp::instance()->getToolHandle()->getTool("Pencil");
    QCOMPARE(pencil->getProperties(0)->getProperty(0)->getQStringName(), QString("Größe:"));
    QCoreApplication::removeTranslator(&config);
    TApp::instance()->updateToolsPropertiesTranslation();
    QCOMPARE(pencil->getProperties(0)->getProperty(0)->getQStringName(), QString("Size:"));
  }

  // The user guide the build lays out in its stuff folder is a whole PDF, as readers see it: its
  // title, every chapter in order, each on a page of its own, and every picture of its source.
  // Help > User Guide hands it to the document viewer instead of warning that it is missing.
  void userGuide() {
    using namespace pdftools;
    const QString stuff = QString(PLOTVANE_BUILD_STUFF);
    const QString guide = stuff + "/User Guide/PlotvanePRO_userguide.pdf";
    QVERIFY2(QFileInfo(guide).isFile(), qPrintable(guide + " is missing"));
    QVERIFY(qpdfClean(guide));
    QCOMPARE(info(guide, "Title"), QString("Plotvane PRO User Guide"));
    QVERIFY(info(guide, "Page size").endsWith("(A4)"));
    QVERIFY(pageText(guide, 1).contains("Plotvane PRO User Guide"));

    const QStringList chapters = {"1. Starting a storyboard",
                                  "2. The main window and its layouts",
                                  "3. Drawing on a panel",
                                  "4. Building the storyboard",
                                  "5. Timing on the timeline",
                                  "6. Playing the animatic",
                                  "7. Exports",
                                  "8. Page layout and printing",
                                  "9. The exposure sheet",
                                  "10. Preferences and help",
                                  "11. Limits"};
    const int pages = info(guide, "Pages").toInt();
    int page = 1;
    for (const QString &chapter : chapters) {
      // The chapter's first line is the first text of a later page.
      while (++page <= pages && !pageText(guide, page).trimmed().startsWith(chapter)) {
      }
      QVERIFY2(page <= pages, qPrintable(chapter + " does not start a page in order"));
    }

    const QDir source(QString(PLOTVANE_TEST_DATA) + "/../../docs/userguide/pictures");
    const int pictures = source.entryList({"*.png"}, QDir::Files).size();
    QVERIFY(pictures > 0);
    const QStringList images = run("pdfimages", {"-list", guide})
                                   .split('\n')
                                   .filter(QRegularExpression("^ *\\d+ +\\d+ +image "));
    QCOMPARE(images.size(), pictures);

    const TFilePath before = TEnv::getStuffDir();
    TEnv::setStuffDir(TFilePath(stuff));
    QStringList boxes;
    setMsgBoxHandler([&boxes](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      boxes << text;
      return 1;
    });
    QDesktopServices::setUrlHandler("file", this, "open");
    m_opened.clear();
    {
      PdfViewerDesktop desktop(true);
      MainWindow window;
      window.onOpenPlotvaneManual();
    }
    QDesktopServices::unsetUrlHandler("file");
    setMsgBoxHandler({});
    TEnv::setStuffDir(before);
    QCOMPARE(boxes, QStringList());
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(guide)});
  }
};

PLOTVANE_TEST_MAIN(TestStartup)
#include "test_startup.moc"
