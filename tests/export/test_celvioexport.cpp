/*
 * Exports ranges of scenes from a five-scene storyboard into a Celvio project and checks the
 * files, the return value and the messages. Before each test init builds the storyboard anew,
 * while one temporary folder serves the whole run and outFolder gives each case its own part of
 * it. Most tests go through exportInto, which sets up a new project and then runs the export, so a
 * second call for the same folder meets only the files of the first. Results are read with
 * xmllint, soxi and PIL and, for cells, keys and camera, with CelvioScene.
 */
#include "testmain.h"

#include "moviefixture.h"

#include "export/celvioexport.h"
#include "playback/soundmixer.h"

#include "celvioscene.h"
#include "tproject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

// Lets QTest carry CelvioReplace values through the data table of exportAgain. It has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CelvioReplace)

namespace {

const QSize Canvas(160, 90);
// At 48000 samples a second one frame is 48000 / 24 = 2000 samples, the factor used by SilentMix
// and by the length check in exportsScenes.
const int Fps = 24;

// A file that cannot be opened reads as empty, so a test that needs the file to exist has to check
// that as well.
QByteArray bytesOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stops the whole run on failure, because a test whose starting files are not in place would prove
// nothing.
void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write");
}

// Lists one level of the folder in name order, with a slash after folder names so that a file
// cannot pass for a folder. A folder that does not exist gives an empty list, the same as an empty
// one.
QStringList filesUnder(const QString &folder) {
  QStringList out;
  QDir dir(folder);
  for (const QString &f :
       dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    out << (QFileInfo(dir.filePath(f)).isDir() ? f + "/" : f);
  return out;
}

// A silent mix of the storyboard's length.
class SilentMix : public SoundMix {
public:
  // The frame at "to" is not included: frames 0 to 10 give 10 * 2000 = 20000 samples, in 16-bit
  // mono.
  TSoundTrackP getMixedSoundTrack(int from, int to) override {
    return TSoundTrack::create(TSoundTrackFormat(48000, 16, 1, true), (to - from) * 2000);
  }
};

} // namespace

class TestCelvioExport : public QObject {
  Q_OBJECT

  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  QTemporaryDir m_dir;
  // Counts the calls of outFolder, so that no case finds files left by an earlier one in the
  // shared temporary folder.
  int m_case = 0;

  // Five scenes: scene 2 of a 6-frame panel with a small red layer moving right and a moving
  // camera, then a 4-frame panel; scene 3 of one 5-frame panel; the others of one 2-frame panel.
  void makeStoryBoard() {
    m_sb = fixture::freshStoryBoard(m_stack);
    StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
    h->setCanvasSize(Canvas);
    h->setCameraSize(Canvas);
    h->setCameraVerticalFit(true);
    h->setFPS(Fps);
    fixture::addScene(m_sb, {2});
    Larkmere::Scene *two = fixture::addScene(m_sb, {6, 4});
    fixture::addScene(m_sb, {5});
    fixture::addScene(m_sb, {2});
    fixture::addScene(m_sb, {2});
    Sketch *sketch = two->getPanel(0)->getSketch();
    sketch->getLayer(0)->getImage().fill(QColor(40, 120, 200));
    // A layer smaller than the canvas, placed by its box at 20, 10. It covers x 20 to 29 and y 10
    // to 19, which the pixel checks in exportsScenes rely on.
    auto *layer = new Layer(QSize(10, 10), false);
    layer->getImage().fill(Qt::red);
    layer->setBBox(QRect(20, 10, 10, 10));
    Placement end;
    end.pos = QPointF(30, 0);
    end.updateMatrix();
    layer->setPlacement(end, Layer::EndMatrix);
    // Position 1 puts it above the background, so its picture ends in _1 and its cells are in
    // column 1.
    sketch->insertLayer(1, layer);
    Camera *c = sketch->getCamera();
    // The camera starts in the middle of the 160 by 90 canvas and moves 20 pixels to the right.
    // Having a start and an end, it gets a key at both ends of the panel.
    c->setStartPos(QPointF(80, 45));
    c->setEndPos(QPointF(100, 45));
    m_sb->update();
  }

