/*
 * Checks that page layouts survive saving and loading, using files in temporary folders. A test
 * builds a Layout, which bundles frames, printer setup and view matrix, then saves it or writes
 * hand-made XML, loads the file and compares frames as the text lines of layoutfixture::describe.
 * Functions ending in _data fill the rows that Qt Test hands one by one to the test of the same
 * name. Picture numbers run on through the process, so goldenDocument, which expects number 0, has
 * to stay ahead of other tests that save pictures.
 */
#include "testmain.h"

#include "layoutfilefixture.h"

#include "document/fileops.h"
#include "pagelayout/layoutfile.h"
#include "pagelayout/layoutreader.h"
#include "pagelayout/layoutwriter.h"
#include "pagelayout/pagesetup.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// A file that cannot be opened yields a marker instead of empty bytes, so a missing file never
// compares equal to an empty one.
QByteArray fileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed QVERIFY returns from this helper only: the test is marked failed, but its caller runs
// on. The bytes are on disk for other readers once f closes on return.
void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Every entry under a folder, hidden ones too, relative, sorted.
QStringList tree(const QString &folder) {
  QStringList entries;
  // Folders are listed as entries of their own, and hidden files are included so that a leftover
  // temporary file shows up in the comparison.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    entries << QDir(folder).relativeFilePath(it.next());
  // QDirIterator promises no order. In the sorted list "fixture.pgl" comes before
  // "fixture/fixture0.png", since '.' sorts before '/'; expected lists must follow that.
  entries.sort();
  return entries;
}

// A document around the given children of "Layout".
QByteArray document(const QByteArray &body, const QByteArray &version = "1.0") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layout version=\"" + version + "\">\n" +
         body + "</Layout>\n";
}

QByteArray item(const QByteArray &children) { return "<Item>" + children + "</Item>\n"; }

// What a save needs and a load fills: the frames, the printer setup and the view matrix, which
// starts as identity. The smart pointer shares ownership, so a layout can be handed from one
// Layout to another. The arrow operator reaches the PrintLayout, while setup and matrix are
// reached with a dot.
struct Layout {
  TSmartPointerT<PrintLayout> layout{new PrintLayout()};
  PageSetup setup;
  QTransform matrix;
  PrintLayout *operator->() const { return layout.getPointer(); }
  PrintLayout *get() const { return layout.getPointer(); }
};

} // namespace

// Page-layout documents: the format byte for byte, reading what others may have written, and
// saves that are whole or leave everything as it was.
class TestLayoutFile : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  DocumentStatus save(const Layout &l, const QString &path) {
    return LayoutFile::save(path, l.get(), l.matrix, l.setup.printer());
  }

