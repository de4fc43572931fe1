// Every export ends with the one closing message: where it wrote, so that the user finds it.
// Each export runs from its dialog with its real writer, and what the message names is read back
// by another tool. A destination an export cannot write is refused with the system's reason, and
// nothing half-written is left there.

#include "testmain.h"

#include "export/moviefixture.h"
#include "export/swfreader.h"
#include "pdftools.h"
#include "pilreader.h"

#include "app/progressdialogreporter.h"
#include "document/fileops.h"
#include "export/celactionwriter.h"
#include "export/celvioexport.h"
#include "export/exportcmd.h"
#include "export/imageexport.h"
#include "exportdialogs/clipexportrunner.h"
#include "exportdialogs/exportpopups.h"
#include "exportdialogs/movieexportrunner.h"
#include "msgbox.h"
#include "pagelayout/pagelayoutservices.h"
#include "tproject.h"
#include "xsheet/exportxsheetpdfpopup.h"

#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A box as the user sees it: its kind and its text.
using Box = QPair<int, QString>;

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What the system says when a file, and a folder, is made in the folder; empty where it takes
// them.
QStringList refusals(const QString &folder) {
  QStringList said;
  const QByteArray file = QFile::encodeName(folder + "/.plotvane-probe");
  const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(file.constData());
  } else {
    said << reason(errno);
  }
  if (::mkdir(file.constData(), 0777) == 0)
    ::rmdir(file.constData());
  else
    said << reason(errno);
  return said;
}

QStringList entries(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray bytesOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write");
}

// xmllint's verdict on an XML file (against the DTD when one is given): empty when it reads.
QString xmlProblem(const QString &file, const QString &dtd = QString()) {
  QByteArray err;
  QStringList args{"--noout"};
  if (!dtd.isEmpty()) args << "--dtdvalid" << dtd;
  if (fixture::run("xmllint", args << file, &err).isNull())
    return QString::fromUtf8(err.isEmpty() ? QByteArray("xmllint failed") : err);
  return QString();
}

QString videoFrames(const QString &movie) {
  return fixture::stream(fixture::probe(movie), "video")["nb_read_frames"].toString();
}

const QSize CameraSize(64, 48);

} // namespace

