/*
 * Tests reference-counted objects, file paths, calls on disk and conversions between text and
 * numbers. The path and conversion cases are tables: Qt Test runs the _data slot first, then the
 * slot of the same name once for each row. The disk tests each make their own temporary folder, so
 * neither depends on files the other left.
 */
#include "testmain.h"

#include "tconvert.h"
#include "tfilepath.h"
#include "tsmartobject.h"
#include "tsystem.h"

#include <QFile>

namespace {
// Keeps a count of living instances, so that deletion can be checked without touching the deleted
// object.
struct Counted : TSmartObject {
  static int alive;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
};
int Counted::alive = 0;

// A failed QVERIFY returns from this helper only, so the calling test is marked failed but runs
// on. The file is closed when f goes out of scope, so its bytes are written out before the caller
// looks.
void writeFile(const QString &path, const QByteArray &data) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(data);
}
} // namespace

class TestFiles : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void smartObjectCountsFromZeroAndLastReleaseDeletes() {
    auto *o = new Counted;
    QCOMPARE(o->getRefCount(), 0);
    {
      // The block ends every smart pointer before the count of living objects is read; after it o
      // dangles.
      TSmartPointerT<Counted> a(o);
      TSmartPointerT<Counted> b = a;
      QCOMPARE(o->getRefCount(), 2);
      TSmartPointerT<TSmartObject> base = a; // to base
      QCOMPARE(o->getRefCount(), 3);
      auto back = base.dynamicCast<Counted>();
      QVERIFY(back.getPointer() == o);
    }
    QCOMPARE(Counted::alive, 0);
  }

  void filePathParts_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("plain") << "/a/b"
                           << "c.png"
                           << "/a/b/c.png"
                           << "c"
                           << "png";
    // The backslash becomes a separator, so the name is y and not x\y.
    QTest::newRow("backslash child") << "/a"
                                     << "x\\y.plv"
                                     << "/a/x/y.plv"
                                     << "y"
                                     << "plv";
    QTest::newRow("trailing slash") << "/a/"
                                    << "c"
                                    << "/a/c"
                                    << "c"
                                    << "";
    QTest::newRow("unicode") << "/tmp/Szenen ü"
                             << "Bild ß.png"
                             << "/tmp/Szenen ü/Bild ß.png"
                             << "Bild ß"
                             << "png";
    // A leading dot starts no type: the whole of .hidden is the name.
    QTest::newRow("dot file") << "/a"
                              << ".hidden"
                              << "/a/.hidden"
                              << ".hidden"
                              << "";
  }
  void filePathParts() {
    QFETCH(QString, base);
    QFETCH(QString, child);
    QFETCH(QString, joined);
    QFETCH(QString, name);
    QFETCH(QString, type);
    const TFilePath p = TFilePath(base) + TFilePath(child);
    QCOMPARE(p.getQString(), joined);
    QCOMPARE(p.getName(), name);
    QCOMPARE(p.getType(), type);
    // Unlike getName, the wide name keeps the suffix: c.png where getName gives c.
    QCOMPARE(QString::fromStdWString(p.getWideName()), joined.section('/', -1));
    // Wide and UTF-8 forms carry the same Unicode path.
    QVERIFY(TFilePath(p.getWideString()) == p);
    QVERIFY(TFilePath(toString(p)) == p);
  }

  void systemCallsOnDisk() {
    QTemporaryDir tmp;
    const TFilePath root(tmp.path() + QStringLiteral("/stuff ü"));
    const TFilePath deep = root + TFilePath("a/b/c");
    // None of root, a and b exists yet, so mkDir has to make the parents too.
    QVERIFY(TSystem::mkDir(deep));
    QVERIFY(TFileStatus(deep).isDirectory());

    const TFilePath f1 = root + TFilePath("one.txt");
    writeFile(f1.getQString(), "1");
    writeFile((root + TFilePath(".hidden")).getQString(), "h");
    QList<TFilePath> entries;
    // Only the first level is listed: a appears, but b and c inside it do not.
    QVERIFY(TSystem::readDirectory(entries, root, true, false, false));
    QCOMPARE(entries.size(), 2); // "a" and "one.txt", not the hidden file
    QVERIFY(entries.contains(f1));

    const TFilePath f2 = root + TFilePath("two.txt");
    // The destination comes first: one.txt becomes two.txt.
    QVERIFY(TSystem::renameFile(f2, f1, true));
    QVERIFY(!TFileStatus(f1).doesExist());
    QCOMPARE(TFileStatus(f2).getSize(), qint64(1));

    QVERIFY(TSystem::rmDirTree(root));
    QVERIFY(!TFileStatus(root).doesExist());
  }

  void systemCallsReportFailure() {
    QTemporaryDir tmp;
    const TFilePath dir(tmp.path());
    const TFilePath missing = dir + TFilePath("missing.txt");
    QList<TFilePath> entries;
    QVERIFY(!TSystem::mkDir(TFilePath()));
    QVERIFY(!TSystem::rmDirTree(missing));
    QVERIFY(!TSystem::renameFile(dir + TFilePath("x"), missing));
    QVERIFY(!TSystem::renameFile(TFilePath(), missing));
    QVERIFY(!TSystem::readDirectory(entries, missing));
    QVERIFY(!TSystem::readDirectory(entries, TFilePath()));
    QVERIFY(!TSystem::deleteFile(dir)); // a folder where a file is expected
    QVERIFY(!TFileStatus(TFilePath()).doesExist());

    // A rename that must not replace refuses an existing destination and keeps both files.
    const TFilePath a = dir + TFilePath("a"), b = dir + TFilePath("b");
    writeFile(a.getQString(), "a");
    writeFile(b.getQString(), "b");
    QVERIFY(!TSystem::renameFile(b, a, false));
    QVERIFY(TFileStatus(a).doesExist() && TFileStatus(b).doesExist());
  }

  void conversions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<double>("asDouble");
    QTest::newRow("empty") << "" << 0 << 0.0;
    QTest::newRow("int") << "42" << 42 << 42.0;
    QTest::newRow("negative") << "-7" << -7 << -7.0;
    // The int drops the fraction: 1.5 gives 1, where rounding would give 2.
    QTest::newRow("decimal") << "1.5" << 1 << 1.5;
    QTest::newRow("leading blank") << " 12x" << 12 << 12.0;
    QTest::newRow("not a number") << "abc" << 0 << 0.0;
    // Too big for an int, which stops at its largest value, 2^31 - 1, instead of wrapping; the
    // double holds the number exactly.
    QTest::newRow("overflow") << "99999999999" << 2147483647 << 99999999999.0;
  }
  void conversions() {
    QFETCH(QString, text);
    QFETCH(int, asInt);
    QFETCH(double, asDouble);
    QCOMPARE(toInt(text.toStdString()), asInt);
    QCOMPARE(toDouble(text.toStdString()), asDouble);
  }

  void numberText() {
    QCOMPARE(toString(12), std::string("12"));
    QCOMPARE(toString(1.25, -1), std::string("1.25"));
    // QCOMPARE allows doubles a relative difference of about 1e-12, so a text of six digits,
    // 0.333333, would fail here.
    QCOMPARE(toDouble(toString(1.0 / 3.0, -1)), 1.0 / 3.0);
    // Five wide characters become seven bytes, as ö and ß take two each in UTF-8.
    QCOMPARE(toString(std::wstring(L"Größe")), std::string("Größe"));
  }
};

PLOTVANE_TEST_MAIN(TestFiles)
#include "test_files.moc"