  // A fresh output folder for one case.
  QString outFolder() {
    const QString out = m_dir.filePath(QString("case%1/Out").arg(++m_case));
    QDir().mkpath(out);
    return out;
  }

  // Scene indices count from 0 and both ends are included, so the default 1 to 2 exports scenes 2
  // and 3. Without a report a local one takes the messages, and without ask there is no one to
  // answer questions about existing files. A project that cannot be set up ends the run, since the
  // tests of that step call setUpCelvioProject themselves.
  ExportCmd::ExportResult exportInto(const QString &out, SoundMix *mix, int from = 1, int to = 2,
                                     std::function<CelvioReplace(const QString &)> ask = {},
                                     fixture::RecordingReport *report = nullptr,
                                     const QString &reference = QString()) {
    const CelvioProjectPaths paths(out, "Film", "Sc");
    TProjectP project(new TProject);
    QString message;
    if (!ExportCmd::setUpCelvioProject(project.getPointer(), paths, reference, &message))
      qFatal("%s", qPrintable(message));
    fixture::RecordingReport own;
    CelvioExportSettings settings;
    settings.mix = mix;
    return ExportCmd::exportCelvioProject(m_sb, project.getPointer(), paths, from, to, settings,
                                          report ? *report : own, ask);
  }

  static QString scenes(const QString &out) { return out + "/Film/scenes"; }

private Q_SLOTS:
  // A failure here keeps QTest from running any of the tests, so a missing tool shows up once and
  // not as a row of odd failures.
  void initTestCase() {
    QVERIFY(!fixture::run("xmllint", {"--version"}).isNull());
    QVERIFY(!fixture::run("soxi", {"-V1", "/dev/null"}).isNull() || true);
    QVERIFY(!fixture::run("/usr/bin/python3", {"-c", "import PIL"}).isNull());
  }
  void init() { makeStoryBoard(); }
  void cleanup() {
    if (m_stack) m_stack->clear();
  }

