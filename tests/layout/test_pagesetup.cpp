/*
 * Drives the Page Setup command of the print preview window through its real modal dialog and
 * checks the printer, the page geometry and the saved layout file. A test opens a PrintPreview,
 * brings it to a known start with prepare (PDF printer, A4 portrait, one frame), and hands
 * runPageSetup a function that fills in and closes the dialog. File dialogs are answered by a
 * FileChoice, which has to be alive while the window loads or saves. Sizes are in page units of 96
 * per inch and come from paper sizes in whole points, so many of them are fractions and are
 * rounded before they are compared.
 */
#include "testmain.h"

#include "../app/settingsfixture.h"
#include "storyboardfixture.h"

#include "filedialogs.h"
#include "layout/pagesetuppopup.h"
#include "layout/pageviewer.h"
#include "layout/printpreview.h"
#include "pagelayout/layoutitems.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QXmlStreamReader>

#include <functional>

namespace {

// Searches the popup's children at any depth for an exact match of the label, and gives nullptr
// when there is none.
QPushButton *button(PageSetupPopup &popup, const QString &text) {
  for (QPushButton *b : popup.findChildren<QPushButton *>())
    if (b->text() == text) return b;
  return nullptr;
}

// Picks an entry by the number stored with it, not by its label or position. A number the box does
// not have fails the test with that number as the message.
void choose(QComboBox *box, int data) {
  const int index = box->findData(data);
  QVERIFY2(index >= 0, qPrintable(QString::number(data)));
  box->setCurrentIndex(index);
}

// The window's Page Setup command with its dialog answered by answer; false when no page-setup
// popup came up.
bool runPageSetup(PrintPreview &w, const std::function<void(PageSetupPopup &)> &answer) {
  bool seen = false;
  // pageSetup does not return while its dialog is open, so the answer has to be queued beforehand.
  // The zero timer fires in the dialog's own event loop, when the popup is already the active
  // modal widget.
  QTimer::singleShot(0, &w, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    auto *popup = qobject_cast<PageSetupPopup *>(modal);
    if (!popup) {
      // Some other dialog came up: it is closed so that pageSetup can return, and seen stays
      // false.
      if (modal) modal->close();
      return;
    }
    seen = true;
    // The answer has to close the popup, by a button or a key, or pageSetup would go on waiting.
    answer(*popup);
  });
  w.pageSetup();
  return seen;
}

// Every file dialog answers path while it lives.
struct FileChoice {
  // The handler ignores what kind of dialog asks, so loading and saving both get this path. The
  // path is captured by value and does not depend on the caller's string.
  explicit FileChoice(const QString &path) {
    FileDialogs::setHandler([path](FileDialogs::Kind, const QString &, const QString &,
                                   const QString &) { return path; });
  }
  // Takes the handler out again, so the path does not answer dialogs opened later.
  ~FileChoice() { FileDialogs::setHandler({}); }
};

// Rounds to the nearest whole unit: A4 is 793.33 x 1122.67 and becomes 793 x 1123.
QSize rounded(const QSizeF &s) { return s.toSize(); }

// The printer element's attributes in a saved layout, read by Qt's own XML reader.
QXmlStreamAttributes savedElement(const QString &path, const QString &element) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&file);
  while (xml.readNextStartElement()) {
    if (xml.name() == element) return xml.attributes();
    // Layout itself is not skipped, so the next round reads its children. Any other element is
    // passed over whole, and a like-named one nested deeper is not found.
    if (xml.name() != QLatin1String("Layout")) xml.skipCurrentElement();
  }
  return {};
}

} // namespace

// Page Setup on a machine without a system printer: the window's own dialog offers the papers
// the layout documents store and the orientation, puts the choice on the canvas's printer and
// page geometry, and its choice is saved and read back with the layout.
class TestPageSetup : public QObject {
  Q_OBJECT

  TemporarySettings m_settings;
  std::unique_ptr<QUndoStack> m_mainStack;
  // One folder serves the whole run and is removed with its contents at the end, so the tests give
  // their files different names.
  QTemporaryDir m_dir;

