/*
 * Pins down the text form of the resolution list: how aspect ratios turn into text and back, which
 * lines parse, and how the list file is loaded, changed and rewritten. Parsing gives an entry a
 * canonical text that is also its key, while add() uses a key with the ratio in full precision
 * until the file is next loaded. The file tests therefore compare both the keys in memory and the
 * exact bytes on disk. Changes through add() and remove() reach the file at once, while load()
 * only reads.
 */
#include "testmain.h"

#include "app/resolutionlist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {
// The marker text keeps a file that cannot be opened apart from an empty one, which is a valid
// result once the last entry is removed.
QByteArray readBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns void because the check macros leave the function with a plain return when they fail.
// Without the Text flag the bytes, carriage returns included, are written unchanged.
void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Keeps the list's own order, so comparing the result checks the sorting as well as the content.
QStringList keys(const ResListManager &list) {
  QStringList out;
  for (const auto &entry : list.getResList())
    out << QString::fromStdString(entry.first);
  return out;
}
} // namespace

// There is no shared fixture: the file tests make their own temporary folder and list, apart from
// the last one, which works on the application's single instance.
class TestResolutionList : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void ratioToString_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("4/3") << 4.0 / 3.0 << "4/3";
    QTest::newRow("16/9") << 16.0 / 9.0 << "16/9";
    QTest::newRow("3/2") << 1.5 << "3/2";
    QTest::newRow("5/4") << 1.25 << "5/4";
    QTest::newRow("1/2") << 0.5 << "1/2";
    QTest::newRow("1/19, the last denominator") << 1.0 / 19.0 << "1/19";
    // 1.85 is 37/20 and 2.35 is 47/20. Denominators stop at 19, so these fall back to three
    // decimals.
    QTest::newRow("1.85 would need 20") << 1.85 << "1.850";
    QTest::newRow("2.35 would need 20") << 2.35 << "2.350";
    QTest::newRow("0.05 would need 20") << 0.05 << "0.050";
    // 43/18 lies within 0.0012 of 2.39, closer than 4/3 is to 1.33, and still no fraction comes
    // out. Scaled up, 2.39 * 18 = 43.02 misses a whole numerator by 0.02, while 1.33 * 3 = 3.99
    // misses by only 0.01.
    QTest::newRow("2.39") << 2.39 << "2.390";
    QTest::newRow("1.7777 is near 16/9") << 1.7777 << "16/9";
    QTest::newRow("1.33 is near 4/3") << 1.33 << "4/3";
    // Whole numbers are not written as "2/1" or "4/2" but take the decimal form.
    QTest::newRow("integer") << 2.0 << "2.000";
    QTest::newRow("near an integer") << 1.005 << "1.005";
    QTest::newRow("negative") << -4.0 / 3.0 << "-4/3";
    // Numerators beyond an int are not fractions.
    QTest::newRow("huge") << 1e10 + 1.0 / 3.0 << "10000000000.333";
  }
  void ratioToString() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(aspectRatioValueToString(value)), text);
  }

  void ratioFromString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // An empty text counts as a ratio of 1, not as 0 or an error.
    QTest::newRow("empty") << "" << 1.0;
    QTest::newRow("fraction") << "4/3" << 4.0 / 3.0;
    QTest::newRow("16/9") << "16/9" << 16.0 / 9.0;
    QTest::newRow("decimal") << "1.85" << 1.85;
    QTest::newRow("integer") << "2" << 2.0;
    // A zero denominator is left out of the division, so the numerator stands alone and no
    // infinity arises.
    QTest::newRow("zero denominator") << "4/0" << 4.0;
    // The conversion is more lenient than the line parser, which refuses a ratio ending in a
    // slash.
    QTest::newRow("no denominator") << "4/" << 4.0;
  }
  void ratioFromString() {
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE compares doubles with a small relative tolerance, so the last bits may differ.
    QCOMPARE(aspectRatioStringToValue(text.toStdString()), value);
  }

  void parseLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    // Despite the column's name this is the whole canonical line, since Res::name holds name, size
    // and ratio together.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("xres");
    QTest::addColumn<int>("yres");
    QTest::addColumn<double>("ar");

    // Only the text is rounded to 16/9; the number stays 1.7777 as typed.
    QTest::newRow("decimal near 16/9")
        << "HD half, 960x540, 1.7777" << true << "HD half, 960x540, 16/9" << 960 << 540 << 1.7777;
    QTest::newRow("blanks around separators")
        << "PAL,720 x 576,5/4" << true << "PAL, 720x576, 5/4" << 720 << 576 << 1.25;
    QTest::newRow("decimal") << "Scope, 956x400, 2.39" << true << "Scope, 956x400, 2.390" << 956
                             << 400 << 2.39;
    QTest::newRow("integer ratio")
        << "Square, 500x500, 1" << true << "Square, 500x500, 1.000" << 500 << 500 << 1.0;
    // Blanks in front of the comma belong to the name and survive, unlike those at the ends of the
    // line.
    QTest::newRow("blank before the comma")
        << "HD half , 960x540, 16/9" << true << "HD half , 960x540, 16/9" << 960 << 540
        << 16.0 / 9.0;
    QTest::newRow("no comma after the name")
        << "NoComma 640x480, 4/3" << true << "NoComma, 640x480, 4/3" << 640 << 480 << 4.0 / 3.0;
    QTest::newRow("zero denominator")
        << "Odd, 400x300, 4/0" << true << "Odd, 400x300, 4.000" << 400 << 300 << 4.0;
    QTest::newRow("outer blanks") << "  Lead, 640x480, 4/3  " << true << "Lead, 640x480, 4/3" << 640
                                  << 480 << 4.0 / 3.0;
    QTest::newRow("one-character name")
        << "A, 640x480, 4/3" << true << "A, 640x480, 4/3" << 640 << 480 << 4.0 / 3.0;
    // The name may contain commas and digits, so the parser cannot split at the first comma or the
    // first number.
    QTest::newRow("commas and digits in the name")
        << "a,b 2, 1280x720, 16/9" << true << "a,b 2, 1280x720, 16/9" << 1280 << 720 << 16.0 / 9.0;
    QTest::newRow("UTF-8 name") << QString::fromUtf8("Écran large, 1920x800, 2.4") << true
                                << QString::fromUtf8("Écran large, 1920x800, 12/5") << 1920 << 800
                                << 2.4;
    // 9999 is the upper bound for both sides; the refused rows include a width of 10000.
    QTest::newRow("largest size") << "Max, 9999x9999, 1" << true << "Max, 9999x9999, 1.000" << 9999
                                  << 9999 << 1.0;

    // The columns after "ok" are only fillers, because parseLine() returns before it fetches them.
    const auto refused = [](const char *tag, const QString &line) {
      QTest::newRow(tag) << line << false << QString() << 0 << 0 << 0.0;
    };
    refused("upper-case X", "Name, 640X480, 4/3");
    refused("no ratio", "Name, 640x480");
    refused("no digit after the slash", "Name, 640x480, 4/");
    refused("no digit before the slash", "Name, 640x480, /3");
    refused("two points", "Name, 640x480, 1.5.5");
    refused("no name", "640x480, 4/3");
    refused("empty name", ", 640x480, 4/3");
    refused("blank name", "  , 640x480, 4/3");
    refused("empty line", "");
    refused("blanks", "    ");
    refused("garbage", "not a resolution");
    // Only blanks are trimmed. The carriage return of a CRLF line, by contrast, does no harm when
    // a file is loaded, as loadAndRewrite() shows.
    refused("tab is no blank", "Name, 640x480, 4/3\t");
    refused("zero width", "Name, 0x480, 4/3");
    refused("zero height", "Name, 640x0, 4/3");
    refused("zero ratio", "Name, 640x480, 0");
    refused("zero numerator", "Name, 640x480, 0/3");
    refused("width too large", "Name, 10000x480, 4/3");
    refused("width beyond int", "Name, 99999999999999999999x480, 4/3");
    // A 1 followed by 400 zeros, far beyond the largest double of about 1.8e308.
    refused("ratio beyond double", QString("Name, 640x480, 1") + QString(400, '0'));
    refused("missing x", "Name, 640 480, 4/3");
    refused("missing comma before ratio", "Name, 640x480 4/3");
    // With three decimals 0.000454 becomes "0.000", and a zero ratio is refused, so the canonical
    // text could not be read back.
    refused("ratio that rewrites as 0.000", "Name, 1x2199, 0.000454");
  }
  void parseLine() {
    QFETCH(QString, line);
    QFETCH(bool, ok);
    ResListManager::Res res;
    QCOMPARE(ResListManager::parse(line.toStdString(), res), ok);
    if (!ok) return;
    QFETCH(QString, name);
    QFETCH(int, xres);
    QFETCH(int, yres);
    QFETCH(double, ar);
    QCOMPARE(QString::fromStdString(res.name), name);
    QCOMPARE(res.xres, xres);
    QCOMPARE(res.yres, yres);
    QCOMPARE(res.ar, ar);
    // The canonical text reads back as itself.
    ResListManager::Res again;
    // Only the names are compared: for "HD half" the first ratio is 1.7777, while the second comes
    // from the text 16/9.
    QVERIFY(ResListManager::parse(res.name, again));
    QCOMPARE(again.name, res.name);
  }

  void missingFileGivesAnEmptyList() {
    QTemporaryDir dir;
    ResListManager list(dir.filePath("reslist.txt"));
    list.load();
    QVERIFY(list.getResList().empty());
    QVERIFY(!QFile::exists(list.getPath())); // reading never writes
  }

  // Bad lines are dropped, equal entries merge, and the rewrite is in byte order of the
  // canonical texts, each line ended by one line feed.
  void loadAndRewrite() {
    QTemporaryDir dir;
    const QString path = dir.filePath("reslist.txt");
    // Twelve lines give seven entries: four are dropped and the two PAL lines share one canonical
    // text. The last line counts although no line feed ends it. The literal is split after \x89
    // because the "c" that follows would be read as another hex digit.
    const QByteArray original = "PAL,720 x 576,5/4\n"
                                "garbage\n"
                                "\n"
                                "HD half, 960x540, 1.7777\r\n"
                                "alpha, 10x10, 1\n"
                                "\xc3\x89"
                                "cran, 1920x800, 2.4\n"
                                "Zero, 0x480, 4/3\n"
                                "9 wide, 9x9, 1\n"
                                "PAL, 720x576, 5/4\n"
                                "\x01\x02\xff\n"
                                "10 wide, 10x10, 1\n"
                                "Last, 100x100, 1";
    writeBytes(path, original);

    ResListManager list(path);
    list.load();
    // Byte order puts digits before capitals, capitals before small letters and the UTF-8 lead
    // byte 0xc3 last. "10 wide" precedes "9 wide" because the characters are compared, not the
    // numbers.
    QCOMPARE(keys(list),
             QStringList({"10 wide, 10x10, 1.000", "9 wide, 9x9, 1.000", "HD half, 960x540, 16/9",
                          "Last, 100x100, 1.000", "PAL, 720x576, 5/4", "alpha, 10x10, 1.000",
                          QString::fromUtf8("Écran, 1920x800, 12/5")}));
    const ResListManager::Res *hd = list.getRes("HD half, 960x540, 16/9");
    QVERIFY(hd);
    QCOMPARE(hd->xres, 960);
    QCOMPARE(hd->yres, 540);
    QCOMPARE(hd->ar, 1.7777);
    QVERIFY(!list.getRes("garbage"));
    // Loading leaves even a file with bad lines untouched; they disappear only with save().
    QCOMPARE(readBytes(path), original);

    QVERIFY(list.save());
    QCOMPARE(readBytes(path), QByteArray("10 wide, 10x10, 1.000\n"
                                         "9 wide, 9x9, 1.000\n"
                                         "HD half, 960x540, 16/9\n"
                                         "Last, 100x100, 1.000\n"
                                         "PAL, 720x576, 5/4\n"
                                         "alpha, 10x10, 1.000\n"
                                         "\xc3\x89"
                                         "cran, 1920x800, 12/5\n"));

    // Loading again replaces the list rather than adding to it.
    writeBytes(path, "Only, 2x2, 1\n");
    list.load();
    QCOMPARE(keys(list), QStringList({"Only, 2x2, 1.000"}));
  }

  void addAndRemove() {
    QTemporaryDir dir;
    const QString path = dir.filePath("reslist.txt");
    ResListManager list(path);

    const ResListManager::Res *hd = list.add("HD", 1920, 1080, 1920.0 / 1080.0);
    QVERIFY(hd);
    // The ratio is written with up to 16 decimals here, so this key differs from the "16/9" one
    // the same entry gets when the file is loaded.
    QCOMPARE(hd->name, std::string("HD, 1920x1080, 1.7777777777777777"));
    QCOMPARE(hd->xres, 1920);
    QCOMPARE(hd->yres, 1080);
    QCOMPARE(hd->ar, 1920.0 / 1080.0);
    // The pointer returned by add() refers to the list's own entry, not to a copy.
    QCOMPARE(list.getRes(hd->name), hd);
    // No save() is called before this check: add() writes the file itself.
    QCOMPARE(readBytes(path), QByteArray("HD, 1920x1080, 1.7777777777777777\n"));

    QVERIFY(list.add(QString::fromUtf8("Écran").toStdString(), 640, 480, 640.0 / 480.0));
    QVERIFY(list.add("A", 2, 1, 2.0)); // a one-character name reads back
    // The same line again replaces the entry.
    QVERIFY(list.add("HD", 1920, 1080, 1920.0 / 1080.0));
    // Four additions, but the repeated HD line has the same key, so three entries remain.
    QCOMPARE(list.getResList().size(), size_t(3));
    QCOMPARE(readBytes(path), QByteArray("A, 2x1, 2\n"
                                         "HD, 1920x1080, 1.7777777777777777\n"
                                         "\xc3\x89"
                                         "cran, 640x480, 1.3333333333333333\n"));

    // The next reading gives the canonical texts.
    ResListManager reread(path);
    // A second manager does the reading, because the first one keeps its long keys in memory and
    // the removals below depend on them.
    reread.load();
    QCOMPARE(keys(reread), QStringList({"A, 2x1, 2.000", "HD, 1920x1080, 16/9",
                                        QString::fromUtf8("Écran, 640x480, 4/3")}));

    QVERIFY(!list.remove("HD, 1920x1080, 16/9")); // not the key of this list
    QVERIFY(list.remove("HD, 1920x1080, 1.7777777777777777"));
    QVERIFY(!list.getRes("HD, 1920x1080, 1.7777777777777777"));
    QCOMPARE(readBytes(path), QByteArray("A, 2x1, 2\n"
                                         "\xc3\x89"
                                         "cran, 640x480, 1.3333333333333333\n"));
    QVERIFY(list.remove("A, 2x1, 2"));
    QVERIFY(list.remove(QString::fromUtf8("Écran, 640x480, 1.3333333333333333").toStdString()));
    QCOMPARE(readBytes(path), QByteArray()); // an empty list is an empty file
  }

  // An entry that the next reading would drop, or whose size later code divides by, is refused
  // and leaves the list and the file alone.
  void addRefusesWhatCannotBeReadBack_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("xres");
    QTest::addColumn<int>("yres");
    QTest::addColumn<double>("ar");
    QTest::newRow("empty name") << "" << 640 << 480 << 4.0 / 3.0;
    QTest::newRow("blank name") << "  " << 640 << 480 << 4.0 / 3.0;
    // Entries are stored one to a line, so a line break inside the name would cut this one in two.
    QTest::newRow("line break") << "a\nb" << 640 << 480 << 4.0 / 3.0;
    QTest::newRow("carriage return") << "a\rb" << 640 << 480 << 4.0 / 3.0;
    QTest::newRow("zero width") << "W" << 0 << 480 << 0.0;
    // 640 / 0 as a double gives infinity, the ratio a caller would arrive at from this size.
    QTest::newRow("zero height") << "H" << 640 << 0 << std::numeric_limits<double>::infinity();
    QTest::newRow("negative") << "N" << -640 << 480 << -4.0 / 3.0;
    QTest::newRow("too large") << "L" << 10000 << 480 << 10000.0 / 480.0;
    QTest::newRow("no number") << "R" << 640 << 480 << std::nan("");
    QTest::newRow("tiny ratio") << "T" << 1 << 9999 << 1e-7;
    // 1/2199 is about 0.000455, just below the 0.0005 from which three decimals give 0.001 instead
    // of 0.000.
    QTest::newRow("1/2199, rewritten as 0.000") << "S" << 1 << 2199 << 1.0 / 2199.0;
  }
  void addRefusesWhatCannotBeReadBack() {
    QFETCH(QString, name);
    QFETCH(int, xres);
    QFETCH(int, yres);
    QFETCH(double, ar);
    QTemporaryDir dir;
    const QString path = dir.filePath("reslist.txt");
    // Deliberately not canonical: had a refused add() rewritten the file, the last check would
    // find "1.000" in place of "1".
    writeBytes(path, "Keep, 1x1, 1\n");
    ResListManager list(path);
    list.load();
    QVERIFY(!list.add(name.toStdString(), xres, yres, ar));
    QCOMPARE(keys(list), QStringList({"Keep, 1x1, 1.000"}));
    QCOMPARE(readBytes(path), QByteArray("Keep, 1x1, 1\n"));
  }

  // What the list accepts it reads back, also after the next rewrite under canonical texts.
  void acceptedEntriesSurviveRewrites() {
    QTemporaryDir dir;
    const QString path = dir.filePath("reslist.txt");
    ResListManager list(path);
    // The smallest ratios lie around 0.0005, where the three-decimal text changes from 0.000 to
    // 0.001. Values that add() refuses are skipped.
    for (const double ar : {1.0 / 2199.0, 1.0 / 1999.0, 0.0005, 1.0 / 19.0, 16.0 / 9.0, 9999.0})
      if (list.add("R " + std::to_string(ar), 100, 100, ar)) {
        ResListManager first(path);
        first.load();
        QVERIFY(first.save()); // rewritten under the canonical texts
        // The first manager reads the full-precision texts and the second the canonical ones.
        // Equal keys, as many as the list has entries, show that neither step lost or merged one.
        ResListManager second(path);
        second.load();
        QCOMPARE(keys(second), keys(first));
        QCOMPARE(keys(second).size(), int(list.getResList().size()));
      }
    // Keeps the loop from passing without testing anything: at least four of the six ratios must
    // have been accepted.
    QVERIFY(list.getResList().size() >= 4);
  }

  // Until the user's own list exists, the installed one is read; changes go to the user's list
  // and leave the installed one alone.
  void installedListIsReadUntilTheUsersExists() {
    QTemporaryDir dir;
    const QString installed = dir.filePath("installed.txt"), own = dir.filePath("own.txt");
    writeBytes(installed, "PAL, 720x576, 5/4\n");
    // The user's path comes first and the installed list, used as the fallback, second.
    ResListManager list(own, installed);
    list.load();
    QCOMPARE(keys(list), QStringList({"PAL, 720x576, 5/4"}));
    QVERIFY(list.add("HD", 1920, 1080, 16.0 / 9.0));
    // The first change writes the whole list, including the PAL entry that came from the installed
    // file.
    QCOMPARE(readBytes(own), QByteArray("HD, 1920x1080, 1.7777777777777777\nPAL, 720x576, 5/4\n"));
    QCOMPARE(readBytes(installed), QByteArray("PAL, 720x576, 5/4\n"));
    QVERIFY(list.remove("PAL, 720x576, 5/4"));
    // PAL must not return from the installed file: once the user's list exists it is read alone,
    // and the two are not merged.
    list.load(); // the user's list, now that it exists
    QCOMPARE(keys(list), QStringList({"HD, 1920x1080, 16/9"}));
  }

  // Without its folder the file cannot be written: the entry stays in memory only.
  void unwritableFileKeepsTheChangeInMemory() {
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/reslist.txt");
    ResListManager list(path);
    // add() hands back the entry although its file could not be written, so a non-null result says
    // nothing about the disk. The false from save() does.
    QVERIFY(list.add("HD", 1920, 1080, 16.0 / 9.0));
    QCOMPARE(list.getResList().size(), size_t(1));
    QVERIFY(!list.save());
    QVERIFY(!QFile::exists(path));
  }

  void instanceReadsTheStuffFolder() {
    const QString config = TEnv::getStuffDir().getQString() + "/config";
    QCOMPARE(ResListManager::defaultPath(), config + "/reslist.txt");
    QVERIFY(QDir().mkpath(config));
    // The file has to be in place before the first call of instance(), as the list is expected to
    // be filled with no load() here.
    writeBytes(config + "/reslist.txt", "PAL, 720x576, 5/4\nbroken\n");

    ResListManager *list = ResListManager::instance();
    QCOMPARE(list, ResListManager::instance());
    QCOMPARE(list->getPath(), ResListManager::defaultPath());
    QCOMPARE(keys(*list), QStringList({"PAL, 720x576, 5/4"}));
    // The ratio is stored as given and not worked out from the size: 720 / 486 would be about
    // 1.48.
    QVERIFY(list->add("NTSC", 720, 486, 4.0 / 3.0));
    // Adding an entry rewrites the whole file, which drops the broken line. The loaded PAL entry
    // keeps its canonical 5/4 beside the long ratio of the new one.
    QCOMPARE(readBytes(config + "/reslist.txt"),
             QByteArray("NTSC, 720x486, 1.3333333333333333\nPAL, 720x576, 5/4\n"));
  }
};

PLOTVANE_TEST_MAIN(TestResolutionList)
#include "test_resolutionlist.moc"
