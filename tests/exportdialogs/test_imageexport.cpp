/*
 * Exports panel pictures through the sketch dialog into fresh temporary folders and checks names,
 * pixels, overwriting, failures and cancelling. exportTo() fills and clicks the dialog, and the
 * real export writes the files. Its progress and warnings go through Forward into m_report, while
 * message boxes are recorded in m_boxes and answered from m_answers. Pixels are read back with
 * Python's PIL, so that the PNG files are judged by a decoder other than the one in Qt.
 */
#include "testmain.h"

#include "export/moviefixture.h"

#include "app/intlineedit.h"
#include "app/progressdialogreporter.h"
#include "export/imageexport.h"
#include "exportdialogs/exportpopups.h"
#include "msgbox.h"

#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// Used for both canvas and camera, so a picture is 64 by 48, or 12288 bytes as RGBA.
const QSize Canvas(64, 48);

// Hands the export's reports to the test's record, which outlives the export.
class Forward : public ExportReporter {
public:
  // The record is not owned. The factory hands the export a new Forward each time, and that may be
  // destroyed while the record is still to be checked.
  explicit Forward(fixture::RecordingReport *r) : m_r(r) {}
  void warning(const QString &t) override { m_r->warning(t); }
  void done(const ExportClosing &c) override { m_r->done(c); }
  void startProgress(const QString &l, int m) override { m_r->startProgress(l, m); }
  // The record's answer is passed back, which is how cancelAt can stop an export.
  bool setProgress(int v) override { return m_r->setProgress(v); }
  void endProgress() override { m_r->endProgress(); }

private:
  fixture::RecordingReport *m_r;
};

// A file that is missing or cannot be opened gives empty bytes, which never equal the "old" that
// overwrite() looks for.
QByteArray bytesOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  // A failing check returns from this helper only; the test is marked as failed but its caller
  // runs on.
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The picture as another decoder reads it: straight RGBA bytes, rows top first.
QByteArray readByPil(const QString &path) {
  // The path is passed as an argument, not pasted into the script, so it needs no quoting. The
  // bytes go to stdout.buffer because sys.stdout itself takes text.
  return fixture::run(fixture::python(), {"-c",
                                          "import sys\nfrom PIL import Image\n"
                                          "sys.stdout.buffer.write(Image.open(sys.argv[1])"
                                          ".convert('RGBA').tobytes())",
                                          path});
}

// Converts to the layout PIL writes, with colours not multiplied by alpha. Copying width times 4
// bytes of each row leaves out any padding at its end.
QByteArray rgbaBytes(const QImage &image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  QByteArray bytes;
  for (int y = 0; y < rgba.height(); ++y)
    bytes.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), rgba.width() * 4);
  return bytes;
}

} // namespace

