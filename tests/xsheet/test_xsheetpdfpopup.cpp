/*
 * Runs the print dialog without a user: message boxes, the save dialog and the opening of the
 * finished document are replaced by handlers that note what they were given and return set
 * answers. init() installs them and empties the notes, choose() fills in the dialog and sets the
 * save dialog's answer, and onPrintClicked() does the work. Tests then compare the notes with the
 * files in a temporary directory. cleanup() removes the handlers again, as they refer to this
 * object.
 */
#include "testmain.h"

#include "pdftools.h"
#include "sheetfixture.h"

#include "app/intlineedit.h"
#include "document/fileops.h"
#include "export/exportcmd.h"
#include "pagelayout/pagelayoutservices.h"
#include "xsheet/exportxsheetpdfpopup.h"
#include "xsheet/xsheetviewer.h"

#include "msgbox.h"
#include "tsystem.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace pdftools;

// "Print PDF" as the user drives it: the scene range checked, the file asked for in the save
// dialog (starting in the folder last used for a PDF, else the documents folder), the file
// written and opened, a failure told.
class TestXSheetPdfPopup : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  std::unique_ptr<XSheetViewer> m_viewer;
  std::unique_ptr<ExportXSheetPDFPopup> m_popup;
  QTemporaryDir m_dir;
  QStringList m_messages;
  QStringList m_opened;
  QStringList m_asked; // where the save dialog started
  QString m_saveAs;    // what the save dialog answers; empty: cancelled
  // What the message handler returns as the user's choice.
  int m_answer = 1;

  void choose(const QString &name, int from, int to) {
    // init() comes first, because it sets both scene fields anew and would overwrite numbers
    // entered before it.
    m_popup->init();
    m_saveAs = name.isEmpty() ? QString() : m_dir.filePath(name);
    m_popup->fromSceneField()->setText(QString::number(from));
    m_popup->toSceneField()->setText(QString::number(to));
  }