  // A window whose printer is Qt's PDF printer on A4 portrait, with one frame placed.
  static void prepare(PrintPreview &w) {
    QPrinter &printer = w.getPageViewer()->printer();
    // With PDF output the printer takes paper and orientation without a printer being installed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    // storedPageSize turns Qt's paper id into the number that layout documents use.
    w.getPageSetup().setPrinterSettings(0, 0, PageSetup::storedPageSize(QPageSize::A4));
    w.getPageViewer()->viewportSetup();
    w.getPageViewer()->dropItem(QStringLiteral("Text"), QPoint(150, 120));
    // Cleared last, so a mark found later can only come from what the test itself did and not from
    // the setup above.
    w.getPrintLayout()->m_modified = false;
  }

private Q_SLOTS:
  void initTestCase() { fixture::freshStoryBoard(m_mainStack); }

  void offersEveryStoredPaper() {
    PrintPreview w(nullptr);
    prepare(w);
    QSet<int> offered;
    QVERIFY(runPageSetup(w, [&](PageSetupPopup &popup) {
      QCOMPARE(popup.windowTitle(), QString("Page Setup"));
      for (int i = 0; i < popup.paperBox()->count(); ++i)
        offered << popup.paperBox()->itemData(i).toInt();
      // The set drops repeated values, so equal counts mean that no paper is listed twice.
      QCOMPARE(offered.size(), popup.paperBox()->count());
      QCOMPARE(popup.paperBox()->currentText(), QString("A4 (210 x 297 mm)"));
      QCOMPARE(popup.orientationBox()->currentText(), QString("Portrait"));
      button(popup, "Cancel")->click();
    }));
    QSet<int> stored;
    for (QPageSize::PageSizeId id : PageSetup::storedPageSizes())
      stored << int(id);
    QCOMPARE(offered, stored);
    // The comparison above would also hold if both lists lacked the same paper, so a few common
    // ones are asked for by name.
    QVERIFY(stored.contains(QPageSize::A3) && stored.contains(QPageSize::Letter) &&
            stored.contains(QPageSize::Legal) && !stored.contains(QPageSize::Custom));
  }

  // Page units are the screen's pixels (96 per inch here), from the printer's paper in whole
  // points; the page is the whole paper.
  void choiceGoesOnThePrinterAndPage_data() {
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    // A4 is 595 x 842 points. Times 96/72 that is 793.33 x 1122.67, rounded to 793 x 1123;
    // landscape swaps the two.
    QTest::newRow("A4 portrait") << int(QPageSize::A4) << int(QPageLayout::Portrait)
                                 << QSize(793, 1123);
    QTest::newRow("A4 landscape") << int(QPageSize::A4) << int(QPageLayout::Landscape)
                                  << QSize(1123, 793);
    QTest::newRow("A3 landscape") << int(QPageSize::A3) << int(QPageLayout::Landscape)
                                  << QSize(1588, 1123);
    QTest::newRow("A5 portrait") << int(QPageSize::A5) << int(QPageLayout::Portrait)
                                 << QSize(560, 793);
    QTest::newRow("Letter portrait")
        << int(QPageSize::Letter) << int(QPageLayout::Portrait) << QSize(816, 1056);
    QTest::newRow("Legal landscape")
        << int(QPageSize::Legal) << int(QPageLayout::Landscape) << QSize(1344, 816);
    // 792 x 1224 points times 96/72 gives 1056 x 1632 with nothing to round.
    QTest::newRow("Tabloid portrait")
        << int(QPageSize::Tabloid) << int(QPageLayout::Portrait) << QSize(1056, 1632);
  }