class TestExportClosing : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  QFileSystemModel m_model;
  QTemporaryDir m_dir;
  QList<Box> m_boxes;
  int m_folders = 0;

  // Two scenes: two panels of 3 frames, then one of 2; each panel a colour of its own.
  void storyBoard() {
    m_sb = fixture::freshStoryBoard(m_stack);
    StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
    h->setCanvasSize(CameraSize);
    h->setCameraSize(CameraSize);
    h->setFPS(12);
    fixture::addScene(m_sb, {3, 3});
    fixture::addScene(m_sb, {2});
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      m_sb->getPanel(i)->getSketch()->getLayer(0)->getImage().fill(
          QColor::fromHsv(i * 100, 200, 200));
    m_sb->update();
  }
  QString newFolder() {
    const QString path = m_dir.filePath(QString("out%1").arg(++m_folders));
    QDir().mkpath(path);
    return path;
  }

  template <class Popup> void exportFrom(Popup &p, const QString &folder, const QString &name) {
    p.show();
    p.onIndexClicked(m_model.index(folder));
    p.nameField()->setText(name);
    p.exportButton()->click();
  }
  // Runs the export's dialog into the folder under the name, as the user does.
  void runDialog(const QString &kind, const QString &folder, const QString &name) {
    if (kind == "Sketches") {
      ExportImagePopup p(&m_model);
      p.init();
      exportFrom(p, folder, name);
    } else if (kind == "Celvio") {
      ExportCelvioPopup p(&m_model);
      p.init();
      p.sceneNameField()->setText("Sc");
      exportFrom(p, folder, name);
    } else if (kind == "CelAction") {
      ExportCelActionPopup p(&m_model);
      p.init();
      exportFrom(p, folder, name);
    } else if (kind == "Final Cut") {
      ExportFinalCutPopup p(&m_model);
      p.init();
      exportFrom(p, folder, name);
    } else if (kind == "Sheet PDF") {
      ExportXSheetPDFPopup p(nullptr);
      p.init();
      const QString pdf = folder + "/" + name;
      PrintSeams::setPdfFileDialog(
          [pdf](QWidget *, const QString &, const QString &, const QString &) { return pdf; });
      p.onPrintClicked();
      PrintSeams::setPdfFileDialog({});
    } else {
      ExportAnimaticPopup p(&m_model, kind == "QuickTime" ? ExportAnimaticPopup::QuickTime
                                      : kind == "AVI"     ? ExportAnimaticPopup::Avi
                                                          : ExportAnimaticPopup::Flash);
      p.init();
      exportFrom(p, folder, name);
    }
  }

  // Runs the export into the folder without its dialog, which would refuse a folder that is not
  // there: as the dialogs join folder and name.
  void runInto(const QString &kind, const QString &folder) {
    const int end = m_sb->getPanelCount();
    if (kind == "Sketches") {
      const auto report = ExportProgress::makeReporter();
      ExportCmd::exportSketchImages(m_sb, folder, "Image", 0, 1, false, nullptr, *report);
    } else if (kind == "Celvio") {
      const CelvioProjectPaths paths(folder, "Film", "Sc");
      TProjectP project(new TProject);
      QVERIFY(ExportCmd::setUpCelvioProject(project.getPointer(), paths, QString(), nullptr));
      const auto report = ExportProgress::makeReporter();
      ExportCmd::exportCelvioProject(m_sb, project.getPointer(), paths, 0, 1, {}, *report, {});
    } else if (kind == "CelAction") {
      ProgressDialogReporter report(nullptr, false);
      CelActionWriter writer(m_sb, QFileInfo(folder + "//Story.c2D"));
      writer.setReporter(&report);
      writer.write();
    } else if (kind == "Final Cut") {
      ExportCmd::exportFinalCut(folder + "//cut.xml", 0, 1, 1, true);
    } else if (kind == "Flash") {
      ExportCmd::exportFlash(folder + "//clip.swf", 0, end);
    } else {
      runMovieExport(folder + "//clip." + (kind == "AVI" ? "avi" : "mov"), 0, end, 1,
                     kind == "QuickTime");
    }
  }

  // What the closing message names, read back by another tool.
  void readBack(const QString &kind, const QString &written) {
    if (kind == "Sketches") {
      QCOMPARE(entries(written),
               (QStringList{"Image_001_001.png", "Image_001_002.png", "Image_002_001.png"}));
      QCOMPARE(fixture::readByPil(written + "/Image_002_001.png").size(), CameraSize);
    } else if (kind == "Celvio") {
      QCOMPARE(entries(written + "/scenes"),
               (QStringList{"Sc_001", "Sc_001.cvo", "Sc_002", "Sc_002.cvo"}));
      QCOMPARE(xmlProblem(written + "/Film_prj.xml"), QString());
      QCOMPARE(xmlProblem(written + "/scenes/Sc_002.cvo"), QString());
    } else if (kind == "CelAction") {
      QCOMPARE(xmlProblem(written), QString());
      const QStringList pictures = QDir(QFileInfo(written).path() + "/Story")
                                       .entryList({"*.png"}, QDir::Files | QDir::Hidden);
      QCOMPARE(pictures.size(), 3);
      QCOMPARE(fixture::readByPil(QFileInfo(written).path() + "/Story/" + pictures[0]).size(),
               CameraSize);
    } else if (kind == "Final Cut") {
      QCOMPARE(xmlProblem(written, QStringLiteral(PLOTVANE_TEST_DATA) + "/xmeml4.dtd"), QString());
      const QString bin = QFileInfo(written).path() + "/cut_bin";
      QCOMPARE(entries(bin), (QStringList{"cut_scene_0.mov", "cut_scene_1.mov"}));
      QCOMPARE(videoFrames(bin + "/cut_scene_0.mov"), QString("6"));
    } else if (kind == "Flash") {
      const swf::Movie m = swf::read(written);
      QVERIFY(m.ok);
      QCOMPARE(m.frameCount, 8);
    } else if (kind == "Sheet PDF") {
      QVERIFY(pdftools::info(written, "Pages").toInt() > 0);
    } else {
      QCOMPARE(videoFrames(written), QString("8"));
    }
  }

