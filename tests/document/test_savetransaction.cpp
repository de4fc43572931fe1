#include "testmain.h"

#include "document/fileops.h"
#include "document/savetransaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>

namespace {
QByteArray contents(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool put(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every entry below the folder, hidden ones and the staging folder's too, with its content:
// "name=content", sorted.
QStringList state(const QString &folder) {
  QStringList out;
  const QDir dir(folder);
  for (const QString &name :
       dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDir::Name)) {
    if (QFileInfo(dir.filePath(name)).isDir()) {
      for (const QString &inner : state(dir.filePath(name)))
        out << name + '/' + inner;
      if (QDir(dir.filePath(name)).isEmpty()) out << name + '/';
    } else {
      out << name + '=' + QString::fromUtf8(contents(dir.filePath(name)));
    }
  }
  return out;
}

// Fails steps: the one numbered failAt (from 1) alone, or, frozen, that one and every later one,
// as if the process had died there; counts the steps in any case.
struct StepFailure {
  std::atomic<int> steps{0};
  int failAt = 0;
  bool frozen = false;
  FileOps::StepHook previous;
  StepFailure() {
    previous = FileOps::setStepHook([this](FileOps::Step, const QString &, QString *error) {
      const int n = ++steps;
      if (failAt > 0 && (n == failAt || (frozen && n > failAt))) {
        if (error) *error = QStringLiteral("injected");
        return false;
      }
      return true;
    });
  }
  ~StepFailure() { FileOps::setStepHook(previous); }
};

// A save of pictures in a folder, described as the writer drives it: "old>new" gives new the
// content of old (old goes unless something else takes its name), "name=content" writes new
// content, "-name" removes a file.
struct Plan {
  QStringList changes;
  QByteArray document; // the document's new content, when it is part of the save
};

bool carryOut(const QString &folder, const QString &document, const Plan &plan, QString *error) {
  SaveTransaction t(folder, document);
  QString failed;
  if (!t.begin(&failed, error)) return false;
  for (const QString &change : plan.changes) {
    if (change.startsWith('-')) {
      t.remove(folder + '/' + change.mid(1));
    } else if (change.contains('>')) {
      const QString from = folder + '/' + change.section('>', 0, 0);
      t.remove(from);
      if (!t.stageLink(from, folder + '/' + change.section('>', 1), error)) return false;
    } else {
      const QString staged = t.stage(folder + '/' + change.section('=', 0, 0));
      if (!FileOps::writeFile(staged, change.section('=', 1).toUtf8(), error)) return false;
    }
  }
  if (!plan.document.isNull() && !t.stageDocument(plan.document, error)) return false;
  return t.commit(&failed, error);
}
} // namespace

// The transaction of a save over a companion folder and its document: moves in any order, chains
// and cycles included, new pictures and removals, made whole or not at all when a step fails, and
// finished or taken back from its journal after the process died at any step.
class TestSaveTransaction : public QObject {
  Q_OBJECT

  // The scene the sweeps run over: a cycle, a chain ending on an old picture, a modified picture
  // written under a new name with its old file removed, a new file and the document replaced.
  static QStringList sweepBefore() {
    return {"a=A", "b=B", "c=C", "d=D", "e=E", "keep=K", "old=OLD"};
  }
  static Plan sweepPlan() {
    return {{"a>b", "b>a", "c>d", "d>old", "e=E2", "-e", "new=N", "-gone"}, "new document"};
  }
  static QStringList sweepAfter() {
    return {"a=B", "b=A", "d=C", "e=E2", "keep=K", "new=N", "old=D"};
  }

  static void fill(const QString &folder, const QStringList &files) {
    QDir().mkpath(folder);
    for (const QString &f : files)
      put(folder + '/' + f.section('=', 0, 0), f.section('=', 1).toUtf8());
  }

