/*
 * Prints layouts through PagePrinter into a temporary folder and reads the PDFs back with command
 * line tools, comparing page counts, text and pixels. The dialogs, the document viewer and the
 * message box are replaced by callbacks: m_answer is the file name the file dialog returns, while
 * m_opened and m_messages record what the program did. A test builds the story board, then the
 * layout, then calls viewportSetup before it prints. The callbacks and the page setup outlive a
 * single test, so whatever a test changes there it has to put back before its checks.
 */
#include "testmain.h"

#include "pagelayoutfixture.h"
#include "pdftools.h"
#include "document/fileops.h"
#include "msgbox.h"
#include "pagelayout/pagelayoutservices.h"
#include "pagelayout/pageprinter.h"
#include "pagelayout/pagesetup.h"

#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace pdftools;

class TestPagePdf : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  // Shared by the tests, so a setting left on its printer carries over into the next print.
  std::unique_ptr<PageSetup> m_setup;
  QStringList m_opened;
  QStringList m_messages;
  // Not cleared by init: a test that calls printToPdf sets it first.
  QString m_answer;

  QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
  void initTestCase() {
    // A failure in initTestCase makes QtTest skip the tests, so a missing tool shows up once by
    // name instead of as many unclear failures.
    for (const char *tool : {"pdfinfo", "pdftotext", "pdftoppm", "qpdf"})
      QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
               qPrintable(QStringLiteral("%1 is needed (scripts/packages.txt)").arg(tool)));
    m_setup = std::make_unique<PageSetup>();
    m_setup->printer().setPageSize(QPageSize(QPageSize::A4));
    m_setup->printer().setPageOrientation(QPageLayout::Portrait);
    // Returning true stands for a viewer that took the file; noViewerIsTold swaps in one that
    // refuses.
    PrintSeams::setDocumentOpener([this](const QString &p) {
      m_opened << p;
      return true;
    });
    PrintSeams::setPdfFileDialog(
        [this](QWidget *, const QString &, const QString &, const QString &) { return m_answer; });
    // Answers at once with button 1, so that no message box blocks the run.
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_messages << text;
      return 1;
    });
  }
  // QtTest calls this before each row of a table too, so the exact list comparisons see one row's
  // entries.
  void init() {
    m_opened.clear();
    m_messages.clear();
  }

  void sevenPanelsThreeSlots_data() {
    QTest::addColumn<bool>("highRes");
    QTest::newRow("screen resolution") << false;
    QTest::newRow("high resolution") << true;
  }
  // Seven panels on three slots give three pages: panels 1 to 3, 4 to 6, and 7 alone.
  void sevenPanelsThreeSlots() {
    QFETCH(bool, highRes);
    Larkmere::StoryBoard *sb = pagefixture::storyBoard(7);
    sb->setPrintHighRes(highRes);
    pagefixture::Layout f;
    f.addSlots(3);
    f.addPageNumber();
    // The running total up to the page's last printed panel, always as H:MM:SS:FF.
    f.add(new StoryBoardItem(StoryBoardItem::PartialDuration), QPointF(650, 1000))->setWidth(120);
    m_setup->viewportSetup(f.layout);
    // Printing fills the fields page by page; the comparison with this list further down shows
    // that the layout gets its own texts back.
    const QStringList before = f.texts();
    const QString pdf = path(QStringLiteral("seven.pdf"));
    const DocumentStatus status = PagePrinter::writePdf(pdf, f.layout, m_setup->printer());
    QVERIFY2(status.ok(), qPrintable(status.message()));

    QCOMPARE(info(pdf, "Pages"), QString("3"));
    // A4 is 210 x 297 mm, which is about 595 x 842 points.
    QVERIFY2(info(pdf, "Page size").startsWith("595") && info(pdf, "Page size").contains("842"),
             qPrintable(info(pdf, "Page size")));
    QVERIFY(qpdfClean(pdf));
    for (int page = 1; page <= 3; ++page) {
      const QString text = pageText(pdf, page);
      // The page number has to end the page's text. The \b keeps a number such as 13 from passing
      // as 3, and \s* allows for the white space after it.
      QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b%1\\s*$").arg(page))),
               qPrintable(text));
      // The first panel of the page, counted from 1: 1, 4 and 7.
      const int first = (page - 1) * 3 + 1;
      // The angle brackets and the ampersand must print as typed, not be read as markup.
      QVERIFY2(text.contains(QStringLiteral("<draft> %1").arg(first)), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("R&D %1").arg(first)), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("00:05")), qPrintable(text));
    }
    // The totals fit panels of 5 frames at 12 frames a second: three panels make 15 frames, 1
    // second and 3 frames; seven make 35, 2 seconds and 11 frames.
    QVERIFY2(pageText(pdf, 1).contains("0:00:01:03"), qPrintable(pageText(pdf, 1)));
    const QString last = pageText(pdf, 3);
    QVERIFY2(last.contains("0:00:02:11"), qPrintable(last));
    QVERIFY(!last.contains(QLatin1String("R&D 8")) && !last.contains(QLatin1String("N1")));
    QCOMPARE(f.texts(), before);

    // Panel 7 in slot 0; slots 1 and 2 blank, without borders.
    const QImage picture = pagePicture(pdf, 3, m_dir.path());
    // A4 at 96 dpi, the scale of the layout's own units, so item rectangles can be used below as
    // pixel positions without conversion.
    QCOMPARE(picture.size(), QSize(794, 1123));
    const QRectF r0 = f.layout->getItemWithType(0, LayoutItem::SketchType)->getRect();
    // colour counts panels from 0, so 6 belongs to panel 7.
    QVERIFY(near(picture.pixelColor(r0.center().toPoint()), pagefixture::colour(6)));
    for (int s = 1; s < 3; ++s) {
      const QRect r = f.layout->getItemWithType(s, LayoutItem::SketchType)->getRect().toRect();
      for (const QPoint &pt :
           {r.center(), QPoint(r.center().x(), r.top()), QPoint(r.left(), r.center().y())})
        QVERIFY(near(picture.pixelColor(pt), Qt::white));
    }
  }

  // Without slots each panel still gets a page, so four panels give four pages. The free text
  // repeats on the last one, and no panel text appears because no frame asks for it.
  void noSlotsPrintsAPagePerPanel() {
    pagefixture::storyBoard(4);
    pagefixture::Layout f;
    f.addPageNumber();
    f.add(new TextItem(), QPointF(200, 200))->setText(QStringLiteral("Studio"));
    m_setup->viewportSetup(f.layout);
    const QString pdf = path(QStringLiteral("free.pdf"));
    QVERIFY(PagePrinter::writePdf(pdf, f.layout, m_setup->printer()).ok());
    QCOMPARE(info(pdf, "Pages"), QString("4"));
    const QString text = pageText(pdf, 4);
    QVERIFY2(text.contains("Studio") && text.contains("4") && !text.contains("draft"),
             qPrintable(text));
  }

  void zeroPaperTakesThePrinters() {
    pagefixture::storyBoard(1);
    pagefixture::Layout f;
    f.addSlots(1);
    // Neither side is a usable length. Dividing by the zero width would give an infinite scale, so
    // the printer's A4 has to step in.
    f.layout->m_paperSize = QSizeF(0, -3);
    QPrinter out(QPrinter::ScreenResolution);
    out.setOutputFormat(QPrinter::PdfFormat);
    out.setPageSize(QPageSize(QPageSize::A4));
    // Measures the whole sheet; with margins taken off, the scale would fall below 1.
    out.setFullPage(true);
    const double scale = PagePrinter::printScale(out, f.layout);
    QVERIFY(std::isfinite(scale));
    QVERIFY2(std::abs(scale - 1.0) < 0.01, qPrintable(QString::number(scale)));
  }

  void zeroResolutionKeepsThePrinters() {
    // A setup of its own, so that the landscape setting does not reach the shared printer.
    PageSetup setup;
    const int before = setup.printer().resolution();
    // Orientation 1 is landscape, hence the 1123 x 794 expected below. A resolution of 0 must be
    // passed over, not stored.
    setup.setPrinterSettings(1, 0, PageSetup::storedPageSize(QPageSize::A4));
    QCOMPARE(setup.printer().resolution(), before);
    // Works without a layout and still computes the paper size.
    setup.viewportSetup(nullptr);
    QVERIFY2(
        std::abs(setup.paperSize.width() - 1123) < 2 &&
            std::abs(setup.paperSize.height() - 794) < 2,
        qPrintable(
            QStringLiteral("%1 x %2").arg(setup.paperSize.width()).arg(setup.paperSize.height())));
  }

  void failedWriteLeavesTheOldFile_data() {
    QTest::addColumn<int>("step"); // -1: a folder that does not exist
    QTest::newRow("no such folder") << -1;
    QTest::newRow("sync fails (disk full)") << int(FileOps::Step::Sync);
    QTest::newRow("rename fails") << int(FileOps::Step::Rename);
  }
  void failedWriteLeavesTheOldFile() {
    QFETCH(int, step);
    pagefixture::storyBoard(2);
    pagefixture::Layout f;
    f.addSlots(1);
    m_setup->viewportSetup(f.layout);
    QTemporaryDir folder;
    QString pdf = folder.filePath(QStringLiteral("old.pdf"));
    // The missing folder makes the write fail by itself; the other rows need an existing file to
    // protect and a hook that breaks one step.
    if (step < 0) {
      pdf = folder.filePath(QStringLiteral("missing/new.pdf"));
    } else {
      QFile old(pdf);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
      old.close();
      FileOps::setStepHook([step](FileOps::Step s, const QString &, QString *error) {
        // Lets the other steps run for real, so the failure comes at the chosen point of the
        // write.
        if (int(s) != step) return true;
        *error = QStringLiteral("No space left on device");
        return false;
      });
    }
    m_answer = pdf;
    PagePrinter::printToPdf(nullptr, f.layout, m_setup->printer());
    // Removed before the first check: a failing check returns from the function and would leave
    // the hook breaking later writes.
    FileOps::setStepHook({});
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("Cannot write file ") + pdf + ":\n"),
             qPrintable(m_messages[0]));
    QVERIFY(m_opened.isEmpty());
    // Hidden files are listed as well, so that a temporary file left behind under a dot name is
    // noticed.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    if (step < 0) {
      QVERIFY2(left.isEmpty(), qPrintable(left.join(',')));
    } else {
      QCOMPARE(left, QStringList{"old.pdf"});
      QFile old(pdf);
      QVERIFY(old.open(QIODevice::ReadOnly));
      QCOMPARE(old.readAll(), QByteArray("old"));
    }
  }

  void suffixAndViewer_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("opened");
    QTest::newRow("bare name gets .pdf") << "bare"
                                         << "bare.pdf" << true;
    QTest::newRow("pdf name") << "named.pdf"
                              << "named.pdf" << true;
    QTest::newRow("other suffix stays, not opened") << "other.txt"
                                                    << "other.txt" << false;
  }
  // The suffix decides two things: a name without one gets .pdf, and a file with another suffix is
  // written but not handed to the viewer.
  void suffixAndViewer() {
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(bool, opened);
    pagefixture::storyBoard(2);
    pagefixture::Layout f;
    f.addSlots(2);
    m_setup->viewportSetup(f.layout);
    m_answer = path(answer);
    PagePrinter::printToPdf(nullptr, f.layout, m_setup->printer());
    // A file no viewer shows is told where it went.
    QCOMPARE(m_messages,
             opened ? QStringList() : QStringList{"It was written to " + path(written) + "."});
    QVERIFY(QFile::exists(path(written)));
    // Two panels fill the two slots of one page. pdfinfo reads other.txt as well, so the content
    // is PDF whatever the name says.
    QCOMPARE(info(path(written), "Pages"), QString("1"));
    QCOMPARE(m_opened, opened ? QStringList{path(written)} : QStringList{});
  }

  void noViewerIsTold() {
    // Setting an opener hands back the one before it, which is restored ahead of the check so that
    // a failure cannot leave the refusing one in place.
    PrintSeams::DocumentOpener previous =
        PrintSeams::setDocumentOpener([](const QString &) { return false; });
    PrintSeams::showDocument(path(QStringLiteral("x.pdf")));
    PrintSeams::showDocument(path(QStringLiteral("x.txt"))); // not a PDF: not opened, told
    PrintSeams::setDocumentOpener(previous);
    QCOMPARE(m_messages, (QStringList{"It is not possible to display the generated document\n"
                                      "because a PDF reader was not found.\nIt was written to " +
                                          path(QStringLiteral("x.pdf")) + ".",
                                      "It was written to " + path(QStringLiteral("x.txt")) + "."}));
  }

  void printCarriesTheDialogChoices() {
    pagefixture::storyBoard(5);
    pagefixture::Layout f;
    f.addSlots(1);
    f.addPageNumber();
    m_setup->viewportSetup(f.layout);
    const QString pdf = path(QStringLiteral("printed.pdf"));
    // A PDF-mode printer may refuse a setting (duplex): what it holds is what the dialog chose.
    int chosenDuplex = -1;
    PrintSeams::setPrintDialog([&pdf, &chosenDuplex](QPrinter &printer, int pages, QWidget *) {
      // Five panels on one slot make five pages; the dialog has to be told that number for its
      // page range.
      if (pages != 5) return false;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setCopyCount(2);
      printer.setDuplex(QPrinter::DuplexLongSide);
      printer.setColorMode(QPrinter::GrayScale);
      printer.setFromTo(2, 3);
      chosenDuplex = int(printer.duplex());
      return true;
    });
    QList<std::tuple<int, int, int, QString>> seen;
    // Sees the printer that the pages really go to, which shows whether the choices made in the
    // dialog reached it.
    PagePrinter::setPrinterHook([&seen](const QPrinter &out) {
      seen << std::make_tuple(out.copyCount(), int(out.duplex()), int(out.colorMode()),
                              out.outputFileName());
    });
    PagePrinter::print(nullptr, f.layout, m_setup->printer());
    // The hooks and the range are reset before the checks. In QPrinter a range of 0 to 0 means no
    // range; left at 2 to 3, it could cut later prints short.
    PagePrinter::setPrinterHook({});
    PrintSeams::setPrintDialog({});
    m_setup->printer().setFromTo(0, 0);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(std::get<0>(seen[0]), 2);
    QCOMPARE(std::get<1>(seen[0]), chosenDuplex);
    QCOMPARE(std::get<2>(seen[0]), int(QPrinter::GrayScale));
    QCOMPARE(std::get<3>(seen[0]), pdf);
    // The range 2 to 3 leaves two pages, and they keep the numbers 2 and 3 instead of starting
    // again at 1. The two copies do not double the pages in the file.
    QCOMPARE(info(pdf, "Pages"), QString("2"));
    QVERIFY(pageText(pdf, 1).contains(QRegularExpression("\\b2\\s*$")));
    QVERIFY(pageText(pdf, 2).contains(QRegularExpression("\\b3\\s*$")));
  }

  // Run by scripts/cups-print-check.sh with a private cups queue.
  void printsOnANamedQueue() {
    // Needs a real queue, so an ordinary run without the variable skips the test before anything
    // is set up.
    const QString queue = qEnvironmentVariable("PLOTVANE_CUPS_PRINTER");
    if (queue.isEmpty()) QSKIP("no print queue given (scripts/cups-print-check.sh gives one)");
    pagefixture::storyBoard(3);
    pagefixture::Layout f;
    f.addSlots(3);
    f.addPageNumber();
    m_setup->viewportSetup(f.layout);
    PrintSeams::setPrintDialog([&queue](QPrinter &printer, int, QWidget *) {
      printer.setOutputFormat(QPrinter::NativeFormat);
      printer.setPrinterName(queue);
      return true;
    });
    QString used;
    PagePrinter::setPrinterHook([&used](const QPrinter &out) { used = out.printerName(); });
    PagePrinter::print(nullptr, f.layout, m_setup->printer());
    PagePrinter::setPrinterHook({});
    PrintSeams::setPrintDialog({});
    // Checks that the chosen queue name reached the printer; what the queue does with the job is
    // not looked at here.
    QCOMPARE(used, queue);
  }
};

PLOTVANE_TEST_MAIN(TestPagePdf)
#include "test_pagepdf.moc"
