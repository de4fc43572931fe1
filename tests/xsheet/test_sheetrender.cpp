/*
 * Draws exposure-sheet pages off screen and checks them by pixel, by text and against a stored
 * picture. Qt Test calls init() before each test function and data row; it registers a new viewer
 * with the application and takes a storyboard from the fixture, from which page() picks a page.
 * Pixel tests draw at scale 1, so probed coordinates are page coordinates. Text tests print to a
 * PDF and let the external program pdftotext read it back.
 */
#include "testmain.h"

#include "sheetfixture.h"

#include "xsheet/xsheetviewer.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const int xc = 381 + 670; // the camera line

// A page drawn at scale 1 over a grey ground.
QImage renderPage(const SheetRenderer &r, XSheetPage *page) {
  QImage image(1123, 1587, QImage::Format_ARGB32_Premultiplied);
  // The ground of 128 lies between the two ink limits of pixels(), 100 and 160, so a part of the
  // page left unpainted passes neither as ink nor as the absence of it.
  image.fill(QColor(128, 128, 128));
  QPainter p(&image);
  r.drawPage(&p, page, 1.0);
  return image;
}

// Counts the pixels darker than limit. QRect's right() and bottom() name the last column and row
// inside the area, hence the inclusive loops; the area must lie within the image.
int darkPixels(const QImage &image, const QRect &area, int limit) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < limit) ++n;
  return n;
}

} // namespace

class TestSheetRender : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  std::unique_ptr<XSheetViewer> m_viewer;

  // scene counts from 0 but page from 1, as the sheet prints it.
  XSheetPage *page(int scene, int page) { return m_sb->getScene(scene)->getXSheetPage(page - 1); }

  // The text pdftotext reads from a one-page PDF of the page.
  QString pdfText(XSheetPage *p) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.pdf");
    {
      // The block ends before pdftotext starts, because the PDF is complete only once painting has
      // ended; the painter, declared last, is destroyed before the writer it paints on.
      QPdfWriter writer(path);
      writer.setPageSize(QPageSize(QPageSize::A3));
      writer.setResolution(144);
      QPainter painter(&writer);
      const double scale =
          std::min(writer.width() / m_viewer->pageWidth, writer.height() / m_viewer->pageHeight);
      m_viewer->drawPage(&painter, p, scale);
    }
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    // Covers a program that could not be started as well as one still running after 20 seconds;
    // the empty text then fails texts().
    if (!pdftotext.waitForFinished(20000)) return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
  }