private Q_SLOTS:
  // The font goes in first because text frames made later store its name in their HTML. Restarting
  // the numbers makes the first saved picture fixture0.png, the name the golden test expects.
  void initTestCase() {
    layoutfixture::fixFont();
    LayoutWriter::restartPictureNumbers();
  }

  // The fixture's document equals the golden file, a second parser finds it well formed, and
  // it reads back into the same frames.
  void goldenDocument() {
    Layout l;
    layoutfixture::fill(l.get());
    layoutfixture::setPrinter(l.setup);
    // A scale, a fraction and a negative offset, so that rounding or a lost sign in the stored
    // matrix would show.
    l.matrix = QTransform(0.5, 0, 0, 0.5, 12.25, -3);
    const QString path = m_dir.filePath("fixture.pgl");
    const DocumentStatus status = save(l, path);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    const QString golden = QFINDTESTDATA("../data/layout/fixture.pgl");
    // With the variable set, the golden file is replaced by the document just saved and the next
    // comparison holds by construction. Use it only after a wanted change of the format, and read
    // the difference in the golden file.
    if (qEnvironmentVariableIsSet("PLOTVANE_UPDATE_GOLDEN")) writeBytes(golden, fileBytes(path));
    QCOMPARE(fileBytes(path), fileBytes(golden));
    // The exact list also shows that the save left no temporary file behind. The picture folder is
    // named after the document, up to its first dot.
    QCOMPARE(tree(m_dir.path()), (QStringList{"fixture", "fixture.pgl", "fixture/fixture0.png"}));
    // Both images are brought to one format before comparing, since a PNG may load in another
    // format than the one it was saved from.
    QImage written(m_dir.filePath("fixture/fixture0.png"));
    QCOMPARE(written.convertToFormat(QImage::Format_ARGB32),
             layoutfixture::picture().convertToFormat(QImage::Format_ARGB32));

    QProcess lint;
    // Needs xmllint on the path: if it cannot start, waitForFinished returns false and the test
    // fails. With --noout it prints nothing for a well-formed file, hence the empty error output
    // expected below.
    lint.start("xmllint", {"--noout", path});
    QVERIFY(lint.waitForFinished(30000));
    QCOMPARE(lint.exitCode(), 0);
    QCOMPARE(lint.readAllStandardError(), QByteArray());

    // Starts from an empty layout and a fresh setup, so that the frames, the 72 dpi and the A4
    // paper compared below have to come from the file.
    Layout back;
    const DocumentStatus read = LayoutFile::load(path, back.get(), back.setup, &back.matrix);
    QVERIFY2(read.ok(), qPrintable(read.message()));
    QCOMPARE(read.notices, QStringList());
    QCOMPARE(layoutfixture::describe(back.get()), layoutfixture::describe(l.get()));
    QCOMPARE(back.matrix, l.matrix);
    QCOMPARE(back->m_pageSize, l->m_pageSize);
    QCOMPARE(back->m_paperSize, l->m_paperSize);
    QCOMPARE(back->m_pageTopLeft, l->m_pageTopLeft);
    QCOMPARE(back.setup.printer().resolution(), 72);
    QCOMPARE(back.setup.printer().pageLayout().pageSize().id(), QPageSize::A4);
    QVERIFY(!back->m_modified);
  }

  // The Part's own example: nothing but the sketch's five values.
  void sketchItemHoldsItsValues() {
    Layout l;
    layoutfixture::place(l.get(), new SketchItem(), 300, 400)->setWidth(200);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    LayoutWriter writer(l.get(), QTransform(), l.setup.printer(),
                        QFileInfo(m_dir.filePath("s.pgl")));
    QVERIFY(writer.writeFile(&buffer));
    // The match runs from the opening to the closing Item tag, so it fixes the order and
    // indentation of the values and also proves that no further element, such as a height, is
    // written.
    QVERIFY2(buffer.data().contains("<Item>\n        <Type>0</Type>\n        <PosX>300</PosX>\n"
                                    "        <PosY>400</PosY>\n        <Scale>1</Scale>\n"
                                    "        <Width>200</Width>\n    </Item>"),
             buffer.data().constData());
    // Without a layout the writer reports failure through its return value.
    QVERIFY(
        !LayoutWriter(nullptr, QTransform(), l.setup.printer(), QFileInfo()).writeFile(&buffer));
  }

  // Expected frames are lines of describe(): type, centre, scale, size, then details of the kind.
  // "-6 10,20 s1 30x40 'hi'" is a text frame at 10,20 with scale 1, 30 wide and 40 high. The last
  // column counts notices.
  void readingEdgeCases_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("notices");
    const QByteArray text = "<Type>-6</Type><PosX>10</PosX><PosY>20</PosY>";
    // Height stands before Type here, so values must be kept until the whole item is read. The
    // unknown Foo is skipped with its child and gives no notice.
    QTest::newRow("children in any order")
        << document(item("<Height>40</Height><Foo><Bar>1</Bar></Foo>" + text +
                         "<Width>30</Width><Text>hi</Text>"))
        << QStringList{"-6 10,20 s1 30x40 'hi'"} << 0;
    // -1 counts as no width, so the frame keeps its default 200 x 150; the absent PosY reads as 0.
    QTest::newRow("width -1 is absent")
        << document(item("<Type>0</Type><PosX>5</PosX><Width>-1</Width>"))
        << QStringList{"0 5,0 s1 200x150"} << 0;
    QTest::newRow("picture without size")
        << document(item("<Type>-8</Type><Pixmap>pic.png</Pixmap>"))
        << QStringList{"-8 0,0 s1 4x3 picture4x3"} << 0;
    // Width and height are settled separately: 40 comes from the document, 3 from the picture.
    QTest::newRow("picture with size")
        << document(item("<Type>-8</Type><Pixmap>pic.png</Pixmap><Width>40</Width>"))
        << QStringList{"-8 0,0 s1 40x3 picture4x3"} << 0;
    // The frame stays, without a picture, and gives one notice. Its width is the stored 40 and its
    // height the default 100, as there is no picture to take it from.
    QTest::newRow("missing picture")
        << document(item("<Type>-8</Type><Pixmap>gone.png</Pixmap><Width>40</Width>"))
        << QStringList{"-8 0,0 s1 40x100 nopicture"} << 1;
    // These types are dropped silently, unlike an item with no type at all, which gives a notice
    // in the next row.
    QTest::newRow("types -10 and unknown")
        << document(item("<Type>-10</Type>") + item("<Type>-11</Type>") + item("<Type>-99</Type>"))
        << QStringList{} << 0;
    QTest::newRow("no type") << document(item("<PosX>5</PosX>")) << QStringList{} << 1;
    // Each of these names a picture that exists, outside the picture folder or not plainly.
    for (const char *name :
         {"../pic.png", "/etc/hostname", "sub/pic.png", "..", ".", "a\\b.png", "pic\t.png"}) {
      // The name is refused but the frame is kept at its default 100 x 100, with one notice.
      QTest::addRow("picture name %s", name)
          << document(item("<Type>-8</Type><Pixmap>" + QByteArray(name) + "</Pixmap>"))
          << QStringList{"-8 0,0 s1 100x100 nopicture"} << 1;
    }
    // Numbers 0 and -3 and the missing number each cost a frame and give a notice. The last item
    // has Type 1 but Number 3 and comes back as type 3, so the number decides; the third item
    // shows that a type of 3 does not stand in for a missing number.
    QTest::newRow("caption numbers 0 and -3")
        << document(item("<Type>1</Type><Number>0</Number>") +
                    item("<Type>2</Type><Number>-3</Number>") + item("<Type>3</Type>") +
                    item("<Type>1</Type><Number>3</Number>"))
        << QStringList{"3 0,0 s1 200x100 caption3"} << 3;
    // Text that is no finite number reads as 0, for the scale too: it becomes 0 and not the
    // default 1.
    QTest::newRow("numbers that do not convert")
        << document(item("<Type>-6</Type><PosX>abc</PosX><PosY>nan</PosY><Scale>inf</Scale>"))
        << QStringList{"-6 0,0 s0 100x50 ''"} << 0;
  }

  // Whatever a document holds, it reads into frames that make sense, with a notice for each
  // frame or picture left out.
  void readingEdgeCases() {
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, frames);
    QFETCH(int, notices);
    const QString path = m_dir.filePath("edge.pgl");
    writeBytes(path, xml);
    QDir().mkpath(m_dir.filePath("edge/sub"));
    // For edge.pgl the picture folder is "edge", so "../pic.png" and "sub/pic.png" point at real
    // files. Without them those rows would pass merely because the picture is missing.
    for (const char *name : {"edge/pic.png", "pic.png", "edge/sub/pic.png", "edge/a\\b.png"})
      QVERIFY(layoutfixture::picture().save(m_dir.filePath(name)));
    Layout l;
    const DocumentStatus status = LayoutFile::load(path, l.get(), l.setup, &l.matrix);
    // Left-out frames and pictures are notices and not errors: the load still succeeds.
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QCOMPARE(layoutfixture::describe(l.get()), frames);
    QCOMPARE(status.notices.size(), notices);
  }

  // Each row carries the same valid landscape Letter printer except for the value under test, so
  // pageGeometry can check one paper for them all. The 300 expected for a bad resolution is the
  // one that test sets before loading.
  void pageGeometry_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("resolution");
    const QByteArray letter = R"(<printer orientation="1" resolution="150" pageSize="2"/>)";
    QTest::newRow("resolution 0")
        << QByteArray(R"(<printer orientation="1" resolution="0" pageSize="2"/>)") << 300;
    QTest::newRow("resolution far too high")
        << QByteArray(R"(<printer orientation="1" resolution="2000000000" pageSize="2"/>)") << 300;
    // The paper height of 9 would be usable, but its width is not, and the pair is replaced as a
    // whole.
    QTest::newRow("size 0 or less") << letter + R"(<pageSize pageWidth="0" pageHeight="-5"/>)"
                                                R"(<paperSize paperWidth="-1" paperHeight="9"/>)"
                                    << 150;
    // These sizes are valid in themselves; a printer element that follows them sets the sizes
    // anew, so the order of elements in a document matters.
    QTest::newRow("sizes before the printer are replaced by it")
        << R"(<pageSize pageWidth="11" pageHeight="12"/>)" + letter << 150;
    // The determinant is 0, so the matrix has no inverse.
    QTest::newRow("singular matrix")
        << R"(<Matrix m11="0" m12="0" m21="0" m22="0" dx="1" dy="1"/>)" + letter << 150;
  }

  // Printer values that would give no page, or a page no int holds, are replaced by the
  // printer's; a view matrix no click maps through keeps the current view.
  void pageGeometry() {
    QFETCH(QByteArray, body);
    QFETCH(int, resolution);
    Layout l;
    // Starts from portrait A4 and a view other than identity, so that values taken from the
    // document differ from values left alone.
    l.setup.setPrinterSettings(0, 300, PageSetup::storedPageSize(QPageSize::A4));
    l.matrix = QTransform(2, 0, 0, 2, 5, 5);
    const QString path = m_dir.filePath("geometry.pgl");
    writeBytes(path, document(body));
    const DocumentStatus status = LayoutFile::load(path, l.get(), l.setup, &l.matrix);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QCOMPARE(l.setup.printer().resolution(), resolution);
    // Stored orientation 1 is landscape and stored size 2 is Letter. That makes 11 x 8.5 inches,
    // at 96 units an inch 1056 x 816.
    QCOMPARE(l.setup.printer().pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(l.setup.printer().pageLayout().pageSize().id(), QPageSize::Letter);
    // Letter landscape in page units, the screen's 96 dpi.
    QCOMPARE(l->m_paperSize.toSize(), QSize(1056, 816));
    QCOMPARE(l->m_paperSize, l.setup.paperSize);
    QCOMPARE(l->m_pageSize, l.setup.pageSize);
    QCOMPARE(l.matrix, QTransform(2, 0, 0, 2, 5, 5));
  }

  void storedPaperNumbers_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("paper");
    QTest::newRow("A4") << 0 << int(QPageSize::A4);
    QTest::newRow("B5") << 1 << int(QPageSize::B5);
    QTest::newRow("Letter") << 2 << int(QPageSize::Letter);
    QTest::newRow("A5") << 9 << int(QPageSize::A5);
    QTest::newRow("B10") << 16 << int(QPageSize::B10);
    QTest::newRow("Tabloid") << 29 << int(QPageSize::Tabloid);
    // 30 stands for a custom size and names no paper, so the Executive set beforehand stays, as it
    // does for numbers outside the table.
    QTest::newRow("Custom keeps the paper") << 30 << int(QPageSize::Executive);
    QTest::newRow("past the table") << 31 << int(QPageSize::Executive);
    QTest::newRow("negative") << -1 << int(QPageSize::Executive);
  }

  // The stored paper numbers are those of the format's first printers, not Qt 6's ids: a
  // document's A4 (0) must not come back as Letter (Qt 6's 0), and back again.
  void storedPaperNumbers() {
    QFETCH(int, stored);
    QFETCH(int, paper);
    PageSetup setup;
    // No valid row expects Executive, so finding it after the second call means that the paper was
    // left unchanged.
    setup.setPrinterSettings(0, 0, PageSetup::storedPageSize(QPageSize::Executive));
    QCOMPARE(setup.printer().pageLayout().pageSize().id(), QPageSize::Executive);
    setup.setPrinterSettings(0, 0, stored);
    QCOMPARE(int(setup.printer().pageLayout().pageSize().id()), paper);
    // Only 0 to 29 name a paper and can be read back as the same number. A paper without a number
    // of its own, such as A4Extra, is stored as 30.
    if (stored >= 0 && stored < 30) QCOMPARE(setup.storedPageSize(), stored);
    QCOMPARE(PageSetup::storedPageSize(QPageSize::A4Extra), 30);
  }

  // An empty message stands for an error of the XML parser, whose wording is not fixed here; the
  // test then asks only that it names a line.
  void notALayoutLeavesTheLayout_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString notLayout = LayoutReader::notALayoutText();
    QTest::newRow("version 1.1") << document(item("<Type>0</Type>"), "1.1") << notLayout;
    QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?><Board version=\"1.0\"/>")
                                << notLayout;
    QTest::newRow("no version") << QByteArray("<Layout><Item><Type>0</Type></Item></Layout>")
                                << notLayout;
    const QByteArray whole = document(item("<Type>0</Type>") + item("<Type>-6</Type><Text>x"));
    // Cuts right after the x: six characters of the tag plus one. The first frame is complete by
    // then, so a reader that added frames as it went would be caught.
    QTest::newRow("truncated") << whole.left(whole.indexOf("<Text>") + 7) << QString();
    QTest::newRow("not xml") << QByteArray("\x89PNG\r\n\x1a\n....") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    // The error comes only after a complete first Layout, so nothing may be applied before the
    // parser has reached the end of the file.
    QTest::newRow("two roots") << document("") + "<Layout version=\"1.0\"/>" << QString();
  }

  // A file that is not a whole layout says why, and the layout, its page and the view stay as
  // they were: nothing of a broken file is half applied.
  void notALayoutLeavesTheLayout() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Layout l;
    layoutfixture::fill(l.get());
    layoutfixture::setPrinter(l.setup);
    l.matrix = QTransform(3, 0, 0, 3, 0, 0);
    // A successful load leaves this flag clear, as goldenDocument checks, so finding it still set
    // shows that the failed load did not touch it.
    l->m_modified = true;
    const QStringList before = layoutfixture::describe(l.get());
    const QString path = m_dir.filePath("broken.pgl");
    writeBytes(path, bytes);
    const DocumentStatus status = LayoutFile::load(path, l.get(), l.setup, &l.matrix);
    QVERIFY(!status.ok());
    QCOMPARE(status.code(), DocumentStatus::Invalid);
    if (!message.isEmpty())
      QCOMPARE(status.message(), message);
    else
      QVERIFY2(status.message().contains("line"), qPrintable(status.message()));
    QCOMPARE(layoutfixture::describe(l.get()), before);
    QCOMPARE(l.setup.printer().resolution(), 72);
    QCOMPARE(l.matrix, QTransform(3, 0, 0, 3, 0, 0));
    QVERIFY(l->m_modified);
    // A file that cannot be opened has a code of its own, apart from one that opens but holds no
    // layout.
    QCOMPARE(LayoutFile::load(m_dir.filePath("absent.pgl"), l.get(), l.setup, &l.matrix).code(),
             DocumentStatus::CannotRead);
  }

  // The stored width of a sketch frame is the one shown: a scaled frame keeps its size however
  // often it is saved and read.
  void scaledSketchRoundTrips() {
    Layout l;
    auto *sketch = layoutfixture::place(l.get(), new SketchItem(), 100, 100);
    sketch->setWidth(120);
    sketch->setScale(2);
    auto *note = layoutfixture::place(l.get(), new SketchNoteItem(), 100, 300);
    note->setWidth(80);
    note->setScale(0.25);
    const QStringList original = layoutfixture::describe(l.get());
    // getWidth includes the scale: 120 x 2 = 240. If reading took the stored 240 as the unscaled
    // width, the frame would grow to 480, then 960.
    QCOMPARE(sketch->getWidth(), 240.0);
    for (int run = 0; run < 3; ++run) {
      const QString path = m_dir.filePath(QStringLiteral("scaled%1.pgl").arg(run));
      QVERIFY(save(l, path).ok());
      Layout back;
      QVERIFY(LayoutFile::load(path, back.get(), back.setup, &back.matrix).ok());
      QCOMPARE(layoutfixture::describe(back.get()), original);
      // The next run saves what this one read, so even a small drift would add up. The smart
      // pointer keeps the layout alive after back is gone.
      l.layout = back.layout;
    }
  }

  // Two documents whose names share the part before the first dot share one picture folder;
  // a later run starts numbering at 0 again and must still not write over the other's pictures.
  void sharedPictureFolderAcrossRuns() {
    QTemporaryDir dir;
    auto layoutWith = [](const QColor &colour) {
      auto l = std::make_unique<Layout>();
      QImage image(6, 6, QImage::Format_ARGB32);
      image.fill(colour);
      layoutfixture::place(l->get(), new ImageItem(), 50, 50)->setPixmap(QPixmap::fromImage(image));
      return l;
    };
    // The first save takes ep0.png. After the restart the second save finds number 0 in use and
    // moves on to ep1.png.
    auto one = layoutWith(Qt::red);
    LayoutWriter::restartPictureNumbers();
    QVERIFY(save(*one, dir.filePath("ep.one.pgl")).ok());
    auto two = layoutWith(Qt::blue);
    LayoutWriter::restartPictureNumbers(); // a new run of the program
    QVERIFY(save(*two, dir.filePath("ep.two.pgl")).ok());
    QCOMPARE(tree(dir.path()),
             (QStringList{"ep", "ep.one.pgl", "ep.two.pgl", "ep/ep0.png", "ep/ep1.png"}));
    // Saving again writes new files: the old ones stay for documents saved before.
    QVERIFY(save(*one, dir.filePath("ep.one.pgl")).ok());
    QVERIFY(QFile::exists(dir.filePath("ep/ep2.png")));
    for (const auto &[name, colour] :
         {std::pair{"ep.one.pgl", QColor(Qt::red)}, std::pair{"ep.two.pgl", QColor(Qt::blue)}}) {
      Layout back;
      QVERIFY(LayoutFile::load(dir.filePath(name), back.get(), back.setup, &back.matrix).ok());
      auto *image = dynamic_cast<ImageItem *>(back->getItem(0));
      QVERIFY(image && !image->getPixmap().isNull());
      // Each picture is one solid colour, so a single inner pixel tells whose file was loaded.
      QCOMPARE(image->getPixmap().toImage().pixelColor(3, 3), colour);
    }
  }

  // A row is "target:step": the file that fails, picture or document, and the file operation at
  // which it does. "read-only" has no step, as there the folder itself refuses.
  void failedSaveKeepsTheOldFile_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("picture write") << "picture:Write";
    QTest::newRow("picture sync") << "picture:Sync";
    QTest::newRow("document write") << "document:Write";
    QTest::newRow("document flush") << "document:Flush";
    QTest::newRow("document sync") << "document:Sync";
    QTest::newRow("document rename") << "document:Rename";
    QTest::newRow("read-only folder") << "read-only";
  }

  // A save that fails at any step names the file and the reason, leaves the old document byte
  // for byte, and leaves neither a temporary file nor a picture of its own behind.
  void failedSaveKeepsTheOldFile() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString path = dir.filePath("board.pgl");
    Layout l;
    layoutfixture::fill(l.get());
    QVERIFY(save(l, path).ok());
    const QByteArray old = fileBytes(path);
    const QStringList before = tree(dir.path());
    // The new document must differ from the old one, or a save that wrongly replaced the file
    // would pass the byte comparison.
    l->getItem(0)->move(QPointF(10, 10));

    const bool readOnly = how == "read-only";
    const QString target = how.section(':', 0, 0), step = how.section(':', 1);
    // The hook is asked at a step with the path concerned; returning false with a text in error
    // makes that step fail. Paths ending in .png count as pictures, others as the document.
    FileOps::setStepHook([&](FileOps::Step s, const QString &p, QString *error) {
      const bool picture = p.endsWith(".png");
      // Root may write in a read-only folder, so under root the hook refuses the write itself. For
      // other users the file system does, and the hook lets the steps pass.
      const bool hit = readOnly ? (s == FileOps::Step::Write && geteuid() == 0)
                                : (picture == (target == "picture") &&
                                   ((step == "Write" && s == FileOps::Step::Write) ||
                                    (step == "Flush" && s == FileOps::Step::Flush) ||
                                    (step == "Sync" && s == FileOps::Step::Sync) ||
                                    (step == "Rename" && s == FileOps::Step::Rename)));
      if (!hit) return true;
      *error = readOnly ? QStringLiteral("Permission denied")
                        : QStringLiteral("No space left on device");
      return false;
    });
    if (readOnly) QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const DocumentStatus status = save(l, path);
    // Restored before any check: a failing QVERIFY returns at once, and the temporary folder could
    // not then be emptied on the way out.
    if (readOnly)
      QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The hook holds references to locals of this function. It has to go before the first check
    // that may return, or a later save would call it with those locals gone.
    FileOps::setStepHook({});
    QVERIFY(!status.ok());
    QVERIFY2(status.message().startsWith("Cannot write file "), qPrintable(status.message()));
    QVERIFY2(status.message().contains(readOnly ? "Permission denied" : "No space left on device"),
             qPrintable(status.message()));
    QCOMPARE(fileBytes(path), old);
    // Covers temporary files as well as a picture that the failed save had already written before
    // the document failed.
    QCOMPARE(tree(dir.path()), before);
  }
};

// Supplies main for this test. Because the class with Q_OBJECT is declared in a .cpp file, the
// code moc generates for it has to be included below, after the class.
PLOTVANE_TEST_MAIN(TestLayoutFile)
#include "test_layoutfile.moc"