  // The steps of the sweep's save when nothing fails.
  static int sweepSteps() {
    QTemporaryDir dir;
    fill(dir.filePath("Story"), sweepBefore());
    StepFailure count;
    QString error;
    if (!carryOut(dir.filePath("Story"), dir.filePath("Story.plv"), sweepPlan(), &error)) return 0;
    if (state(dir.filePath("Story")) != sweepAfter()) return 0;
    return count.steps;
  }

private Q_SLOTS:
  // Each row: files before (name=content), the changes, and every entry after.
  void changes_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("chain") << QStringList{"one=1", "two=2"} << QStringList{"one>two", "two>three"}
                           << QStringList{"three=2", "two=1"};
    QTest::newRow("cycle") << QStringList{"one=1", "two=2", "three=3"}
                           << QStringList{"one>two", "two>three", "three>one"}
                           << QStringList{"one=3", "three=2", "two=1"};
    QTest::newRow("swap") << QStringList{"a=A", "b=B"} << QStringList{"a>b", "b>a"}
                          << QStringList{"a=B", "b=A"};
    // Nothing of an earlier save's temporary names is used, nor touched.
    QTest::newRow("swap.dat in the way")
        << QStringList{"a=A", "b=B", "swap.dat=S"} << QStringList{"a>b", "b>a"}
        << QStringList{"a=B", "b=A", "swap.dat=S"};
    QTest::newRow("old file at the end")
        << QStringList{"p1=1", "p2=2", "p3=old"} << QStringList{"p1>p2", "p2>p3"}
        << QStringList{"p2=1", "p3=2"};
    QTest::newRow("written over an old file, removed, new")
        << QStringList{"a=A", "b=B"} << QStringList{"a=A2", "-b", "c=C"}
        << QStringList{"a=A2", "c=C"};
    // New content wins over a removal of the same name, in either order.
    QTest::newRow("moved away and written")
        << QStringList{"a=A", "b=B"} << QStringList{"-a", "a>b", "a=A2"}
        << QStringList{"a=A2", "b=A"};
  }
  void changes() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, after);
    QTemporaryDir dir;
    const QString folder = dir.filePath("Story");
    fill(folder, before);
    QString error;
    QVERIFY2(carryOut(folder, dir.filePath("Story.plv"), {changes, QByteArray()}, &error),
             qPrintable(error));
    QCOMPARE(state(folder), after);
  }

  // A step that fails at any point: the commit says so and every file is as it was, nothing of
  // the save left; or, when only the cleaning after a complete save failed, the save stands.
  void failureAtEveryStep() {
    const int total = sweepSteps();
    QVERIFY(total > 20);
    for (int k = 1; k <= total; ++k) {
      QTemporaryDir dir;
      const QString folder = dir.filePath("Story");
      fill(folder, sweepBefore());
      QVERIFY(put(dir.filePath("Story.plv"), "old document"));
      StepFailure failure;
      failure.failAt = k;
      QString error;
      const bool ok = carryOut(folder, dir.filePath("Story.plv"), sweepPlan(), &error);
      const QString where = QStringLiteral("step %1 of %2").arg(k).arg(total);
      if (ok) {
        QString failed;
        QVERIFY(SaveTransaction::recover(folder, dir.filePath("Story.plv"), &failed, &error));
        QVERIFY2(state(folder) == sweepAfter(), qPrintable(where));
        QCOMPARE(contents(dir.filePath("Story.plv")), QByteArray("new document"));
      } else {
        QCOMPARE(error, QStringLiteral("injected"));
        QVERIFY2(state(folder) == sweepBefore(), qPrintable(where));
        QCOMPARE(contents(dir.filePath("Story.plv")), QByteArray("old document"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Story.plv"});
      }
    }
  }

  // The process dying at any step (every step from there on fails, the taking back included):
  // the next recovery leaves exactly the previous files or exactly the new ones.
  void crashAtEveryStep() {
    const int total = sweepSteps();
    QVERIFY(total > 20);
    QStringList outcomes;
    for (int k = 1; k <= total; ++k) {
      QTemporaryDir dir;
      const QString folder = dir.filePath("Story");
      const QString document = dir.filePath("Story.plv");
      fill(folder, sweepBefore());
      QVERIFY(put(document, "old document"));
      {
        StepFailure crash;
        crash.failAt = k;
        crash.frozen = true;
        QString error;
        carryOut(folder, document, sweepPlan(), &error);
      }
      QString failed, error;
      QVERIFY2(SaveTransaction::recover(folder, document, &failed, &error), qPrintable(error));
      const QString where = QStringLiteral("crash at step %1").arg(k);
      const bool old = contents(document) == "old document";
      QVERIFY2(state(folder) == (old ? sweepBefore() : sweepAfter()), qPrintable(where));
      QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Story.plv"});
      outcomes << (old ? "old" : "new");
    }
    // Both ends were met: the sweep went past the moment the save is made.
    QVERIFY(outcomes.contains("old") && outcomes.contains("new"));
  }

  // A save taken back in place that died while putting files back goes on putting them back.
  void interruptedRollbackGoesOn() {
    const int total = sweepSteps();
    // Some step after the journal fails, so the save is taken back in place; the process then
    // dies two steps into the taking back.
    bool sawAbort = false;
    for (int k = 1; k <= total && !sawAbort; ++k) {
      QTemporaryDir d;
      const QString f = d.filePath("Story");
      fill(f, sweepBefore());
      QVERIFY(put(d.filePath("Story.plv"), "old document"));
      int seen = 0, afterAbort = 0;
      bool dead = false;
      const FileOps::StepHook previous =
          FileOps::setStepHook([&](FileOps::Step, const QString &, QString *why) {
            if (++seen == k || dead) {
              if (why) *why = QStringLiteral("injected");
              return false;
            }
            if (QFileInfo::exists(f + "/.saving-Story.plv/journal.abort") && ++afterAbort == 2) {
              dead = true;
              return false;
            }
            return true;
          });
      QString error;
      carryOut(f, d.filePath("Story.plv"), sweepPlan(), &error);
      FileOps::setStepHook(previous);
      if (!dead) continue;
      sawAbort = true;
      QString failed;
      QVERIFY2(SaveTransaction::recover(f, d.filePath("Story.plv"), &failed, &error),
               qPrintable(error));
      QCOMPARE(state(f), sweepBefore());
      QCOMPARE(contents(d.filePath("Story.plv")), QByteArray("old document"));
    }
    QVERIFY(sawAbort);
  }

  // A staging folder that is a link to somewhere else is no save of ours: nothing it holds is
  // moved into the folder, and only the link goes.
  void stagingLinkIsNotFollowed() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Story");
    fill(folder, {"a=A"});
    fill(dir.filePath("elsewhere"), {"a.new=NEW"});
    QVERIFY(put(dir.filePath("elsewhere/journal"), "plotvane save journal 1\nP\tno\ta\nend\n"));
    QVERIFY(QFile::link(dir.filePath("elsewhere"), folder + "/.saving-Story.plv"));
    QString failed, error;
    QVERIFY(SaveTransaction::recover(folder, dir.filePath("Story.plv"), &failed, &error));
    QCOMPARE(state(folder), QStringList{"a=A"});
    QCOMPARE(state(dir.filePath("elsewhere")), (QStringList{"a.new=NEW", "journal=plotvane save "
                                                            "journal 1\nP\tno\ta\nend\n"}));
  }
};

PLOTVANE_TEST_MAIN(TestSaveTransaction)
#include "test_savetransaction.moc"