  void choiceGoesOnThePrinterAndPage() {
    QFETCH(int, paper);
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    PrintPreview w(nullptr);
    prepare(w);
    // This is the frame that prepare dropped. Its rectangle is kept by value to show that new
    // paper does not move or resize it.
    LayoutItem *frame = w.getPrintLayout()->getItem(0);
    const QRectF frameRect = frame->getRect();
    QVERIFY(runPageSetup(w, [&](PageSetupPopup &popup) {
      choose(popup.paperBox(), paper);
      choose(popup.orientationBox(), orientation);
      button(popup, "OK")->click();
    }));
    const QPageLayout page = w.getPageViewer()->printer().pageLayout();
    QCOMPARE(int(page.pageSize().id()), paper);
    QCOMPARE(int(page.orientation()), orientation);
    const PageSetup &setup = w.getPageSetup();
    QCOMPARE(rounded(setup.paperSize), size);
    QCOMPARE(rounded(setup.pageSize), size);
    QCOMPARE(setup.pageTopLeft, QPointF(0, 0));
    const PrintLayout *layout = w.getPrintLayout();
    // The layout has its own copy of the geometry, and this is what gets saved. It is compared
    // unrounded with the window's page setup, so the two cannot drift apart.
    QCOMPARE(layout->m_paperSize, setup.paperSize);
    QCOMPARE(layout->m_pageSize, setup.pageSize);
    QCOMPARE(layout->m_pageTopLeft, setup.pageTopLeft);
    // As with the system's dialog: frames stay where they were, the layout is not marked.
    QCOMPARE(frame->getRect(), frameRect);
    QVERIFY(!layout->m_modified);
  }

