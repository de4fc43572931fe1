#include "testmain.h"

#include "pdftools.h"
#include "sheetfixture.h"

#include "app/intlineedit.h"
#include "document/fileops.h"
#include "export/exportcmd.h"
#include "xsheet/exportxsheetpdfpopup.h"
#include "xsheet/xsheetviewer.h"

#include "msgbox.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>

using namespace pdftools;

// "Print PDF" as the user drives it: folder, name and scene range checked, the overwrite
// question, the file written and opened, a failure told.
class TestXSheetPdfPopup : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  std::unique_ptr<XSheetViewer> m_viewer;
  std::unique_ptr<QFileSystemModel> m_model;
  std::unique_ptr<ExportXSheetPDFPopup> m_popup;
  QTemporaryDir m_dir;
  QStringList m_messages;
  QStringList m_opened;
  int m_answer = 1;

  void choose(const QString &name, int from, int to) {
    m_popup->init();
    m_popup->onIndexClicked(m_model->index(m_dir.path()));
    m_popup->nameField()->setText(name);
    m_popup->fromSceneField()->setText(QString::number(from));
    m_popup->toSceneField()->setText(QString::number(to));
  }

private Q_SLOTS:
  void init() {
    m_viewer = std::make_unique<XSheetViewer>();
    TApp::instance()->setXSheetViewer(m_viewer.get());
    m_sb = fixture::sheetStoryBoard(m_stack); // 250 and 100 frames
    m_model = std::make_unique<QFileSystemModel>();
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model->setRootPath(QDir::rootPath());
    m_popup = std::make_unique<ExportXSheetPDFPopup>(nullptr, m_model.get());
    m_messages.clear();
    m_opened.clear();
    m_answer = 1;
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_messages << text;
      return m_answer;
    });
    ExportCmd::setDocumentOpener([this](const QString &path) {
      m_opened << path;
      return true;
    });
    for (const QString &f : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
      QFile::remove(m_dir.filePath(f));
  }
  void cleanup() {
    m_popup.reset();
    setMsgBoxHandler({});
    ExportCmd::setDocumentOpener({});
    FileOps::setStepHook({});
    TApp::instance()->setXSheetViewer(nullptr);
    m_viewer.reset();
  }

  void initialFields() {
    TApp::instance()->setCurrentDocumentBaseName(QString());
    m_popup->init();
    QCOMPARE(m_popup->windowTitle(), QString("Print PDF"));
    QCOMPARE(m_popup->nameField()->text(), QString("Untitled"));
    QCOMPARE(m_popup->fromSceneField()->text(), QString("1"));
    QCOMPARE(m_popup->toSceneField()->text(), QString("2"));
  }

  void printChecksAndNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("written"); // empty: nothing written, the dialog stays open
    QTest::addColumn<bool>("opened");
    QTest::newRow("bare name gets .pdf") << "sheets" << 1 << 2 << "sheets.pdf" << true;
    QTest::newRow("other suffix as typed, not opened")
        << "sheets.txt" << 1 << 1 << "sheets.txt" << false;
    QTest::newRow("reversed range") << "sheets" << 2 << 1 << "" << false;
    QTest::newRow("past the last scene") << "sheets" << 1 << 3 << "" << false;
    QTest::newRow("empty name") << "" << 1 << 2 << "" << false;
    QTest::newRow("name with a folder") << "../up" << 1 << 2 << "" << false;
  }
  void printChecksAndNames() {
    QFETCH(QString, name);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, written);
    QFETCH(bool, opened);
    choose(name, from, to);
    m_popup->onExportClicked();
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
    QCOMPARE(m_popup->result(), written.isEmpty() ? 0 : int(QDialog::Accepted));
    QCOMPARE(m_opened, opened ? QStringList{m_dir.filePath(written)} : QStringList());
    if (!written.isEmpty())
      QCOMPARE(info(m_dir.filePath(written), "Pages"), QString::number(from == to ? 3 : 4));
    QVERIFY(m_messages.isEmpty());
  }

  void existingFileAsked_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("yes") << 1 << true;
    QTest::newRow("cancel") << 2 << false;
  }
  void existingFileAsked() {
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    QFile old(m_dir.filePath("sheets.pdf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    m_answer = answer;
    choose("sheets", 2, 2);
    m_popup->onExportClicked();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].contains("sheets.pdf"));
    QCOMPARE(QFileInfo(old.fileName()).size() > 3, replaced);
  }

  void failedWriteIsToldAndNothingOpens() {
    FileOps::setStepHook([](FileOps::Step s, const QString &, QString *error) {
      if (s != FileOps::Step::Sync) return true;
      *error = QStringLiteral("No space left on device");
      return false;
    });
    choose("full", 1, 2);
    m_popup->onExportClicked();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith("Cannot write file " + m_dir.filePath("full.pdf") + ":\n"),
             qPrintable(m_messages[0]));
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
  }
};

PLOTVANE_TEST_MAIN(TestXSheetPdfPopup)
#include "test_xsheetpdfpopup.moc"
