/*
 * Writes exposure sheets to PDF and reads the result back with external command-line tools, so the
 * checks cover what a reader of the file would get. Each test starts from a fresh storyboard with
 * a registered viewer, which SheetPdf::write also takes as an argument. The tests cover the choice
 * of pages, their text and pixels, scenes without frames, the shrinking of a scene that has too
 * many pages, and writes made to fail through the FileOps step hook.
 */
#include "testmain.h"

#include "pdftools.h"
#include "sheetfixture.h"

#include "document/fileops.h"
#include "model/layer.h"
#include "sheet/sheetpages.h"
#include "sheet/sheetpdf.h"
#include "xsheet/xsheetviewer.h"

#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace pdftools;

namespace {
// "n / count" as pdftotext gives it, its spaces squeezed or not.
bool pageMark(const QString &text, int n, int count) {
  // The word boundaries keep longer numbers out: looking for 1 / 3 must not match 11 / 3 or 1 /
  // 30.
  return text.contains(QRegularExpression(QStringLiteral("\\b%1\\s*/\\s*%2\\b").arg(n).arg(count)));
}
} // namespace

// The exposure-sheet PDF as the real PDF tools read it: scenes 2 and 3 (250 and 80 frames) of a
// storyboard of three scenes give four A3 pages with their texts, drawing and thumbnails.
class TestSheetPdf : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  std::unique_ptr<XSheetViewer> m_viewer;
  QTemporaryDir m_dir;

  // The scene is a zero-based index but the page number counts from 1, so page(1, 3) is the third
  // page of the second scene.
  XSheetPage *page(int scene, int number) {
    return m_sb->getScene(scene)->getXSheetPage(number - 1);
  }
  QString path(const QString &name) const { return m_dir.filePath(name); }

  // A red square on the drawing of the first page of scene 2, and its thumbnails.
  void markPages() {
    XSheetPage *p = page(1, 1);
    p->createXSheetLayer();
    QImage image = p->getSketch()->getCurrentLayer()->getImage();
    QPainter(&image).fillRect(250, 100, 40, 40, Qt::red); // beside the thumbnails
    for (int i = 0; i < m_sb->getScene(1)->getPanelCount(); ++i) {
      QImage panel = m_sb->getScene(1)->getPanel(i)->getSketch()->getLayer(0)->getImage();
      panel.fill(Qt::blue);
    }
    // Runs after the fills, since the thumbnails have to show the blue panels that fourA3Pages
    // looks for.
    p->generateThumbnails();
  }

