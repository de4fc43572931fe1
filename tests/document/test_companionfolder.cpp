#include "testmain.h"

#include "document/companionfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace CompanionFolder;

namespace {
QByteArray contents(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool put(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The folder's entries, hidden ones too, sorted.
QStringList listing(const QString &folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Records the renames by file name, and fails the one numbered failAt (from 1).
struct RenameLog {
  QStringList steps;
  int failAt = 0;
  FileRenamer previous;
  RenameLog() {
    previous = setFileRenamer([this](const QString &from, const QString &to, QString *error) {
      if (int(steps.size()) + 1 == failAt) {
        if (error) *error = QStringLiteral("injected");
        return false;
      }
      steps << QFileInfo(from).fileName() + '>' + QFileInfo(to).fileName();
      return QFile::rename(from, to);
    });
  }
  ~RenameLog() { setFileRenamer(previous); }
};
} // namespace

// The names of the folder and its files, and the renaming of a save in place: chains from their
// end, cycles through "swap.dat", never outside the folder, and every change taken back on request.
class TestCompanionFolder : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void names() {
    const QFileInfo doc(QStringLiteral("/work/boards/Scene.final.plv"));
    QCOMPARE(folderPath(doc), QStringLiteral("/work/boards/Scene"));
    QCOMPARE(filePath(doc, QStringLiteral("Scene_1_2_1.png")),
             QStringLiteral("/work/boards/Scene/Scene_1_2_1.png"));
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
    QTest::newRow(".plv inside the name") << "/work/x.plvx"
                                          << "/work/x.plvx.bak";
    QTest::newRow("other suffix") << "/work/Story.sbd"
                                  << "/work/Story.sbd.bak";
    QTest::newRow("upper case") << "/work/Story.PLV"
                                << "/work/Story.PLV.bak";
    QTest::newRow("doubled") << "/work/Story.plv.plv"
                             << "/work/Story.plv.bak";
  }
  void backupName() {
    QFETCH(QString, document);
    QFETCH(QString, backup);
    QCOMPARE(backupPath(document), backup);
  }

  // Each row: files present before (name=content), renames recorded (old>new), the renames made
  // in order, and the files after.
  void renumberAll_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("chain") << QStringList{"one=1", "two=2"} << QStringList{"one>two", "two>three"}
                           << QStringList{"two>three", "one>two"}
                           << QStringList{"three=2", "two=1"};
    // "two" sorts before "zero": the chain is found from its middle and walked back.
    QTest::newRow("chain from the middle")
        << QStringList{"zero=0", "two=2"} << QStringList{"zero>two", "two>three"}
        << QStringList{"two>three", "zero>two"} << QStringList{"three=2", "two=0"};
    QTest::newRow("cycle") << QStringList{"one=1", "two=2", "three=3"}
                           << QStringList{"one>two", "two>three", "three>one"}
                           << QStringList{"one>swap.dat", "three>one", "two>three", "swap.dat>two"}
                           << QStringList{"one=3", "three=2", "two=1"};
    QTest::newRow("swap") << QStringList{"a=A", "b=B"} << QStringList{"a>b", "b>a"}
                          << QStringList{"a>swap.dat", "b>a", "swap.dat>b"}
                          << QStringList{"a=B", "b=A"};
    // A "swap.dat" already there is left alone; the cycle takes another name.
    QTest::newRow("swap.dat in the way")
        << QStringList{"a=A", "b=B", "swap.dat=S"} << QStringList{"a>b", "b>a"}
        << QStringList{"a>swap-2.dat", "b>a", "swap-2.dat>b"}
        << QStringList{"a=B", "b=A", "swap.dat=S"};
    // An old picture at the end of a chain is set aside, then deleted on commit.
    QTest::newRow("old file at the end")
        << QStringList{"p1=1", "p2=2", "p3=old"} << QStringList{"p1>p2", "p2>p3"}
        << QStringList{"p3>.p3.old", "p2>p3", "p1>p2"} << QStringList{"p2=1", "p3=2"};
    QTest::newRow("two chains") << QStringList{"a=A", "c=C"} << QStringList{"a>b", "c>d"}
                                << QStringList{"a>b", "c>d"} << QStringList{"b=A", "d=C"};
  }
  void renumberAll() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, after);
    QTemporaryDir dir;
    const QString folder = dir.path();
    for (const QString &f : before)
      QVERIFY(put(folder + '/' + f.section('=', 0, 0), f.section('=', 1).toUtf8()));
    FolderChanges changes(folder);
    QVERIFY(changes.makeFolder(nullptr));
    Renumber renumber;
    for (const QString &e : entries)
      renumber.addEntry(folder + '/' + e.section('>', 0, 0), folder + '/' + e.section('>', 1));
    RenameLog log;
    QString failed, error;
    QVERIFY(renumber.renumberAll(changes, &failed, &error));
    QVERIFY(renumber.isEmpty());
    QCOMPARE(log.steps, steps);
    changes.commit();
    QStringList now;
    for (const QString &name : listing(folder))
      now << name + '=' + QString::fromUtf8(contents(folder + '/' + name));
    QCOMPARE(now, after);
  }

  // A rename that fails part way through a cycle: the renumbering stops and says where; the
  // rollback puts every file back, the one set aside included.
  void failedRenameIsTakenBack() {
    QTemporaryDir dir;
    const QString f = dir.path();
    QVERIFY(put(f + "/one", "1") && put(f + "/two", "2") && put(f + "/three", "3"));
    QVERIFY(put(f + "/four", "old"));
    FolderChanges changes(f);
    QVERIFY(changes.makeFolder(nullptr));
    Renumber renumber;
    renumber.addEntry(f + "/one", f + "/two");
    renumber.addEntry(f + "/two", f + "/three");
    renumber.addEntry(f + "/three", f + "/one");
    renumber.addEntry(f + "/x", f + "/four");
    QVERIFY(put(f + "/x", "X"));
    QStringList moves;
    changes.setMoveListener([&](const QString &from, const QString &to) {
      moves << QFileInfo(from).fileName() + '>' + QFileInfo(to).fileName();
    });
    RenameLog log;
    log.failAt = 5;
    QString failed, error;
    QVERIFY(!renumber.renumberAll(changes, &failed, &error));
    QCOMPARE(error, QStringLiteral("injected"));
    QVERIFY(renumber.isEmpty());
    changes.rollback();
    QCOMPARE(listing(f), (QStringList{"four", "one", "three", "two", "x"}));
    QCOMPARE(contents(f + "/one"), QByteArray("1"));
    QCOMPARE(contents(f + "/two"), QByteArray("2"));
    QCOMPARE(contents(f + "/three"), QByteArray("3"));
    QCOMPARE(contents(f + "/four"), QByteArray("old"));
    QCOMPARE(contents(f + "/x"), QByteArray("X"));
    // Readers were told of every move, and of every move back.
    QCOMPARE(moves.size(), 2 * log.steps.size());
  }

  // Only entries directly in the folder are moved; a link in the folder is moved as a link, and
  // what it points at stays as it is.
  void onlyInsideTheFolder() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Story");
    QVERIFY(QDir().mkpath(folder + "/sub"));
    QVERIFY(put(dir.filePath("victim.png"), "victim"));
    QVERIFY(put(folder + "/sub/deep.png", "deep"));
    QVERIFY(QFile::link(dir.filePath("victim.png"), folder + "/link.png"));
    FolderChanges changes(folder);
    QVERIFY(changes.makeFolder(nullptr));

    QVERIFY(changes.contains(folder + "/a.png"));
    QVERIFY(changes.contains(dir.filePath("Story/../Story/a.png")));
    QVERIFY(!changes.contains(folder + "/../victim.png"));
    QVERIFY(!changes.contains(dir.filePath("victim.png")));
    QVERIFY(!changes.contains(folder + "/sub/deep.png"));
    QVERIFY(!changes.contains(QString()));

    QString error;
    QVERIFY(!changes.rename(folder + "/../victim.png", folder + "/a.png", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!changes.rename(folder + "/link.png", folder + "/../moved.png", &error));
    QVERIFY(!changes.setAside(folder + "/sub/deep.png", &error));
    QVERIFY(!changes.copy(dir.filePath("victim.png"), folder + "/../copy.png", &error));
    QVERIFY(changes.setAside(folder + "/link.png", &error));
    changes.commit();
    QVERIFY(!QFileInfo(folder + "/link.png").isSymLink());
    QCOMPARE(contents(dir.filePath("victim.png")), QByteArray("victim"));
    QCOMPARE(contents(folder + "/sub/deep.png"), QByteArray("deep"));
    QCOMPARE(listing(dir.path()), QStringList{"victim.png"});
  }

  // A folder the save made goes again when the save is taken back; one that was there stays.
  void madeFolderGoesOnRollback() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("New");
    {
      FolderChanges changes(folder);
      QVERIFY(changes.makeFolder(nullptr));
      QVERIFY(QFileInfo(folder).isDir());
      changes.created(folder + "/a.png");
      QVERIFY(put(folder + "/a.png", "a"));
      changes.rollback();
      QVERIFY(!QFileInfo::exists(folder));
    }
    QVERIFY(QDir().mkpath(folder));
    FolderChanges changes(folder);
    QVERIFY(changes.makeFolder(nullptr));
    changes.rollback();
    QVERIFY(QFileInfo(folder).isDir());
    // A file where the folder should be.
    QVERIFY(put(dir.filePath("File"), "x"));
    FolderChanges blocked(dir.filePath("File"));
    QString error;
    QVERIFY(!blocked.makeFolder(&error));
    QVERIFY(!error.isEmpty());
  }
};

PLOTVANE_TEST_MAIN(TestCompanionFolder)
#include "test_companionfolder.moc"