private slots:
  void initTestCase() {
    QVERIFY2(fixture::pilAvailable(), "python3-pil is needed");
    m_model.setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model.setRootPath(QDir::rootPath());
    TApp::instance()->setMovieSettingsOpener([](TPropertyGroup *) {});
    // As the main window installs them.
    ExportAnimaticPopup::setDefaultFlashExport(
        [](const QString &path, int first, int end) { ExportCmd::exportFlash(path, first, end); });
    ExportFinalCutPopup::setDefaultFinalCutExport(
        [](const QString &path, int from, int to, int shrink, bool quickTime) {
          ExportCmd::exportFinalCut(path, from, to, shrink, quickTime);
        });
    // No viewer, so that the files it would show are told too.
    ExportCmd::setDocumentOpener([](const QString &) { return false; });
    setMsgBoxHandler(
        [this](LkMsgType type, const QString &text, const std::vector<QString> &, int) {
          m_boxes << Box(type, text);
          return 0;
        });
  }
  void init() {
    m_boxes.clear();
    storyBoard();
  }
  void cleanup() { FileOps::setStepHook({}); }
  void cleanupTestCase() {
    setMsgBoxHandler({});
    ExportCmd::setDocumentOpener({});
    ExportAnimaticPopup::setDefaultFlashExport({});
    ExportFinalCutPopup::setDefaultFinalCutExport({});
  }

  // Each export's one closing message names what the user opens (or the folder of its files),
  // by its clean full path, and that is what was written.
  void closingSaysWhereItWrote_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written"); // in the folder
    QTest::addColumn<QString>("files");   // in the folder, or empty
    QTest::addColumn<QString>("noViewer");
    QTest::newRow("Sketches") << "Sketches"
                              << "Image"
                              << ""
                              << ""
                              << "";
    QTest::newRow("Celvio") << "Celvio"
                            << "Film"
                            << "Film"
                            << ""
                            << "";
    QTest::newRow("CelAction") << "CelAction"
                               << "Story"
                               << "Story.c2D"
                               << "Story"
                               << "";
    QTest::newRow("Final Cut") << "Final Cut"
                               << "cut"
                               << "cut.xml"
                               << "cut_bin"
                               << "";
    const QString animatic = "It is not possible to display the generated animatic\nbecause ";
    QTest::newRow("QuickTime") << "QuickTime"
                               << "clip"
                               << "clip.mov"
                               << "" << animatic + "a QuickTime player was not found.";
    QTest::newRow("AVI") << "AVI"
                         << "clip"
                         << "clip.avi"
                         << "" << animatic + "an AVI player was not found.";
    QTest::newRow("Flash") << "Flash"
                           << "clip"
                           << "clip.swf"
                           << "" << animatic + "a Flash player was not found.";
    QTest::newRow("Sheet PDF") << "Sheet PDF"
                               << "sheets"
                               << "sheets.pdf"
                               << ""
                               << "It is not possible to display the generated document\nbecause "
                                  "a PDF reader was not found.";
  }
  void closingSaysWhereItWrote() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QString, files);
    QFETCH(QString, noViewer);
    const QString folder = newFolder();
    runDialog(kind, folder, name);
    const QString path = written.isEmpty() ? folder : folder + "/" + written;
    QString message = "It was written to " + path;
    if (!files.isEmpty()) message += ", its files to " + folder + "/" + files;
    message += ".";
    if (!noViewer.isEmpty()) message = noViewer + "\n" + message;
    QCOMPARE(m_boxes, (QList<Box>{Box(noViewer.isEmpty() ? LkInformation : LkWarning, message)}));
    QVERIFY(QFileInfo::exists(path));
    if (!files.isEmpty()) QVERIFY(QFileInfo(folder + "/" + files).isDir());
    readBack(kind, path);
  }

  // A destination the export cannot write: one warning with the system's reason for it, and
  // nothing half-written left there.
  void refusedWithTheSystemsReason_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("destination");
    const QStringList kinds{"Sketches",  "Celvio", "CelAction", "Final Cut",
                            "QuickTime", "AVI",    "Flash"};
    for (const QString &kind : kinds)
      for (const char *destination :
           {"a folder the system refuses", "a folder without write permission", "a missing folder",
            "a file where the folder is"})
        QTest::addRow("%s, %s", qPrintable(kind), destination) << kind << QString(destination);
    // The folder an export makes beside its file.
    for (const char *kind : {"Celvio", "CelAction", "Final Cut"})
      QTest::addRow("%s, a file where its own folder goes", kind)
          << QString(kind) << QString("a file where its own folder goes");
  }
  void refusedWithTheSystemsReason() {
    QFETCH(QString, kind);
    QFETCH(QString, destination);
    const QString parent = newFolder();
    QString folder = parent + "/dest";
    QStringList reasons;
    QStringList left; // what the parent holds afterwards
    if (destination == "a folder the system refuses") {
      // Refused to every user, the system's own included.
      folder = "/sys";
      reasons = refusals(folder);
      if (reasons.size() < 2) QSKIP("/sys takes files here");
    } else if (destination == "a folder without write permission") {
      // As the system refuses it to a user who may not write there (root may): every file or
      // folder the checked file operations would make in it.
      QDir().mkpath(folder);
      reasons << reason(EACCES);
      FileOps::setStepHook([folder](FileOps::Step, const QString &path, QString *error) {
        if (QFileInfo(path).absolutePath() != folder) return true;
        if (error) *error = reason(EACCES);
        return false;
      });
      left << "dest";
    } else if (destination == "a missing folder") {
      reasons << reason(ENOENT);
    } else if (destination == "a file where the folder is") {
      writeBytes(folder, "a file");
      reasons << reason(ENOTDIR);
      left << "dest";
    } else {
      QDir().mkpath(folder);
      const QString own = kind == "Celvio" ? "Film" : kind == "CelAction" ? "Story" : "cut_bin";
      writeBytes(folder + "/" + own, "a file");
      reasons << reason(EEXIST);
      left << "dest";
    }
    runInto(kind, folder);
    FileOps::setStepHook({});
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].first, int(LkWarning));
    QStringList alternatives;
    for (const QString &r : reasons)
      alternatives << QRegularExpression::escape(r);
    const QRegularExpression said("Cannot write file " + QRegularExpression::escape(folder) +
                                  "[^\n]*:\n(" + alternatives.join('|') + ")\\.");
    QVERIFY2(said.match(m_boxes[0].second).hasMatch(), qPrintable(m_boxes[0].second));
    // Nothing made in the place of what was there, nothing left half-written.
    QCOMPARE(entries(parent), left);
    if (destination == "a file where the folder is")
      QCOMPARE(bytesOf(folder), QByteArray("a file"));
    if (destination == "a folder without write permission")
      QCOMPARE(entries(folder), QStringList());
    if (destination == "a file where its own folder goes") QCOMPARE(entries(folder).size(), 1);
  }
};

PLOTVANE_TEST_MAIN(TestExportClosing)
#include "test_exportclosing.moc"
