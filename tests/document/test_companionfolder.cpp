/*
 * Checks the rules that tie a document to its companion folder and its backup. The naming tests
 * work on path strings under "/work" and create nothing there, while the membership test builds a
 * real folder with a subfolder and a link, because links and ".." have to be resolved on disk.
 */
#include "testmain.h"

#include "document/companionfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace CompanionFolder;

namespace {
// A short write counts as a failure. The file is closed when the function returns, so the caller
// finds it complete.
bool put(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// The names of the folder and its files, and which entries are the folder's.
class TestCompanionFolder : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void names() {
    const QFileInfo doc(QStringLiteral("/work/boards/Scene.final.plv"));
    // The folder's name stops at the first dot, giving "Scene", whereas the backup name below
    // keeps "Scene.final".
    QCOMPARE(folderPath(doc), QStringLiteral("/work/boards/Scene"));
    QCOMPARE(filePath(doc, QStringLiteral("Scene_1_2_1.png")),
             QStringLiteral("/work/boards/Scene/Scene_1_2_1.png"));
    // A name that would leave the folder or go below it gives an empty path, so callers have to
    // check for that before using the result.
    QVERIFY(filePath(doc, QStringLiteral("../x.png")).isEmpty());
    QVERIFY(filePath(doc, QStringLiteral("..")).isEmpty());
    QVERIFY(filePath(doc, QStringLiteral("a/b.png")).isEmpty());
  }

  // Only the document's own ".plv" suffix becomes ".bak"; folders and other suffixes stay.
  void backupName_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("backup");
    QTest::newRow("plain") << "/work/boards/Story.plv"
                           << "/work/boards/Story.bak";
    QTest::newRow("two dots") << "/work/boards/Scene.final.plv"
                              << "/work/boards/Scene.final.bak";
    QTest::newRow(".plv in a folder") << "/work/my.plv.boards/Story.plv"
                                      << "/work/my.plv.boards/Story.bak";
    // The suffix has to match whole and in lower case. "x.plvx" and "Story.PLV" therefore keep
    // their names and get ".bak" added.
    QTest::newRow(".plv inside the name") << "/work/x.plvx"
                                          << "/work/x.plvx.bak";
    QTest::newRow("other suffix") << "/work/Story.sbd"
                                  << "/work/Story.sbd.bak";
    QTest::newRow("upper case") << "/work/Story.PLV"
                                << "/work/Story.PLV.bak";
    // Only the last ".plv" is replaced, so the first stays part of the name.
    QTest::newRow("doubled") << "/work/Story.plv.plv"
                             << "/work/Story.plv.bak";
  }
  // Runs once for each row above; QFETCH finds the columns by these variable names.
  void backupName() {
    QFETCH(QString, document);
    QFETCH(QString, backup);
    QCOMPARE(backupPath(document), backup);
  }

  // Only entries directly in the folder count as the folder's; a link in the folder does, and
  // what it points at does not.
  void onlyInsideTheFolder() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Story");
    QVERIFY(QDir().mkpath(folder + "/sub"));
    QVERIFY(put(dir.filePath("victim.png"), "victim"));
    QVERIFY(QFile::link(dir.filePath("victim.png"), folder + "/link.png"));
    // canonicalFilePath gives an empty string for a path that doesn't exist, so the folder must be
    // made first. It also resolves links in the temporary folder's own path.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // "a.png" is never created: an entry can belong to the folder before it exists.
    QVERIFY(isInFolder(canonical, folder + "/a.png"));
    QVERIFY(isInFolder(canonical, folder + "/link.png"));
    // A path that leaves the folder and comes back still counts, so the comparison can't be one of
    // plain text.
    QVERIFY(isInFolder(canonical, dir.filePath("Story/../Story/a.png")));
    QVERIFY(!isInFolder(canonical, folder + "/../victim.png"));
    QVERIFY(!isInFolder(canonical, dir.filePath("victim.png")));
    QVERIFY(!isInFolder(canonical, folder + "/sub/deep.png"));
    QVERIFY(!isInFolder(canonical, QString()));
    // An empty folder path must match nothing, since that is what a folder that doesn't exist
    // resolves to.
    QVERIFY(!isInFolder(QString(), folder + "/a.png"));
  }
};

PLOTVANE_TEST_MAIN(TestCompanionFolder)
#include "test_companionfolder.moc"