private Q_SLOTS:
  void init() {
    m_viewer = std::make_unique<XSheetViewer>();
    TApp::instance()->setXSheetViewer(m_viewer.get());
    m_sb = fixture::sheetStoryBoard(m_stack);
  }
  void cleanup() {
    // Unregistered first, so that the application never holds a pointer to a destroyed viewer.
    TApp::instance()->setXSheetViewer(nullptr);
    m_viewer.reset();
  }

  void geometry() {
    QCOMPARE(m_viewer->rowHeight, 13);
    QCOMPARE(m_viewer->actionWidth, 381);
    QCOMPARE(m_viewer->offsetMatrix.dy(), 243.0);
    QCOMPARE(m_viewer->getY(0), 230);
    // Row lines are 13 apart from here on, so the hundred rows of a page end at 243 + 1300 = 1543.
    // The y values in pixels_data() build on this.
    QCOMPARE(m_viewer->getY(1), 243);
    QCOMPARE(m_sb->getScene(0)->getXSheetPageCount(), 3);
  }

  // area: the pixels probed; gray: every pixel's grey value, or -1 for "some ink" (darker than
  // 100), -2 for "no ink" (nothing darker than 160).
  void pixels_data() {
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("pageNumber");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("gray");
    QTest::newRow("10th row line black") << 0 << 1 << QRect(790, 373, 1, 1) << 0;
    QTest::newRow("9th row line grey") << 0 << 1 << QRect(790, 360, 1, 1) << 200;
    // Page 3 starts at frame 201 of 250. The line at 1023 = 243 + 60 * 13 closes frame 260, past
    // the end; the one at 763 = 243 + 40 * 13 closes frame 240.
    QTest::newRow("marker row past the end grey") << 0 << 3 << QRect(790, 1023, 1, 1) << 200;
    QTest::newRow("marker row in the scene black") << 0 << 3 << QRect(790, 763, 1, 1) << 0;
    // Fifty frames on this page put the end at 243 + 50 * 13 = 893.
    QTest::newRow("STOP line 2 wide at 893") << 0 << 3 << QRect(1000, 892, 1, 2) << 0;
    QTest::newRow("no STOP for 100 frames") << 1 << 1 << QRect(1000, 1540, 1, 3) << -2;
    // getY(6) - 1 is 307, and the phoneme is looked for just above it. getY(9) - 7 is 340 for the
    // comment, and the strip below, 341 to 345, must stay empty.
    QTest::newRow("phoneme at y(r) - 1") << 0 << 1 << QRect(408, 302, 25, 5) << -1;
    QTest::newRow("nothing above the phoneme") << 0 << 1 << QRect(408, 296, 25, 4) << -2;
    QTest::newRow("comment at y(r) - 7") << 0 << 1 << QRect(408, 335, 25, 5) << -1;
    QTest::newRow("no phoneme under a comment") << 0 << 1 << QRect(408, 341, 25, 5) << -2;
    QTest::newRow("straight run to the move") << 0 << 1 << QRect(xc, 250, 1, 15) << 0;
    QTest::newRow("first arc swings right") << 0 << 1 << QRect(xc + 3, 279, 4, 7) << -1;
    QTest::newRow("first arc not left") << 0 << 1 << QRect(xc - 8, 276, 6, 12) << -2;
    QTest::newRow("second arc swings left") << 0 << 1 << QRect(xc - 7, 305, 4, 7) << -1;
    QTest::newRow("camera run straight") << 0 << 1 << QRect(xc, 600, 1, 1) << 0;
    QTest::newRow("straight run has no arc") << 0 << 1 << QRect(xc - 8, 590, 6, 20) << -2;
    QTest::newRow("start mark") << 0 << 1 << QRect(xc + 2, 245, 1, 1) << -1;
    QTest::newRow("end mark") << 0 << 1 << QRect(xc + 2, 401, 1, 1) << -1;
    QTest::newRow("continued panel: no start mark") << 0 << 2 << QRect(xc + 2, 245, 1, 1) << -2;
    QTest::newRow("next panel's start mark") << 0 << 2 << QRect(xc + 2, 401, 1, 1) << -1;
    QTest::newRow("fade-out wedge left") << 0 << 3 << QRect(xc - 11, 851, 5, 6) << -1;
    QTest::newRow("fade-out wedge right") << 0 << 3 << QRect(xc + 6, 851, 5, 6) << -1;
    QTest::newRow("no wedge before the fade") << 0 << 3 << QRect(xc - 17, 780, 15, 20) << -2;
  }
  void pixels() {
    QFETCH(int, scene);
    QFETCH(int, pageNumber);
    QFETCH(QRect, area);
    QFETCH(int, gray);
    const QImage image = renderPage(*m_viewer, page(scene, pageNumber));
    if (gray == -1) {
      QVERIFY(darkPixels(image, area, 100) > 0);
    } else if (gray == -2) {
      QCOMPARE(darkPixels(image, area, 160), 0);
    } else {
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          QVERIFY2(qAbs(qGray(image.pixel(x, y)) - gray) <= 8,
                   qPrintable(QString("(%1, %2): %3").arg(x).arg(y).arg(qGray(image.pixel(x, y)))));
    }
  }

  void texts_data() {
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("pageNumber");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("page 3 of 250 frames")
        << 0 << 3
        << QStringList{"3 / 3",   "201",      "250",    "300",         "STOP",   "Moonlit",
                       "Harbour", "Seventh",  "E07",    "PAGE",        "SCENE",  "EPISODE",
                       "ACTION",  "DIALOGUE", "CAMERA", "Production:", "Title:", "Episode:"}
        << QStringList{"200", "301", "K1"};
    QTest::newRow("exactly 100 frames")
        << 1 << 1 << QStringList{"1 / 1", "100"} << QStringList{"STOP", "101"};
    QTest::newRow("camera labels and dialogue")
        << 0 << 1 << QStringList{"K1", "K2", "AH", "sigh", "1 / 3"} << QStringList{"STOP"};
  }
  void texts() {
    QFETCH(int, scene);
    QFETCH(int, pageNumber);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QString text = pdfText(page(scene, pageNumber));
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    // pdftotext may close up the spaces of "3 / 3".
    const QString compact = QString(text).remove(' ');
    for (const QString &s : present)
      QVERIFY2(text.contains(s) || compact.contains(QString(s).remove(' ')),
               qPrintable(s + " missing"));
    // Looked for in the raw text only: with the spaces removed, neighbours such as "30 1" could
    // join into a false "301".
    for (const QString &s : absent)
      QVERIFY2(!text.contains(s), qPrintable(s + " present"));
  }

  // Printing another page leaves the shown page's state as it was.
  void drawPageKeepsTheShownPage() {
    m_viewer->setXSheetPage(page(0, 2));
    const SheetPageState before = m_viewer->pageState();
    QCOMPARE(before.pageNumber, 2);
    QCOMPARE(before.firstFrame, 100);
    // A page of the other scene is drawn, with another scene number and page count, so that state
    // left behind would show below.
    renderPage(*m_viewer, page(1, 1));
    const SheetPageState after = m_viewer->pageState();
    QCOMPARE(after.scene, m_sb->getScene(0));
    QCOMPARE(after.pageNumber, 2);
    QCOMPARE(after.pageCount, 3);
    QCOMPARE(after.firstFrame, 100);
    QCOMPARE(after.endFrame, 200);
    QCOMPARE(after.sceneNumberText, QString("1"));
  }

  // A picture of a rendered page, kept beside the tests.
  void keepsAPicture() {
    const QImage image = renderPage(*m_viewer, page(0, 3));
    const QString path = QStringLiteral(PLOTVANE_TEST_DATA) + "/xsheet-page3.png";
    // With the variable set, the test writes a new reference and reports itself skipped, since
    // nothing was compared.
    if (qEnvironmentVariableIsSet("PLOTVANE_WRITE_PICTURES")) {
      QVERIFY(image.save(path));
      QSKIP("reference picture written");
    }
    const QImage reference(path);
    QVERIFY2(!reference.isNull(), qPrintable(path));
    QCOMPARE(reference.size(), image.size());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAbs(qGray(image.pixel(x, y)) - qGray(reference.pixel(x, y))) > 40) ++differing;
    // Half a percent of the pixels may differ by more than 40 levels: 1123 * 1587 / 200 allows
    // 8911.
    QVERIFY2(differing <= image.width() * image.height() / 200,
             qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
  }
};

PLOTVANE_TEST_MAIN(TestSheetRender)
#include "test_sheetrender.moc"