  void cancelChangesNothing_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
  }

  // Both boxes are changed before the dialog is left, so there is a choice to throw away. The rows
  // leave by the button and by the Escape key.
  void cancelChangesNothing() {
    QFETCH(bool, escape);
    PrintPreview w(nullptr);
    prepare(w);
    const PageSetup &setup = w.getPageSetup();
    // setup refers to the window's own object and would show any change, so the sizes from before
    // are copied by value.
    const QSizeF paper = setup.paperSize, pageSize = setup.pageSize;
    QVERIFY(runPageSetup(w, [&](PageSetupPopup &popup) {
      choose(popup.paperBox(), QPageSize::A3);
      choose(popup.orientationBox(), QPageLayout::Landscape);
      if (escape)
        QTest::keyClick(&popup, Qt::Key_Escape);
      else
        button(popup, "Cancel")->click();
    }));
    const QPageLayout page = w.getPageViewer()->printer().pageLayout();
    QCOMPARE(page.pageSize().id(), QPageSize::A4);
    QCOMPARE(page.orientation(), QPageLayout::Portrait);
    QCOMPARE(setup.paperSize, paper);
    QCOMPARE(setup.pageSize, pageSize);
    QCOMPARE(w.getPrintLayout()->m_paperSize, paper);
    QVERIFY(!w.getPrintLayout()->m_modified);
  }

  // A paper the list does not offer (set by the system's dialog, say) shows as it is, and OK
  // keeps it.
  void otherPaperIsKept() {
    PrintPreview w(nullptr);
    prepare(w);
    QPrinter &printer = w.getPageViewer()->printer();
    // A named custom size has no entry among the papers that layouts store.
    printer.setPageSize(QPageSize(QSizeF(100, 150), QPageSize::Millimeter, "Card"));
    QVERIFY(runPageSetup(w, [&](PageSetupPopup &popup) {
      QCOMPARE(popup.paperBox()->currentIndex(), 0);
      // The odd paper stands as an entry of its own at the top, with -1 in place of a paper id.
      QCOMPARE(popup.paperBox()->currentData().toInt(), -1);
      QCOMPARE(popup.paperBox()->currentText(), QString("Card"));
      // Only the orientation is changed. OK with the -1 entry still chosen has to turn the card
      // and keep its size and name.
      choose(popup.orientationBox(), QPageLayout::Landscape);
      button(popup, "OK")->click();
    }));
    QCOMPARE(printer.pageLayout().pageSize().name(), QString("Card"));
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // 100 x 150 mm is 283 x 425 in whole points, and times 96/72 that is 377.33 x 566.67. Turned
    // to landscape and rounded it is 567 x 377.
    QCOMPARE(rounded(w.getPageSetup().paperSize), QSize(567, 377));
  }

  // The stored numbers are the first printers' (A4 0, B5 1, Letter 2, Legal 3, A3 8, A5 9).
  void loadedPaperIsTheFirstChoice_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("paper");
    // Orientation 0 is portrait and 1 is landscape, both in the file and in QPageLayout, so the
    // same number serves for writing the file and for checking the box.
    QTest::newRow("Letter portrait") << 2 << 0 << int(QPageSize::Letter);
    QTest::newRow("Legal landscape") << 3 << 1 << int(QPageSize::Legal);
    QTest::newRow("A3 landscape") << 8 << 1 << int(QPageSize::A3);
    QTest::newRow("B5 portrait") << 1 << 0 << int(QPageSize::B5);
  }

  void loadedPaperIsTheFirstChoice() {
    QFETCH(int, stored);
    QFETCH(int, orientation);
    QFETCH(int, paper);
    // The stored number is part of the name, so each row writes a file of its own.
    const QString path = m_dir.filePath(QStringLiteral("paper%1.pgl").arg(stored));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The smallest layout that names a paper: a printer element and no frames. The first arg fills
    // %1 with the orientation, the second fills %2 with the paper number.
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<Layout version=\"1.0\">\n"
                              "<printer orientation=\"%1\" resolution=\"96\" pageSize=\"%2\"/>\n"
                              "</Layout>\n")
                   .arg(orientation)
                   .arg(stored)
                   .toUtf8());
    // Closing flushes the text to disk before the window reads the file.
    file.close();
    PrintPreview w(nullptr);
    // The window starts on A4 portrait, and no row stores A4, so the paper found in the dialog has
    // to come from the file.
    prepare(w);
    {
      const FileChoice choice(path);
      w.doLoad();
    }
    // Shows that the load took the file before the dialog is asked about it.
    QCOMPARE(w.getCurrentFile(), path);
    QVERIFY(runPageSetup(w, [&](PageSetupPopup &popup) {
      QCOMPARE(popup.paperBox()->currentData().toInt(), paper);
      QCOMPARE(popup.orientationBox()->currentData().toInt(), orientation);
      button(popup, "Cancel")->click();
    }));
  }

  // The choice is saved by its stored number and comes back with the layout.
  void savedPaperReadsBack() {
    const QString path = m_dir.filePath(QStringLiteral("legal.pgl"));
    {
      // The first window lives in this block only, so the second one can learn of the choice just
      // from the file.
      PrintPreview w(nullptr);
      prepare(w);
      QVERIFY(runPageSetup(w, [&](PageSetupPopup &popup) {
        choose(popup.paperBox(), QPageSize::Legal);
        choose(popup.orientationBox(), QPageLayout::Landscape);
        button(popup, "OK")->click();
      }));
      const FileChoice choice(path);
      QVERIFY(w.doSaveAs());
    }
    const QXmlStreamAttributes printer = savedElement(path, "printer");
    // Legal is stored as 3 and landscape as 1.
    QCOMPARE(printer.value("pageSize").toString(), QString("3"));
    QCOMPARE(printer.value("orientation").toString(), QString("1"));
    const QXmlStreamAttributes paper = savedElement(path, "paperSize");
    // Legal is 612 x 1008 points, which times 96/72 is exactly 816 x 1344, so the saved numbers
    // need no rounding. Landscape puts the long side first.
    QCOMPARE(paper.value("paperWidth").toDouble(), 1344.0);
    QCOMPARE(paper.value("paperHeight").toDouble(), 816.0);

    PrintPreview w(nullptr);
    // Sets the second window to A4 portrait with a frame of its own, so both the paper and the
    // frames have to be replaced by the load.
    prepare(w);
    {
      const FileChoice choice(path);
      w.doLoad();
    }
    const QPageLayout page = w.getPageViewer()->printer().pageLayout();
    QCOMPARE(page.pageSize().id(), QPageSize::Legal);
    QCOMPARE(page.orientation(), QPageLayout::Landscape);
    QCOMPARE(rounded(w.getPrintLayout()->m_paperSize), QSize(1344, 816));
    // The saved frame takes the place of the one prepare dropped; a load that added to the layout
    // would give 2.
    QCOMPARE(w.getPrintLayout()->getItemCount(), 1);
  }
};

PLOTVANE_TEST_MAIN(TestPageSetup)
#include "test_pagesetup.moc"