class TestImageExport : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  QFileSystemModel m_model;
  QTemporaryDir m_dir;
  // Reset by assignment in init(), so the address given to each Forward stays the same.
  fixture::RecordingReport m_report;
  QStringList m_boxes;
  QList<int> m_answers;
  // Not reset between tests, so each call of newFolder() gives a folder not used before.
  int m_folders = 0;

  // Scenes of the given panel counts, each panel's background a colour of its own with a
  // half-transparent square on a second layer.
  void storyBoard(const QList<int> &panels) {
    m_sb = fixture::freshStoryBoard(m_stack);
    TApp::instance()->getStoryBoardHandle()->setCanvasSize(Canvas);
    TApp::instance()->getStoryBoardHandle()->setCameraSize(Canvas);
    // Counts panels across scenes. Hues advance by 37 and wrap at 360, so panel 10 gets 370 - 360
    // = 10. As 37 and 360 share no factor, no hue repeats within 360 panels, and a picture of the
    // wrong panel would differ.
    int n = 0;
    for (int count : panels) {
      Larkmere::Scene *scene = fixture::addScene(m_sb, QList<int>(count, 5));
      for (int i = 0; i < count; ++i, ++n) {
        Sketch *sketch = scene->getPanel(i)->getSketch();
        sketch->getLayer(0)->getImage().fill(QColor::fromHsv((n * 37) % 360, 200, 220));
        // Smaller than the canvas and half transparent, so the picture depends on how the layers
        // are blended.
        auto *layer = new Layer(QSize(20, 16), false);
        layer->getImage().fill(QColor(255, 0, 0, 128));
        sketch->insertLayer(1, layer);
      }
    }
    m_sb->update();
  }
  QString newFolder() {
    const QString path = m_dir.filePath(QString("out%1").arg(++m_folders));
    QDir().mkpath(path);
    return path;
  }
  // Hidden files and folders are included, so that leftovers of the export count as well.
  QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
  }
  // Runs the dialog's Export on the folder over the range.
  bool exportTo(const QString &folder, int from, int to, const QString &name = "Image") {
    // The result tells whether the dialog closed, that is whether it accepted the choices. It does
    // not say that the pictures were written: in unwritable() it is true as well.
    ExportImagePopup p(&m_model);
    p.init();
    p.show();
    p.onIndexClicked(m_model.index(folder));
    p.fromSceneField()->setText(QString::number(from));
    p.toSceneField()->setText(QString::number(to));
    p.nameField()->setText(name);
    p.exportButton()->click();
    return !p.isVisible();
  }
  // Both numbers start at 1, as in the file names, while the storyboard counts from 0.
  Sketch *sketchOf(int scene, int panel) {
    return m_sb->getScene(scene - 1)->getPanel(panel - 1)->getSketch();
  }

