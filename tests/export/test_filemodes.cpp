/*
 * Puts a file on disk with each writer and compares its permission bits with the expected ones.
 * modes_data() gives every writer two rows, one with no file there yet and one with an older file
 * in place. modes() sends both through write(), which picks the export by name and returns the
 * path to look at. initTestCase() has to come first: it builds the storyboard the exports read and
 * sets the umask the expected modes rest on.
 */
#include "testmain.h"

#include "moviefixture.h"

#include "document/fileops.h"
#include "export/exportcmd.h"
#include "export/finalcutexport.h"
#include "export/finalcutwriter.h"
#include "export/flashexport.h"
#include "export/movieexport.h"
#include "export/pdffile.h"
#include "pagelayout/layoutfile.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/stat.h>

// Every writer puts its file in place with the mode a user expects of it: a file it replaces
// keeps its own, a new one gets the user's default for new files (0666 less the umask), never
// the private mode of a temporary file.
class TestFileModes : public QObject {
  Q_OBJECT

  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  QTemporaryDir m_dir;
  // The umask belongs to the whole process, so the one found at the start is kept here for
  // cleanupTestCase() to put back.
  mode_t m_umask = 0;

  static int modeOf(const QString &path) {
    struct stat st;
    // The mask drops the file type bits that st_mode also holds. -1 for a failed stat equals no
    // expected mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  }

  // Writes the file with the writer named; the path of the file whose mode tells.
  QString write(const QString &writer, const QString &folder) {
    fixture::RecordingReport report;
    MovieExportSettings movie;
    movie.includeObjects = false;
    if (writer == "pdf") {
      const QString path = folder + "/sheet.pdf";
      const DocumentStatus status =
          PdfFile::write(path, QPrinter::ScreenResolution, [](QPrinter &out) {
            QPainter p;
            if (!p.begin(&out)) return false;
            p.drawLine(0, 0, 100, 100);
            return p.end();
          });
      // A failed write returns its message in place of a path. No file has that name, so the size
      // check in modes() fails and prints the reason.
      return status.ok() ? path : status.message();
    }
    if (writer == "page layout") {
      const QString path = folder + "/pages.pgl";
      TSmartPointerT<PrintLayout> layout(new PrintLayout());
      PageSetup setup;
      const DocumentStatus status =
          LayoutFile::save(path, layout.getPointer(), QTransform(), setup.printer());
      return status.ok() ? path : status.message();
    }
    if (writer == "final cut xml" || writer == "final cut clip") {
      FinalCutExportSettings s;
      s.includeObjects = false;
      ExportCmd::exportFinalCut(m_sb, folder + "/cut.xml", 0, 0, 1, true, s, report);
      const QFileInfo xml(folder + "/cut.xml");
      // One export makes both files, so the two writer names differ only in which of them is
      // examined.
      return writer == "final cut xml" ? xml.filePath()
                                       : FinalCutWriter::clipPath(xml, 0, QStringLiteral("mov"));
    }
    if (writer == "movie") {
      ExportCmd::exportMovie(m_sb, folder + "/movie.mov", 0, 1, 1, true, movie, report);
      return folder + "/movie.mov";
    }
    if (writer == "flash") {
      ExportCmd::exportFlash(m_sb, folder + "/movie.swf", 0, 1, FlashExportSettings(), report);
      return folder + "/movie.swf";
    }
    return QString();
  }

private Q_SLOTS:
  void initTestCase() {
    ExportCmd::setDocumentOpener([](const QString &) { return true; });
    m_sb = fixture::freshStoryBoard(m_stack);
    StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
    h->setCanvasSize(QSize(64, 48));
    h->setCameraSize(QSize(64, 48));
    fixture::addScene(m_sb, {2});
    // An umask none of the writers could stumble on by chance.
    m_umask = ::umask(027);
  }
  void cleanupTestCase() {
    ::umask(m_umask);
    ExportCmd::setDocumentOpener({});
  }

  void modes_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("before"); // -1: no file there yet
    QTest::addColumn<int>("after");
    for (const char *writer :
         {"pdf", "page layout", "final cut xml", "final cut clip", "movie", "flash"}) {
      // 0666 less 027 is 0640: the group loses writing, the others lose everything.
      QTest::newRow(qPrintable(QString("%1, new").arg(writer))) << writer << -1 << 0640;
      // 0604 is neither the 0640 of a new file nor a private 0600, so only keeping the old mode
      // passes.
      QTest::newRow(qPrintable(QString("%1, replaced").arg(writer))) << writer << 0604 << 0604;
    }
  }
  void modes() {
    QFETCH(QString, writer);
    QFETCH(int, before);
    QFETCH(int, after);
    const QString folder = m_dir.filePath(QString::number(qHash(QTest::currentDataTag())));
    QVERIFY(QDir().mkpath(folder));
    if (before >= 0) {
      // The first write only tells where the file goes. An older file with other content then
      // takes its place.
      const QString old = write(writer, folder);
      QFile::remove(old);
      QFile f(old);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("an older file");
      f.close();
      // Set by chmod, which the umask does not touch; creating the file would have cut the mode
      // down.
      QCOMPARE(::chmod(QFile::encodeName(old).constData(), mode_t(before)), 0);
    }
    const QString path = write(writer, folder);
    // The older file has 13 bytes, so one that was never replaced fails here.
    QVERIFY2(QFileInfo(path).size() > 20, qPrintable(path));
    QCOMPARE(QString::number(modeOf(path), 8), QString::number(after, 8));
    // Nothing of the writing is left beside it.
    for (const QString &name : QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden))
      QVERIFY2(!name.startsWith('.'), qPrintable(name));
  }
};

PLOTVANE_TEST_MAIN(TestFileModes)
#include "test_filemodes.moc"