private Q_SLOTS:
  // When initTestCase fails, Qt Test skips the test functions, so a missing tool is reported once
  // by name.
  void initTestCase() {
    for (const char *tool : {"pdfinfo", "pdftotext", "pdftoppm", "qpdf"})
      QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
               qPrintable(QStringLiteral("%1 is needed (scripts/packages.txt)").arg(tool)));
  }
  void init() {
    m_viewer = std::make_unique<XSheetViewer>();
    TApp::instance()->setXSheetViewer(m_viewer.get());
    m_sb = fixture::sheetStoryBoard(m_stack); // scenes of 250 and 100 frames, then 80
    fixture::addScene(m_sb, {80});
    // Puts the 250-frame scene at index 1 and the 100-frame scene at index 0, so the range 1 to 2
    // used below holds 250 and 80 frames.
    m_sb->moveScene(0, 1);
    m_sb->update();
    m_sb->updateXSheetPages(100);
  }
  void cleanup() {
    // The application was given a bare pointer to the viewer, so it is withdrawn before the viewer
    // is destroyed.
    TApp::instance()->setXSheetViewer(nullptr);
    m_viewer.reset();
    // A failed check returns from its test function at once. Clearing the hook here keeps it from
    // reaching the next test.
    FileOps::setStepHook({});
  }

  void pagesOfTheRange() {
    QCOMPARE(m_sb->getScene(1)->getFrameCount(), 250);
    QCOMPARE(m_sb->getScene(2)->getFrameCount(), 80);
    // Both ends of the range are included: 250 frames at 100 a page take three pages and 80 take
    // one.
    const QList<XSheetPage *> pages = SheetPdf::pagesOf(m_sb, 1, 2, 100);
    QCOMPARE(pages, (QList<XSheetPage *>{page(1, 1), page(1, 2), page(1, 3), page(2, 1)}));
  }

  void fourA3Pages_data() {
    QTest::addColumn<bool>("highRes");
    QTest::newRow("screen resolution") << false;
    QTest::newRow("high resolution") << true;
  }
  void fourA3Pages() {
    QFETCH(bool, highRes);
    m_sb->setPrintHighRes(highRes);
    markPages();
    const QString pdf = path(QStringLiteral("sheets%1.pdf").arg(highRes));
    QList<int> progress;
    const DocumentStatus status =
        SheetPdf::write(pdf, m_sb, 1, 2, *m_viewer, [&](int scene) { progress << scene; });
    QVERIFY2(status.ok(), qPrintable(status.message()));
    // The callback gets the scene's index once per scene, not once per page: two calls for four
    // pages.
    QCOMPARE(progress, (QList<int>{1, 2}));
    QCOMPARE(info(pdf, "Pages"), QString("4"));
    QVERIFY2(info(pdf, "Page size").contains("(A3)"), qPrintable(info(pdf, "Page size")));
    QVERIFY(qpdfClean(pdf));

    const QString first = pageText(pdf, 1);
    // The mark counts pages within the scene, not the document, so the fourth page of the PDF
    // reads 1 / 1.
    QVERIFY2(pageMark(first, 1, 3), qPrintable(first));
    for (const char *text :
         {"Production:", "Moonlit", "ACTION", "DIALOGUE", "CAMERA", "100", "E07"})
      QVERIFY2(first.contains(text), qPrintable(QString(text) + " not in\n" + first));
    // STOP belongs to the page on which a scene ends. Here that is the third, holding frames 201
    // to 250, and the fourth, ending at 80.
    QVERIFY(!first.contains("STOP"));
    const QString third = pageText(pdf, 3);
    QVERIFY2(pageMark(third, 3, 3), qPrintable(third));
    for (const char *text : {"STOP", "250", "201"})
      QVERIFY2(third.contains(text), text);
    const QString fourth = pageText(pdf, 4);
    QVERIFY2(pageMark(fourth, 1, 1), qPrintable(fourth));
    for (const char *text : {"STOP", "80"})
      QVERIFY2(fourth.contains(text), text);

    // At 96 dpi a page unit is about one pixel: the drawing lies at (16.32, 243).
    const QImage picture = pagePicture(pdf, 1, m_dir.path());
    QVERIFY(!picture.isNull());
    // The square spans 250 to 290 across and 100 to 140 down, so (270, 120) is its centre. The
    // next probe, at 330, lies 40 units past its right edge and must still be paper.
    QVERIFY(near(picture.pixelColor(16 + 270, 243 + 120), Qt::red));
    QVERIFY(near(picture.pixelColor(16 + 330, 243 + 120), Qt::white));
    VectorObject *thumb = page(1, 1)->getVectorObject(0);
    QVERIFY(thumb);
    // The thumbnail's rectangle is in the drawing's coordinates, so the drawing's place on the
    // page is added before the pixel is looked up.
    const QPointF centre = thumb->boundingRect().center() + QPointF(16.32, 243);
    QVERIFY2(near(picture.pixelColor(centre.toPoint()), Qt::blue),
             qPrintable(picture.pixelColor(centre.toPoint()).name()));
  }

  // Scenes without frames at the end of the range add no blank page.
  void emptyScenesAddNoPage() {
    auto *empty = new Larkmere::Scene(true);
    m_sb->insertSceneEntry(m_sb->getSceneCount(), empty);
    m_sb->renumberScenes();
    m_sb->update();
    const QString pdf = path("trailing.pdf");
    // The range covers the 80-frame scene and the empty one, and only the former's single page
    // comes out. A range of nothing but the empty scene is refused as Invalid below, and no file
    // is created.
    QVERIFY(SheetPdf::write(pdf, m_sb, 2, 3, *m_viewer).ok());
    QCOMPARE(info(pdf, "Pages"), QString("1"));
    const DocumentStatus none = SheetPdf::write(path("none.pdf"), m_sb, 3, 3, *m_viewer);
    QCOMPARE(none.code(), DocumentStatus::Invalid);
    QVERIFY(!QFile::exists(path("none.pdf")));
  }

  // Fitting before printing: a shortened scene's page holding drawing stays unless agreed.
  void fitKeepsWorkUnlessAgreed() {
    // The panels now last 12 + 100 + 10 frames, which leaves the third page beyond the scene's
    // end.
    m_sb->getScene(1)->getPanel(2)->setTime(10); // 250 -> 122 frames: two pages
    m_sb->update();
    page(1, 3)->createXSheetLayer();
    QImage image = page(1, 3)->getSketch()->getCurrentLayer()->getImage();
    image.setPixelColor(5, 5, Qt::black);
    QStringList asked;
    QVERIFY(!SheetPages::fitAsking(m_sb, 100, [&](const QString &q) {
      asked << q;
      return false;
    }));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(m_sb->getScene(1)->getXSheetPageCount(), 3);
    // The refused page stays in the scene, yet printing takes only the two pages that the 122
    // frames need.
    QCOMPARE(SheetPdf::pagesOf(m_sb, 1, 1, 100).size(), 2);
    QVERIFY(SheetPages::fitAsking(m_sb, 100, [](const QString &) { return true; }));
    QCOMPARE(m_sb->getScene(1)->getXSheetPageCount(), 2);
  }

  // A failed write leaves the old file, no temporary, and says why.
  void failedWriteLeavesTheOldFile_data() {
    QTest::addColumn<int>("step"); // -1: a folder that does not exist
    QTest::newRow("no such folder") << -1;
    QTest::newRow("disk full at sync") << int(FileOps::Step::Sync);
    QTest::newRow("read-only folder at rename") << int(FileOps::Step::Rename);
  }
  void failedWriteLeavesTheOldFile() {
    QFETCH(int, step);
    QTemporaryDir folder;
    QString pdf = folder.filePath("old.pdf");
    if (step < 0) {
      pdf = folder.filePath("missing/new.pdf");
    } else {
      QFile old(pdf);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
      old.close();
      // The hook lets the other steps through and fails just the chosen one, handing back the
      // reason through the error pointer.
      FileOps::setStepHook([step](FileOps::Step s, const QString &, QString *error) {
        if (int(s) != step) return true;
        *error = QStringLiteral("Permission denied");
        return false;
      });
    }
    const DocumentStatus status = SheetPdf::write(pdf, m_sb, 1, 2, *m_viewer);
    // Cleared before the checks, since any of them may leave the function early.
    FileOps::setStepHook({});
    QCOMPARE(status.code(), DocumentStatus::CannotWrite);
    QVERIFY2(status.message().startsWith("Cannot write file " + pdf + ":\n"),
             qPrintable(status.message()));
    // Hidden files are listed too, so a leftover temporary with a leading dot would also show up.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, step < 0 ? QStringList() : QStringList{"old.pdf"});
  }
};

PLOTVANE_TEST_MAIN(TestSheetPdf)
#include "test_sheetpdf.moc"