private Q_SLOTS:
  void init() {
    m_viewer = std::make_unique<XSheetViewer>();
    TApp::instance()->setXSheetViewer(m_viewer.get());
    m_sb = fixture::sheetStoryBoard(m_stack); // 250 and 100 frames
    m_popup = std::make_unique<ExportXSheetPDFPopup>(nullptr);
    m_messages.clear();
    m_opened.clear();
    m_asked.clear();
    m_answer = 1;
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_messages << text;
      return m_answer;
    });
    PrintSeams::setPdfFileDialog(
        [this](QWidget *, const QString &caption, const QString &start, const QString &) {
          m_asked << caption + " " + start;
          return m_saveAs;
        });
    ExportCmd::setDocumentOpener([this](const QString &path) {
      m_opened << path;
      return true;
    });
    // The directory is shared by all tests, so files of the previous one would spoil the listings.
    // Hidden files are included so that a partial file under a dotted name is seen too.
    for (const QString &f : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
      QFile::remove(m_dir.filePath(f));
  }
  void cleanup() {
    m_popup.reset();
    setMsgBoxHandler({});
    PrintSeams::setPdfFileDialog({});
    ExportCmd::setDocumentOpener({});
    // The hook that makes writing fail must not reach the next test.
    FileOps::setStepHook({});
    TApp::instance()->setXSheetViewer(nullptr);
    // Forgets the folder last used; startsInTheFolderLastUsed() counts on the documents folder
    // coming first.
    TApp::instance()->setPdfPath(QString());
  }

  void initialFields() {
    m_popup->init();
    QCOMPARE(m_popup->windowTitle(), QString("Print PDF"));
    QCOMPARE(m_popup->fromSceneField()->text(), QString("1"));
    QCOMPARE(m_popup->toSceneField()->text(), QString("2"));
  }

  void printChecksAndNames_data() {
    QTest::addColumn<QString>("name"); // what the save dialog answers; empty: cancelled
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("written"); // empty: nothing written, the dialog stays open
    QTest::addColumn<bool>("opened");
    QTest::newRow("bare name gets .pdf") << "sheets" << 1 << 2 << true << "sheets.pdf" << true;
    QTest::newRow("other suffix as typed, not opened")
        << "sheets.txt" << 1 << 1 << true << "sheets.txt" << false;
    QTest::newRow("save dialog cancelled") << "" << 1 << 2 << true << "" << false;
    // Both wrong ranges are refused before the save dialog comes up, and without a message.
    QTest::newRow("reversed range") << "sheets" << 2 << 1 << false << "" << false;
    QTest::newRow("past the last scene") << "sheets" << 1 << 3 << false << "" << false;
  }
  void printChecksAndNames() {
    QFETCH(QString, name);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, asked);
    QFETCH(QString, written);
    QFETCH(bool, opened);
    choose(name, from, to);
    m_popup->onPrintClicked();
    QCOMPARE(m_asked.size(), asked ? 1 : 0);
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
    // 0 is the result of a dialog that was not accepted; init() makes a new popup for each row, so
    // no earlier result can remain.
    QCOMPARE(m_popup->result(), written.isEmpty() ? 0 : int(QDialog::Accepted));
    QCOMPARE(m_opened, opened ? QStringList{m_dir.filePath(written)} : QStringList());
    // At 100 frames a page, the 250 frames of scene 1 take 3 pages and the 100 of scene 2 take one
    // more. The single-scene row that writes prints scene 1, hence 3 or 4.
    if (!written.isEmpty())
      QCOMPARE(info(m_dir.filePath(written), "Pages"), QString::number(from == to ? 3 : 4));
    // A file no viewer shows is told where it went.
    QCOMPARE(m_messages, written.isEmpty() || opened
                             ? QStringList()
                             : QStringList{"It was written to " + m_dir.filePath(written) + "."});
  }

  // The save dialog starts in the documents folder, never the program's stuff folder, with the
  // document's name; then in the folder last used.
  void startsInTheFolderLastUsed() {
    // Three rounds: the first print stores its folder, the second starts there, and the third
    // shows the name used when the document has none. The third is cancelled, but its starting
    // place has been noted by then.
    TApp::instance()->setCurrentDocumentBaseName("board");
    choose("sheets", 1, 1);
    m_popup->onPrintClicked();
    choose("sheets", 1, 1);
    m_popup->onPrintClicked();
    TApp::instance()->setCurrentDocumentBaseName(QString());
    choose("", 1, 1);
    m_popup->onPrintClicked();
    QCOMPARE(m_asked, QStringList({"Print PDF " + TApp::startFolder(QString()) + "/board.pdf",
                                   "Print PDF " + m_dir.path() + "/board.pdf",
                                   "Print PDF " + m_dir.path() + "/Untitled.pdf"}));
    QVERIFY(!TApp::startFolder(QString()).startsWith(TEnv::getStuffDir().getQString()));
  }

  // The save dialog asked before replacing: the file is replaced.
  void existingFileReplaced() {
    QFile old(m_dir.filePath("sheets.pdf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Scene 2 alone makes one page, so a count of 1 shows that a readable PDF has taken the place
    // of the three old bytes.
    choose("sheets.pdf", 2, 2);
    m_popup->onPrintClicked();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(info(old.fileName(), "Pages"), QString("1"));
  }

  // Without a PDF reader the user is told where the sheets went.
  void noReaderSaysWhereThePdfIs() {
    // Takes the place of the handler from init(); false reports that nothing could show the
    // document.
    ExportCmd::setDocumentOpener([](const QString &) { return false; });
    choose("sheets", 1, 1);
    m_popup->onPrintClicked();
    const QString pdf = m_dir.filePath("sheets.pdf");
    QCOMPARE(m_messages, QStringList{"It is not possible to display the generated document\n"
                                     "because a PDF reader was not found.\nIt was written to " +
                                     pdf + "."});
    QCOMPARE(info(pdf, "Pages"), QString("3"));
  }

  void failedWriteIsToldAndNothingOpens() {
    // Lets each step pass except Sync, which fails with a reason of its own.
    FileOps::setStepHook([](FileOps::Step s, const QString &, QString *error) {
      if (s != FileOps::Step::Sync) return true;
      *error = QStringLiteral("No space left on device");
      return false;
    });
    choose("full", 1, 2);
    m_popup->onPrintClicked();
    QCOMPARE(m_messages.size(), 1);
    // The message must name the file with its added .pdf and put the reason on a new line; the
    // wording of the reason is left open.
    QVERIFY2(m_messages[0].startsWith("Cannot write file " + m_dir.filePath("full.pdf") + ":\n"),
             qPrintable(m_messages[0]));
    QVERIFY(m_opened.isEmpty());
    // A failed write may leave nothing behind, neither the PDF nor a hidden partial file.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
  }
};

PLOTVANE_TEST_MAIN(TestXSheetPdfPopup)
#include "test_xsheetpdfpopup.moc"