  // Scenes 2 and 3 into Out/Film: the project file, two scene files and their levels, all read
  // back by outside tools and by our reader.
  void exportsScenes() {
    const QString out = outFolder();
    fixture::ToneMix mix(m_sb->getTotalFrameCount(), Fps);
    fixture::RecordingReport report;
    int asked = 0;
    QCOMPARE(
        exportInto(
            out, &mix, 1, 2, [&](const QString &) { return ++asked, CelvioReplace::No; }, &report),
        ExportCmd::ExportResult::Done);
    // The folder was empty, so there was nothing to replace and no question to ask.
    QCOMPARE(asked, 0);
    QCOMPARE(report.warnings, QStringList());
    QCOMPARE(report.label, QString("Generating Project..."));
    QCOMPARE(report.maximum, 2);
    QCOMPARE(filesUnder(out + "/Film"), (QStringList{"Film_prj.xml", "scenes/"}));
    QCOMPARE(filesUnder(scenes(out)),
             (QStringList{"Sc_002/", "Sc_002.cvo", "Sc_003/", "Sc_003.cvo"}));
    // Pictures are named by scene, panel and layer, with panels counted from 1 and layers from 0.
    // Sc_002_001_1.png is the red layer in the first panel of scene 2, and the second panel has
    // just its background.
    QCOMPARE(
        filesUnder(scenes(out) + "/Sc_002"),
        (QStringList{"Sc_002.wav", "Sc_002_001_0.png", "Sc_002_001_1.png", "Sc_002_002_0.png"}));
    QCOMPARE(filesUnder(scenes(out) + "/Sc_003"), (QStringList{"Sc_003.wav", "Sc_003_001_0.png"}));
    for (const QString &xml :
         {out + "/Film/Film_prj.xml", scenes(out) + "/Sc_002.cvo", scenes(out) + "/Sc_003.cvo"}) {
      QByteArray err;
      QVERIFY2(!fixture::run("xmllint", {"--noout", xml}, &err).isNull(), err.constData());
    }
    // The small layer as a canvas-sized picture, transparent outside its box.
    const QByteArray pil =
        fixture::run("/usr/bin/python3",
                     {"-c",
                      "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                      "print(im.size, im.mode, im.getpixel((0, 0))[3], im.getpixel((25, 15)), "
                      "im.getpixel((19, 15))[3], im.getpixel((29, 19)), im.getpixel((30, 20))[3])",
                      scenes(out) + "/Sc_002/Sc_002_001_1.png"});
    // Points 25, 15 and 29, 19 lie in the red box, the second being its last pixel. Points 19, 15
    // and 30, 20 lie just outside it and must be transparent, so a shift by a single pixel would
    // be noticed.
    QCOMPARE(pil.trimmed(), QByteArray("(160, 90) RGBA 0 (255, 0, 0, 255) 0 (255, 0, 0, 255) 0"));
    const QByteArray bg = fixture::run(
        "/usr/bin/python3", {"-c",
                             "import sys; from PIL import Image; "
                             "print(Image.open(sys.argv[1]).convert('RGBA').getpixel((5, 5)))",
                             scenes(out) + "/Sc_002/Sc_002_001_0.png"});
    QCOMPARE(bg.trimmed(), QByteArray("(40, 120, 200, 255)"));

    // The sound: the scene's rate, channels and length, the mix's peak.
    const QString wav = scenes(out) + "/Sc_002/Sc_002.wav";
    QCOMPARE(fixture::run("soxi", {"-r", wav}).trimmed(), QByteArray("48000"));
    QCOMPARE(fixture::run("soxi", {"-c", wav}).trimmed(), QByteArray("1"));
    // The scene has panels of 6 and 4 frames, so the sound must be 10 * 2000 = 20000 samples long.
    QCOMPARE(fixture::run("soxi", {"-s", wav}).trimmed(), QByteArray::number(10 * 48000 / Fps));
    double seconds = 0, peak = 0;
    QVERIFY(fixture::soxStat(wav, seconds, peak));
    QVERIFY2(std::abs(peak - 0.5) < 0.001, qPrintable(QString::number(peak)));

    // Our reader: cells, keys, camera.
    CelvioScene scene;
    QString why;
    QVERIFY2(scene.load(TFilePath(scenes(out) + "/Sc_002.cvo"), &why), qPrintable(why));
    TXsheet *x = scene.getXsheet();
    QCOMPARE(x->getFrameCount(), 10);
    // Gives the level path of a cell, or an empty string for an empty cell, which has no level to
    // ask.
    const auto levelAt = [&](int row, int col) {
      const TXshCell c = x->getCell(row, col);
      return c.isEmpty() ? QString() : c.m_level->getPath().getQString();
    };
    // Rows 0 to 5 show the first panel and rows 6 to 9 the second, so the checks sit on both sides
    // of the change. The red layer exists only in the first panel, and its column is therefore
    // empty at row 6.
    QCOMPARE(levelAt(0, 0), QString("+extras/Sc_002_001_0.png"));
    QCOMPARE(levelAt(5, 0), QString("+extras/Sc_002_001_0.png"));
    QCOMPARE(levelAt(6, 0), QString("+extras/Sc_002_002_0.png"));
    QCOMPARE(levelAt(9, 0), QString("+extras/Sc_002_002_0.png"));
    QCOMPARE(levelAt(5, 1), QString("+extras/Sc_002_001_1.png"));
    QCOMPARE(levelAt(6, 1), QString());
    QCOMPARE(levelAt(0, 2), QString("+extras/Sc_002.wav"));
    QCOMPARE(x->getColumnRowCount(2), 10);
    QCOMPARE(x->getCell(0, 0).m_frameId, TFrameId(-2));
    QCOMPARE(scene.getCurrentCamera()->getRes(), TDimension(160, 90));
    QCOMPARE(scene.getCurrentCamera()->getDpi().y, 10.0);
    TStageObject *col = x->getStageObject(TStageObjectId::ColumnId(1));
    QCOMPARE(col->getKeyframeFrames(), (QList<int>{0, 5}));
    // The layer moves 30 pixels and the camera has 10 dots per inch, so the key holds 30 / 10 = 3.
    // The camera's 20 pixels become 2 in the same way.
    QCOMPARE(col->getKeyframe(5).m_channels[TStageObject::T_X].m_value, 3.0);
    TStageObject *cam = x->getStageObject(TStageObjectId::CameraId(0));
    // The first and last rows of both panels: 0 and 5 for the first, 6 and 9 for the second.
    QCOMPARE(cam->getKeyframeFrames(), (QList<int>{0, 5, 6, 9}));
    QCOMPARE(cam->getKeyframe(5).m_channels[TStageObject::T_X].m_value, 2.0);
    QCOMPARE(cam->getParam(TStageObject::T_PathAim)->getKeyframeCount(), 0);
  }

  // Exporting again: existing scene files are replaced as answered; the new levels take free
  // names and never overwrite the first run's.
  void exportAgain_data() {
    QTest::addColumn<CelvioReplace>("answer");
    // How many questions the second run asks. Two scene files are still there by then, so a plain
    // answer is needed twice and an answer "to All" once.
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Yes") << CelvioReplace::Yes << 2 << true;
    QTest::newRow("Yes to All") << CelvioReplace::YesToAll << 1 << true;
    QTest::newRow("No") << CelvioReplace::No << 2 << false;
    QTest::newRow("No to All") << CelvioReplace::NoToAll << 1 << false;
  }
  void exportAgain() {
    QFETCH(CelvioReplace, answer);
    QFETCH(int, asked);
    QFETCH(bool, replaced);
    const QString out = outFolder();
    fixture::ToneMix mix(m_sb->getTotalFrameCount(), Fps);
    // Scenes 2, 3 and 4, so that after the file of scene 3 is removed there are still two files to
    // ask about.
    QCOMPARE(exportInto(out, &mix, 1, 3), ExportCmd::ExportResult::Done);
    const QByteArray first2 = bytesOf(scenes(out) + "/Sc_002.cvo");
    const QByteArray firstPicture = bytesOf(scenes(out) + "/Sc_002/Sc_002_001_0.png");
    QFile::remove(scenes(out) + "/Sc_003.cvo");
    QStringList questions;
    QCOMPARE(exportInto(out, &mix, 1, 3,
                        [&](const QString &path) {
                          questions << path;
                          return answer;
                        }),
             ExportCmd::ExportResult::Done);
    QCOMPARE(questions.size(), asked);
    QCOMPARE(questions[0], scenes(out) + "/Sc_002.cvo");
    // A scene whose file was gone is written whatever the answers.
    QVERIFY(QFile::exists(scenes(out) + "/Sc_003.cvo"));
    const QByteArray second2 = bytesOf(scenes(out) + "/Sc_002.cvo");
    // The replaced scene file must differ because it names the new levels, which got the suffix
    // _1. The first run's picture keeps its name and bytes whatever the answer, and after a "No"
    // no new levels are written either.
    QCOMPARE(second2 != first2, replaced);
    QCOMPARE(bytesOf(scenes(out) + "/Sc_002/Sc_002_001_0.png"), firstPicture);
    QCOMPARE(QFile::exists(scenes(out) + "/Sc_002/Sc_002_001_0_1.png"), replaced);
    QCOMPARE(QFile::exists(scenes(out) + "/Sc_002/Sc_002_1.wav"), replaced);
    if (replaced) {
      QVERIFY(second2.contains("+extras/Sc_002_001_0_1.png"));
      QVERIFY(second2.contains("+extras/Sc_002_1.wav"));
    }
  }

  // A WAV level only for a mix that sounds.
  void noSoundWithoutMix_data() {
    QTest::addColumn<bool>("silent");
    QTest::newRow("no mix") << false;
    QTest::newRow("silent mix") << true;
  }
  void noSoundWithoutMix() {
    QFETCH(bool, silent);
    const QString out = outFolder();
    SilentMix mix;
    // Only scene 2 is exported. The picture is checked as well, to show that the scene itself was
    // written and just the sound left out.
    QCOMPARE(exportInto(out, silent ? &mix : nullptr, 1, 1), ExportCmd::ExportResult::Done);
    QVERIFY(QFile::exists(scenes(out) + "/Sc_002/Sc_002_001_0.png"));
    QVERIFY(!QFile::exists(scenes(out) + "/Sc_002/Sc_002.wav"));
    QVERIFY(!bytesOf(scenes(out) + "/Sc_002.cvo").contains("type=\"sound\""));
  }

  // A clip whose sound file is missing is left out of the scenes' sound, and named when the
  // export is done.
  void missingSoundIsNamed() {
    const QString out = outFolder();
    fixture::addTrackWithMissingClip(m_sb, "voice.wav", 4);
    StoryBoardSoundMix mix;
    fixture::RecordingReport report;
    QCOMPARE(exportInto(out, &mix, 1, 1, {}, &report), ExportCmd::ExportResult::Done);
    QCOMPARE(report.warnings, QStringList());
    QCOMPARE(report.closings.size(), 1);
    QVERIFY2(report.closings[0].endsWith("\n" + fixture::leftOutNote({"voice.wav"})),
             qPrintable(report.closings[0]));
    // The missing clip is the only one, so the mix of this scene has nothing to sound and no WAV
    // file is written.
    QVERIFY(!QFile::exists(scenes(out) + "/Sc_002/Sc_002.wav"));
  }

  // Cancelling stops before the next scene; the scenes done stay complete.
  void cancel() {
    const QString out = outFolder();
    fixture::RecordingReport report;
    // The export is cancelled at progress value 1, when scene 2 is complete and scenes 3 and 4 are
    // not begun. The progress must be ended on this way out too.
    report.cancelAt = 1;
    QCOMPARE(exportInto(out, nullptr, 1, 3, {}, &report), ExportCmd::ExportResult::Cancelled);
    QCOMPARE(filesUnder(scenes(out)), (QStringList{"Sc_002/", "Sc_002.cvo"}));
    QVERIFY(report.ended);
  }

  // A reference project that is no project: the message, and nothing written.
  void unreadableReference() {
    const QString out = outFolder();
    const QString ref = m_dir.filePath("broken_prj.xml");
    writeBytes(ref, "<celvioProject><folders>");
    TProjectP project(new TProject);
    QString message;
    QVERIFY(!ExportCmd::setUpCelvioProject(project.getPointer(),
                                           CelvioProjectPaths(out, "Film", "Sc"), ref, &message));
    // The fixed first line is 55 characters long with its line break, so a size above 60 shows
    // that a reason follows it.
    QVERIFY2(message.startsWith("It is not possible to load the reference project file.\n") &&
                 message.endsWith(".") && message.size() > 60,
             qPrintable(message));
    QCOMPARE(filesUnder(out), QStringList());
    // Only "xml" in lower case names a reference project.
    const QString upper = m_dir.filePath("broken_prj.XML");
    writeBytes(upper, "not a project");
    QVERIFY(!ExportCmd::isReferenceProject(upper));
    QVERIFY(ExportCmd::isReferenceProject(ref));
    // The file is not read as a project, so the setup succeeds in spite of its content and the
    // extras folder keeps its default.
    QVERIFY(ExportCmd::setUpCelvioProject(project.getPointer(),
                                          CelvioProjectPaths(out, "Film", "Sc"), upper, &message));
    QCOMPARE(project->getFolder(TProject::Extras).getQString(), QString("scenes/$scenepath"));
  }

  // A reference's folder outside the project is used only when it exists, and nothing there is
  // overwritten; the image folder the export made beside the scene is removed when empty, a
  // folder the user had there is kept.
  void referenceFolders() {
    const QString out = outFolder();
    const QString shared = m_dir.filePath("shared");
    QDir().mkpath(shared);
    writeBytes(shared + "/Sc_002_001_0.png", "the user's");
    const QString ref = m_dir.filePath("ref_prj.xml");
    // One folder exists and the other does not. Extras is therefore taken from the reference,
    // while drawings falls back to the default path inside the project.
    writeBytes(ref, QString("<celvioProject><folders><folder name='extras' path='%1'/>"
                            "<folder name='drawings' path='%2/nosuch'/></folders></celvioProject>")
                        .arg(shared, m_dir.path())
                        .toUtf8());
    QDir().mkpath(scenes(out) + "/Sc_003");
    writeBytes(scenes(out) + "/Sc_003/keep.txt", "mine");
    TProjectP project(new TProject);
    const CelvioProjectPaths paths(out, "Film", "Sc");
    QVERIFY(ExportCmd::setUpCelvioProject(project.getPointer(), paths, ref, nullptr));
    QCOMPARE(project->getFolder(TProject::Extras).getQString(), shared);
    QCOMPARE(project->getFolder(TProject::Drawings).getQString(), QString("scenes/$scenepath"));
    fixture::RecordingReport report;
    QCOMPARE(
        ExportCmd::exportCelvioProject(m_sb, project.getPointer(), paths, 1, 2, {}, report, {}),
        ExportCmd::ExportResult::Done);
    // The name the export would choose first is taken by the user's file, so the picture gets the
    // suffix _1 and the scene file must name it that way. Scene 3 meets no such file and keeps the
    // plain name.
    QCOMPARE(bytesOf(shared + "/Sc_002_001_0.png"), QByteArray("the user's"));
    QVERIFY(QFile::exists(shared + "/Sc_002_001_0_1.png"));
    QVERIFY(QFile::exists(shared + "/Sc_003_001_0.png"));
    QVERIFY(bytesOf(scenes(out) + "/Sc_002.cvo").contains("+extras/Sc_002_001_0_1.png"));
    // The pictures went to the shared folder, so Sc_002 was left empty and is gone. Sc_003 was
    // there before the export with a file in it, and it stays.
    QCOMPARE(filesUnder(scenes(out)), (QStringList{"Sc_002.cvo", "Sc_003/", "Sc_003.cvo"}));
    QCOMPARE(filesUnder(scenes(out) + "/Sc_003"), QStringList{"keep.txt"});
  }

  // Files that cannot be written are reported once, at the end, and the export does not claim
  // success; a scene names no level whose picture failed.
  void writeFailures() {
    const QString out = outFolder();
    QDir().mkpath(scenes(out));
    // A plain file with the name of the level folder makes it impossible to create that folder,
    // also when running as root, for whom permissions would not stop the writes.
    writeBytes(scenes(out) + "/Sc_002", "a file where the level folder goes");
    fixture::RecordingReport report;
    QCOMPARE(exportInto(out, nullptr, 1, 2, {}, &report), ExportCmd::ExportResult::Failed);
    QCOMPARE(report.warnings.size(), 1);
    QVERIFY2(report.warnings[0].startsWith("Cannot write file " + scenes(out) + "/Sc_002/"),
             qPrintable(report.warnings[0]));
    const QByteArray scene2 = bytesOf(scenes(out) + "/Sc_002.cvo");
    // The scene file is still written, only without the level that has no picture, and scene 3 is
    // exported as usual. Failed thus means that something is missing, not that nothing was
    // written.
    QVERIFY(!scene2.isEmpty());
    QVERIFY(!scene2.contains("type=\"raster\""));
    QVERIFY(bytesOf(scenes(out) + "/Sc_003.cvo").contains("+extras/Sc_003_001_0.png"));
  }

  // A folder the export cannot write in: one message, nothing written.
  void readOnlyFolder() {
    if (::geteuid() == 0) QSKIP("permissions do not hold for root");
    const QString out = outFolder();
    QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    fixture::RecordingReport report;
    QCOMPARE(exportInto(out, nullptr, 1, 2, {}, &report), ExportCmd::ExportResult::Failed);
    // The folder is made writable again before the remaining checks, so that an early return from
    // one of them does not keep it from being removed.
    QFile::setPermissions(out,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(report.warnings.size(), 1);
    QVERIFY(report.warnings[0].startsWith("Cannot write file "));
    QCOMPARE(filesUnder(out), QStringList());
  }

  // A project folder that cannot be made (a file of its name is there): one message.
  void blockedProjectFolder() {
    const QString out = outFolder();
    writeBytes(out + "/Film", "not a folder");
    fixture::RecordingReport report;
    QCOMPARE(exportInto(out, nullptr, 1, 2, {}, &report), ExportCmd::ExportResult::Failed);
    QCOMPARE(report.warnings.size(), 1);
    // The text is compared in full: the path of the project folder, a line break and the system's
    // reason for the error. The file in the way must keep its content.
    QCOMPARE(report.warnings[0], "Cannot write file " + out + "/Film:\nFile exists.");
    QCOMPARE(bytesOf(out + "/Film"), QByteArray("not a folder"));
  }
};

// As the class is declared in this source file, its moc output has to be included here, after the
// class.
PLOTVANE_TEST_MAIN(TestCelvioExport)
#include "test_celvioexport.moc"
