/*
 * Feeds MagpieInfo byte buffers, a fixture file, a missing path and an oversized input, and checks
 * the phonemes, comments and status that come out. Both ways in are covered: read on an open
 * device, and the constructor that takes a path. Throughout, entry i of the phonemes belongs with
 * entry i of the comments, so the lists must stay equally long.
 */
#include "testmain.h"

#include "export/magpieinfo.h"

#include <QBuffer>
#include <QTemporaryDir>

class TestMagpieInfo : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void readsDataLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("phonemes");
    QTest::addColumn<QStringList>("comments");
    QTest::newRow("three fields") << QByteArray("12|AI|hello\n") << QStringList{"AI"}
                                  << QStringList{"hello"};
    QTest::newRow("header between lines") << QByteArray("Celvio\n1|A|x\nCelvio\n2|B|y\n")
                                          << QStringList{"A", "B"} << QStringList{"x", "y"};
    QTest::newRow("header only whole and case-sensitive")
        << QByteArray("celvio\nCelvio \n1|A|x\n") << QStringList{"A"} << QStringList{"x"};
    QTest::newRow("empty fields kept") << QByteArray("3||\n") << QStringList{""} << QStringList{""};
    QTest::newRow("<none> passed on")
        << QByteArray("4|<none>|x\n") << QStringList{"<none>"} << QStringList{"x"};
    // The first two lines split into two fields each and are dropped. The last has four: the third
    // is the comment and "d" is ignored.
    QTest::newRow("fewer than three fields skipped")
        << QByteArray("1|A\n|\n2|B|c|d\n") << QStringList{"B"} << QStringList{"c"};
    QTest::newRow("lines without a bar carry nothing")
        << QByteArray("\nhello\n\n") << QStringList{} << QStringList{};
    QTest::newRow("CRLF and no final line end")
        << QByteArray("1|A|x\r\n2|B|y") << QStringList{"A", "B"} << QStringList{"x", "y"};
    // The length is given because the bytes start with a zero; without it the array would end
    // there and be empty.
    QTest::newRow("binary noise") << QByteArray("\0\xff|\x01\0|\xfe", 8) << QStringList{"\x01"}
                                  << QStringList{QString::fromUtf8("\xfe")};
  }
  void readsDataLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, phonemes);
    QFETCH(QStringList, comments);
    // The buffer works on bytes directly, so bytes has to outlive it.
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    MagpieInfo info;
    QVERIFY(info.read(buffer));
    QVERIFY(info.status().ok());
    // How noise turns into text is not compared, only that it reads without an error and keeps the
    // lists paired.
    if (QTest::currentDataTag() != QByteArray("binary noise")) {
      QCOMPARE(info.phonemes(), phonemes);
      QCOMPARE(info.comments(), comments);
    }
    QCOMPARE(info.phonemes().size(), info.comments().size());
  }

  void readsTheFixture() {
    const MagpieInfo info(QStringLiteral(PLOTVANE_TEST_DATA "/lipsync.mpx"));
    QVERIFY(info.status().ok());
    QCOMPARE(info.phonemes(), (QStringList{"MBP", "AI", "<none>", "E", "U"}));
    // The empty comment stays in its place; dropping it would pair "there" with "AI".
    QCOMPARE(info.comments(), (QStringList{"hello", "", "there", "you", "end"}));
  }

  void unreadableFileSaysWhy() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.mpx"));
    const MagpieInfo info(missing);
    QCOMPARE(info.status().code(), DocumentStatus::CannotRead);
    // The system's own reason follows the line break, so only the start is compared.
    QVERIFY2(info.status().message().startsWith("Cannot read file " + missing + ":\n"),
             qPrintable(info.status().message()));
    QCOMPARE(info.lineCount(), 0);
  }

  void oversizedInputIsRefused() {
    // One byte over the limit. The bars would split into plenty of fields, so a line count of 0
    // shows that nothing was parsed.
    QByteArray bytes(MagpieInfo::MaxFileSize + 1, '|');
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    MagpieInfo info;
    QVERIFY(!info.read(buffer));
    QCOMPARE(info.status().code(), DocumentStatus::CannotRead);
    QCOMPARE(info.lineCount(), 0);
  }
};

PLOTVANE_TEST_MAIN(TestMagpieInfo)
#include "test_magpieinfo.moc"