private slots:
  void initTestCase() {
    // When this fails, Qt Test skips the test functions, so a missing PIL is reported once and not
    // as wrong pixels.
    QVERIFY2(!fixture::run(fixture::python(), {"-c", "import PIL"}).isNull(),
             "python3-pil is needed");
    m_model.setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model.setRootPath(QDir::rootPath());
    ExportProgress::setFactory([this](QWidget *) { return std::make_unique<Forward>(&m_report); });
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_boxes << text;
      return m_answers.isEmpty() ? 0 : m_answers.takeFirst();
    });
  }
  void init() {
    m_report = fixture::RecordingReport();
    m_boxes.clear();
    m_answers.clear();
    TApp::instance()->setIncludeSymbols(false);
  }
  void cleanupTestCase() {
    // Both hooks capture this object, so they are removed before it goes.
    setMsgBoxHandler(nullptr);
    ExportProgress::setFactory(nullptr);
  }

  void names_data() {
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("name");
    QTest::newRow("2, 1") << 2 << 1 << "Image_002_001.png";
    QTest::newRow("2, 12") << 2 << 12 << "Image_002_012.png";
    QTest::newRow("10, 100") << 10 << 100 << "Image_010_100.png";
    // Three digits are a minimum: a longer number is written in full, not cut.
    QTest::newRow("1000, 1") << 1000 << 1 << "Image_1000_001.png";
  }
  void names() {
    QFETCH(int, scene);
    QFETCH(int, panel);
    QFETCH(QString, name);
    QCOMPARE(ExportCmd::sketchImageName("Image", scene, panel), name);
  }

  void dialogRows() {
    storyBoard({1, 1});
    // Has to be set before init(), which reads the folder to show.
    TApp::instance()->setLastImageExportFolder(newFolder());
    ExportImagePopup p(&m_model);
    p.init();
    QCOMPARE(p.windowTitle(), QString("Export Sketches"));
    QCOMPARE(p.nameField()->text(), QString("Image"));
    QVERIFY(!p.shrinkField());
    QCOMPARE(p.toSceneField()->text(), QString("2"));
    QCOMPARE(p.saveInField()->text(),
             QFileInfo(TApp::instance()->getLastImageExportFolder()).fileName());
  }

  // Scene 2 of 12 panels: its pictures only, each the panel's composed sketch as another
  // decoder reads it.
  void pictures_data() {
    QTest::addColumn<bool>("objects");
    QTest::newRow("layers") << false;
    QTest::newRow("over white with objects") << true;
  }
  void pictures() {
    QFETCH(bool, objects);
    // Panel numbers start again at 1 in each scene, and the one-panel scenes around scene 2 would
    // add files if the range were taken wrongly.
    storyBoard({1, 12, 1, 1, 1});
    TApp::instance()->setIncludeSymbols(objects);
    const QString folder = newFolder();
    QVERIFY(exportTo(folder, 2, 2));
    QStringList expected;
    for (int p = 1; p <= 12; ++p)
      expected << QString("Image_002_%1.png").arg(p, 3, 10, QChar('0'));
    QCOMPARE(entries(folder), expected);
    QCOMPARE(m_report.label, QString("Generating Images..."));
    // Progress counts scenes, not pictures: 12 files, but a maximum of 1.
    QCOMPARE(m_report.maximum, 1);
    QVERIFY(m_report.ended);
    QVERIFY(m_report.warnings.isEmpty());
    QCOMPARE(TApp::instance()->getLastImageExportFolder(), folder);
    for (int p : {1, 7, 12}) {
      const QImage composed = sketchOf(2, p)->getOverallImage(false, objects, Qt::white, 1.0, true);
      QCOMPARE(composed.size(), Canvas);
      const QByteArray read = readByPil(folder + "/" + expected[p - 1]);
      // Checked before the bytes, so that a wrong size is told apart from wrong colours.
      QCOMPARE(read.size(), qsizetype(Canvas.width() * Canvas.height() * 4));
      QVERIFY2(read == rgbaBytes(composed), qPrintable(expected[p - 1]));
    }
  }

  // Pictures there already for panels 1, 2 and 4 of 4, and the answers given in turn.
  void overwrite_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QList<int>>("replaced");
    // Buttons: 1 Yes, 2 Yes to All, 3 No, 4 No to All.
    QTest::newRow("Yes, No, No") << QList<int>{1, 3, 3} << 3 << QList<int>{1};
    QTest::newRow("No, Yes, No") << QList<int>{3, 1, 3} << 3 << QList<int>{2};
    QTest::newRow("Yes to All") << QList<int>{2} << 1 << QList<int>{1, 2, 4};
    QTest::newRow("No to All") << QList<int>{4} << 1 << QList<int>{};
    // Panel 1 is kept by the No. At panel 2 the answer covers the rest, so 2 and 4 are replaced
    // and there are only two questions.
    QTest::newRow("No, then Yes to All") << QList<int>{3, 2} << 2 << QList<int>{2, 4};
    // Closing the box counts as No for that one picture, so the next one asks again.
    QTest::newRow("box closed") << QList<int>{0, 0, 0} << 3 << QList<int>{};
  }
  void overwrite() {
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(QList<int>, replaced);
    storyBoard({4});
    const QString folder = newFolder();
    for (int p : {1, 2, 4})
      writeBytes(folder + "/" + ExportCmd::sketchImageName("Image", 1, p), "old");
    m_answers = answers;
    QVERIFY(exportTo(folder, 1, 1));
    QCOMPARE(m_boxes.size(), questions);
    QCOMPARE(m_boxes[0], QString("File Image_001_001.png already exists.\nDo you want to "
                                 "replace it?"));
    for (int p = 1; p <= 4; ++p) {
      const bool old = bytesOf(folder + "/" + ExportCmd::sketchImageName("Image", 1, p)) == "old";
      // Panel 3 had no file, so it is written without a question, whatever the answers.
      QCOMPARE(old, p != 3 && !replaced.contains(p));
    }
    QCOMPARE(entries(folder).size(), 4);
  }

  // Pictures that cannot be written: one warning after the loop naming the first and the count;
  // the others are written, and nothing half-written or temporary is left.
  void unwritable() {
    storyBoard({4});
    const QString folder = newFolder();
    // Folders bearing the names of pictures 2 and 3 stand in the way of those files.
    for (int p : {2, 3})
      QVERIFY(QDir().mkpath(folder + "/" + ExportCmd::sketchImageName("Image", 1, p)));
    m_answers << 2; // Yes to All
    QVERIFY(exportTo(folder, 1, 1));
    QCOMPARE(m_report.warnings.size(), 1);
    const QString first = QFileInfo(folder).absoluteFilePath() + "//Image_001_002.png";
    QVERIFY2(m_report.warnings[0].startsWith("Cannot write file " + first + ":\n"),
             qPrintable(m_report.warnings[0]));
    QVERIFY2(m_report.warnings[0].contains("2 picture(s) could not be written."),
             qPrintable(m_report.warnings[0]));
    // Entries 2 and 3 are the folders made above, still in place. Picture 4 shows that the loop
    // went on after the failures.
    QCOMPARE(entries(folder), QStringList({"Image_001_001.png", "Image_001_002.png",
                                           "Image_001_003.png", "Image_001_004.png"}));
    QVERIFY(!readByPil(folder + "/Image_001_004.png").isEmpty());
    QCOMPARE(TApp::instance()->getLastImageExportFolder(), folder);
  }

  // A folder nothing can be written into, whoever runs the test.
  void unwritableFolder() {
    storyBoard({3});
    fixture::RecordingReport report;
    // /proc takes no new files, not even from root. The export is called directly with the
    // zero-based scene range 0 to 0, and with no picture written it returns Failed.
    QCOMPARE(ExportCmd::exportSketchImages(m_sb, "/proc", "Image", 0, 0, false, nullptr, report),
             ExportCmd::ExportResult::Failed);
    QCOMPARE(report.warnings.size(), 1);
    QVERIFY2(report.warnings[0].startsWith("Cannot write file /proc//Image_001_001.png:\n"),
             qPrintable(report.warnings[0]));
    QVERIFY(report.warnings[0].contains("3 picture(s)"));
  }

  // Cancelling stops after the current scene and keeps what is written.
  void cancel() {
    storyBoard({2, 2, 2});
    const QString folder = newFolder();
    // The export is told to stop once scene 1 is done, so just that scene's two pictures remain.
    // The dialog closes and the folder is remembered all the same.
    m_report.cancelAt = 1;
    QVERIFY(exportTo(folder, 1, 3));
    QCOMPARE(entries(folder), QStringList({"Image_001_001.png", "Image_001_002.png"}));
    QVERIFY(m_report.warnings.isEmpty());
    QCOMPARE(TApp::instance()->getLastImageExportFolder(), folder);
  }

  // Refused choices leave the dialog open and write nothing.
  void refused_data() {
    QTest::addColumn<QList<int>>("scenes");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("name");
    QTest::newRow("descending") << QList<int>{1, 1} << 2 << 1 << "Image";
    QTest::newRow("empty name") << QList<int>{1} << 1 << 1 << "";
    QTest::newRow("separator") << QList<int>{1} << 1 << 1 << "sub/Image";
    QTest::newRow("parent") << QList<int>{1} << 1 << 1 << "../Image";
    // Without scenes the range is 1 to 0, which is refused like a descending one.
    QTest::newRow("no scenes") << QList<int>{} << 1 << 0 << "Image";
  }
  void refused() {
    QFETCH(QList<int>, scenes);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, name);
    storyBoard(scenes);
    const QString folder = newFolder();
    QVERIFY(!exportTo(folder, from, to, name));
    QVERIFY(entries(folder).isEmpty());
    // The value of a record that was not touched: the export did not even start its progress.
    QCOMPARE(m_report.maximum, -1);
  }
};

PLOTVANE_TEST_MAIN(TestImageExport)
#include "test_imageexport.moc"
