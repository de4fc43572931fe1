/*
 * Exports a small storyboard with CelActionWriter and checks the document, the companion folder
 * and what the reporter was told. Before each test or data row, init makes a new temporary folder
 * and storyboard and build fills it; cleanup then takes the app-wide handlers and pointers away
 * again. The written files are judged by outside programs (xmlstarlet, xmllint, cmp and PIL), so
 * an error shared by the program's own reader and writer would still show. Further tests cover
 * missing sounds, refused targets, injected write errors and the export dialog, which is driven
 * through its own fields and buttons.
 */
#include "testmain.h"

#include "storyboardfixture.h"

#include "document/fileops.h"
#include "export/celactionwriter.h"
#include "exportdialogs/exportcelactionpopup.h"
#include "export/exportreporter.h"
#include "mainwindow/documentcontroller.h"
#include "model/arrow.h"
#include "model/audiotrack.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "model/soundsequence.h"
#include "model/textbox.h"
#include "model/transition.h"

#include "msgbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

namespace {

// Keeps what the writer reports so that a test can compare it afterwards. Warnings and closing
// messages go to separate lists, because a test must be able to tell a failed export from a
// finished one that has something to add.
class Reporter : public ExportReporter {
public:
  QStringList warnings, closings;
  // Stays at -1 until startProgress is called, so a writer that never starts its progress cannot
  // pass for one that reported a maximum of 0.
  int maximum = -1;
  QList<int> values;
  void warning(const QString &text) override { warnings << text; }
  void done(const ExportClosing &closing) override { closings << closing.message(); }
  void startProgress(const QString &, int max) override { maximum = max; }
  bool setProgress(int value) override {
    values << value;
    return true;
  }
  void endProgress() override {}
};

void paint(Layer *layer, const QRect &rect, const QColor &color) {
  QImage image = layer->getImage();
  QPainter p(&image);
  // Source mode replaces the pixels instead of blending over them. The half-transparent blue of
  // build is thus stored with its alpha of 128, whatever the layer held before.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(rect, color);
}

// Runs a program to its end, waiting 60 seconds at the longest, and returns its standard output
// without the white space around it. The trimming matters to children(), whose output ends with a
// separator space that the expected lists do not have. Error output is not returned, so callers
// that need a verdict pass exitCode.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  if (exitCode) *exitCode = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Maps each file name directly in the folder to the SHA-1 of its content, so comparing two maps
// shows added, removed and changed files at once. Subfolders are not entered, hidden files are
// counted, and a folder that does not exist gives an empty map. QMap keeps its keys sorted, which
// is why tests can compare keys() with a fixed list.
QMap<QString, QByteArray> folderSums(const QString &folder) {
  QMap<QString, QByteArray> sums;
  for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
    QFile f(info.filePath());
    f.open(QIODevice::ReadOnly);
    sums.insert(info.fileName(), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
  }
  return sums;
}

// The part of a layer that an export could disturb: its three paths and its status. The pixels are
// not in it.
struct LayerState {
  QString path, saved, target;
  int status;
  bool operator==(const LayerState &o) const {
    return path == o.path && saved == o.saved && target == o.target && status == o.status;
  }
};
// The states come out in the order of the given list, so two snapshots can be compared only when
// both are taken from the same list of layers.
QList<LayerState> statesOf(const QList<Layer *> &layers) {
  QList<LayerState> out;
  for (Layer *l : layers)
    out << LayerState{l->getPath().getQString(), l->getSavedImagePath(), l->getTargetImagePath(),
                      int(l->getStatus())};
  return out;
}

} // namespace

class TestCelActionWriter : public QObject {
  Q_OBJECT

  std::unique_ptr<QUndoStack> m_stack;
  // Holds the sound clip, the saved storyboards and the exports of one test. The next init
  // replaces it, and QTemporaryDir removes the old folder with its content when it is destroyed.
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<DocumentController> m_ctl;
  StoryBoard *m_sb = nullptr;
  // The second layer of the first panel, kept so that tests can change it and compare its pixels
  // with the exported picture.
  Layer *m_drawn = nullptr;
  QString m_clip;

  QString file(const QString &name) const { return m_dir->filePath(name); }
  StoryBoardHandle *handle() const { return TApp::instance()->getStoryBoardHandle(); }

  // Two scenes: the first panel with a drawn, easing and moving layer, a camera framed at its
  // start, two arrows and a text box, a fade in; the second with a sketch note; one audio track.
  void build() {
    // Two panels of five frames here and one of four in the next scene. With the extra layer and
    // the sketch note this makes five pictures: 1_1_1, 1_1_2, 1_2_1, 2_1_1 and SN_1_2_1. The tests
    // count on that number.
    Scene *s1 = fixture::addScene(m_sb, {5, 5});
    fixture::addScene(m_sb, {4});
    Panel *p1 = s1->getPanel(0);
    Sketch *k = p1->getSketch();
    paint(k->getLayer(0), QRect(0, 0, 2, 2), Qt::red);
    m_drawn = new Layer(false);
    k->addLayer(m_drawn);
    paint(m_drawn, QRect(10, 20, 4, 3), QColor(0, 0, 255, 128));
    // Comes after the painting, since the box has to describe the painted pixels: the rectangle at
    // 10, 20 of size 4 by 3 is what the "bbox" row expects.
    m_drawn->computeBBox();
    m_drawn->easeOut = 2;
    // The end placement starts as a copy of the start one, so the two differ only by the shift of
    // 5 in x. The matrix is brought up to date after the position changes and before the placement
    // is handed to the layer.
    Placement end = m_drawn->getPlacement(Layer::StartMatrix);
    end.pos += QPointF(5, 0);
    end.updateMatrix();
    m_drawn->setPlacement(end, Layer::EndMatrix);
    // Only the start is set, and it is the middle of the 64 by 48 canvas. The "camera" row relies
    // on this: it expects the three Start elements and no End ones.
    k->getCamera()->setStartPos(QPointF(32, 24));
    // The text box is added between the two arrows on purpose. The "sketch" row expects Arrow,
    // Text, Arrow, so a writer that grouped the objects by kind would fail.
    k->addArrow(QPointF(1, 1), QPointF(20, 20));
    k->addText(QPointF(5, 5));
    k->addArrow(QPointF(2, 2), QPointF(30, 10));
    p1->setStartTransition(new FadeInTransition(p1, Qt::black));
    s1->getPanel(1)->addSketchNote();
    // A whole number and an endless fraction, to pin down how reals are printed: 2.0 must come out
    // as "2" and one third as "0.333333".
    m_sb->setFieldAR(2.0);
    m_sb->setDefaultCameraSize(1.0 / 3.0);

    QFile::copy(QStringLiteral(PLOTVANE_TEST_DATA "/sine440-22050-mono16.wav"), m_clip);
    auto *track = new AudioTrack(QStringLiteral("Voice"));
    QString message;
    // The clip starts at frame 3 with both offsets at 0. A start other than 0 lets the "clip
    // start" row tell a written value from a default.
    auto clip = SoundSequence::fromFile(m_clip, 3, 0, 0, m_sb->getSoundTrackCache(), &message);
    QVERIFY2(clip, qPrintable(message));
    track->insertSoundSequence(0, clip.getPointer());
    m_sb->insertAudioTrack(0, track);
    m_sb->update();
  }

  // A value of the exported document by an XPath expression, read by xmlstarlet.
  QString xpath(const QString &document, const QString &expr) {
    return run(QStringLiteral("xmlstarlet"), {"sel", "-t", "-v", expr, document});
  }
  // The names of the children of the element, space separated.
  QString children(const QString &document, const QString &element) {
    // The template visits each child of the element and prints its name and a space, in document
    // order. The result therefore checks the order and the number of the children as well as their
    // names.
    return run(QStringLiteral("xmlstarlet"),
               {"sel", "-t", "-m", element + "/*", "-v", "name()", "-o", " ", document});
  }

private Q_SLOTS:
  void initTestCase() {
    // A skip in initTestCase skips the whole class, since nearly all checks of the document go
    // through this program.
    if (QStandardPaths::findExecutable(QStringLiteral("xmlstarlet")).isEmpty())
      QSKIP("xmlstarlet is not installed");
  }

  // The order counts: the clip's path needs the new folder, the canvas and camera sizes are set
  // before any scene is added, and build runs last because it uses all of these.
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_clip = file(QStringLiteral("clip.wav"));
    m_sb = fixture::freshStoryBoard(m_stack);
    handle()->setCanvasSize(QSize(64, 48));
    handle()->setCameraSize(QSize(64, 48));
    m_ctl = std::make_unique<DocumentController>();
    // Answers message boxes at once with 1, so no test waits for a user. dialogChecksAndAsks puts
    // its own handler in place of this one.
    setMsgBoxHandler(
        [](LkMsgType, const QString &, const std::vector<QString> &, int) { return 1; });
    build();
  }

  // Runs after a failed test too, so a step hook or message handler cannot leak into the next one.
  // The undo stack is emptied while the storyboard is still set, and the application lets go of
  // its pointer to the stack before the stack is destroyed.
  void cleanup() {
    setMsgBoxHandler({});
    FileOps::setStepHook({});
    m_stack->clear();
    m_ctl.reset();
    handle()->setStoryBoard(nullptr);
    TApp::instance()->setUndoStack(nullptr);
    m_stack.reset();
  }

  // The document against the format, element by element.
  void documentFollowsTheFormat_data() {
    // An expression that starts with "@children " asks for the names of an element's children;
    // anything else is handed to xmlstarlet as plain XPath. Where concat is used, several values
    // are checked as one string.
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("expected");
    const QString p1 = "/Storyboard/Scene[1]/Panel[1]";
    const QString l2 = p1 + "/Sketch/Layer[2]";
    QTest::newRow("version") << "/Storyboard/@version"
                             << "3.3P";
    QTest::newRow("top order") << "@children /Storyboard"
                               << "Settings Info Scene Scene AudioStrip AnimationStrip";
    QTest::newRow("settings") << "@children /Storyboard/Settings"
                              << "production title episode episodeCode frameCountOffset FieldAR "
                                 "fps defaultCameraSize verticalFit printHighRes cameraSize "
                                 "canvasSize";
    QTest::newRow("real 2") << "/Storyboard/Settings/FieldAR"
                            << "2";
    QTest::newRow("real third") << "/Storyboard/Settings/defaultCameraSize"
                                << "0.333333";
    QTest::newRow("canvas") << "concat(//canvasSize/@width,'x',//canvasSize/@height)"
                            << "64x48";
    QTest::newRow("info") << "@children /Storyboard/Info"
                          << "SceneCount AudioStripCount TimeLineScaleFactor";
    QTest::newRow("scene count") << "/Storyboard/Info/SceneCount"
                                 << "2";
    QTest::newRow("track count") << "/Storyboard/Info/AudioStripCount"
                                 << "1";
    QTest::newRow("scene numbers")
        << "concat(/Storyboard/Scene[1]/@number,/Storyboard/Scene[2]/@number)"
        << "12";
    QTest::newRow("panel 1") << "@children " + p1 << "Note1 Note2 Frames Sketch StartTransition";
    QTest::newRow("panel 2") << "@children /Storyboard/Scene[1]/Panel[2]"
                             << "Note1 Note2 Frames Sketch SketchNote";
    QTest::newRow("sketch") << "@children " + p1 + "/Sketch"
                            << "MainMatrix Layer Layer Arrow Text Arrow Camera";
    // The background has no bbox, offset or ease elements, while the layer drawn in build has them
    // in the row below. The two rows together fix that difference.
    QTest::newRow("background") << "@children " + p1 + "/Sketch/Layer[1]"
                                << "currentMatrixPos startPlacement endPlacement pixmap name "
                                   "locked hidden";
    QTest::newRow("layer") << "@children " + l2
                           << "currentMatrixPos startPlacement endPlacement pixmap bbox name "
                              "locked hidden StartOffset EndOffset EaseIn EaseOut";
    // StartOffset is 0 and EaseOut is the 2 set in build, which joined together read "02".
    QTest::newRow("timing") << "concat(" + l2 + "/StartOffset," + l2 + "/EaseOut)"
                            << "02";
    QTest::newRow("bbox") << "concat(" + l2 + "/bbox/@X,' '," + l2 + "/bbox/@Y,' '," + l2 +
                                 "/bbox/@W,' '," + l2 + "/bbox/@H)"
                          << "10 20 4 3";
    // The name is made of the document's base name and the numbers of scene, panel and layer,
    // counted from 1. A sketch note's picture has SN before the numbers, as in
    // Untitled_SN_1_2_1.png for the second panel of scene 1.
    QTest::newRow("pixmap") << p1 + "/Sketch/Layer[1]/pixmap"
                            << "Untitled_1_1_1.png";
    QTest::newRow("pixmap 2") << "/Storyboard/Scene[2]/Panel[1]/Sketch/Layer[1]/pixmap"
                              << "Untitled_2_1_1.png";
    QTest::newRow("sketch note")
        << "/Storyboard/Scene[1]/Panel[2]/SketchNote/SketchNoteLayer/pixmap"
        << "Untitled_SN_1_2_1.png";
    QTest::newRow("sketch note order") << "@children /Storyboard/Scene[1]/Panel[2]/SketchNote"
                                       << "MainMatrix SketchNoteLayer";
    QTest::newRow("camera") << "@children " + p1 + "/Sketch/Camera"
                            << "StartPos StartScale StartAngle";
    QTest::newRow("transition") << "@children " + p1 + "/StartTransition"
                                << "Type Duration StartDuration EndDuration Color";
    QTest::newRow("arrow") << "@children " + p1 + "/Sketch/Arrow[1]"
                           << "ArrowText BorderSize Start Mid End Edge StartWidth EndWidth";
    QTest::newRow("track") << "concat(//AudioStrip/@name,' ',//AudioStrip/@visible,' ',"
                              "//AudioStrip/@volume,' ',//AudioStrip/@enabled)"
                           << "Voice 1 1 1";
    QTest::newRow("clip") << "@children //AudioStrip/SoundSequence"
                          << "startFrame fileName startOffset endOffset";
    QTest::newRow("clip file") << "//SoundSequence/fileName"
                               << "clip.wav";
    QTest::newRow("clip start") << "//SoundSequence/startFrame"
                                << "3";
    QTest::newRow("animation") << "concat(//AnimationStrip/@index,//AnimationStrip/@visible)"
                               << "00";
    // Counts the union of elements that must not appear for this storyboard. One of them anywhere
    // in the document makes the result differ from 0.
    QTest::newRow("nothing else")
        << "count(//Captions|//PanelCaptions|//Notes|//shrink|//Dialogue|//XSheetPage|"
           "//StartLabel|//EndLabel|//startCameraLinked|//hasLinearPath|//curveControlPoint)"
        << "0";
  }
  void documentFollowsTheFormat() {
    QFETCH(QString, expr);
    QFETCH(QString, expected);
    const QString document = file(QStringLiteral("out/Untitled.c2D"));
    QVERIFY(QDir().mkpath(file(QStringLiteral("out"))));
    CelActionWriter writer(m_sb, QFileInfo(document));
    QVERIFY(writer.write());
    int code = 0;
    // Checks that the document is well formed before it is queried, so that a broken file is
    // reported as such and not as a wrong value.
    run(QStringLiteral("xmllint"), {"--noout", document}, &code);
    QCOMPARE(code, 0);
    // The prefix "@children " is ten characters long, so mid(10) leaves just the path of the
    // element.
    const QString got =
        expr.startsWith("@children ") ? children(document, expr.mid(10)) : xpath(document, expr);
    QCOMPARE(got, expected);
  }

  // Pictures hold the layers' pixels (read by PIL), the sound is a byte copy, progress counts
  // scenes then tracks, and the storyboard is left exactly as it was: its next save writes into
  // its own folder, and the export's files stay.
  void filesAndAnUnchangedStoryBoard() {
    const QString saved = file(QStringLiteral("Story.plv"));
    // Saving first gives the layers their saved paths. The pixel painted next and the Modified
    // status then form an unsaved change, which the export must write into its picture without
    // marking it as saved.
    QVERIFY(m_ctl->saveFile(saved));
    paint(m_drawn, QRect(11, 21, 1, 1), Qt::green);
    m_drawn->setStatus(Layer::Modified);
    handle()->setModified(true);
    const QList<Layer *> layers = Layer::liveLayers();
    const QList<LayerState> before = statesOf(layers);
    const int undo = m_stack->count();

    const QString document = file(QStringLiteral("shot.take"));
    Reporter report;
    CelActionWriter writer(m_sb, QFileInfo(document));
    writer.setReporter(&report);
    QVERIFY(writer.write());
    QVERIFY(report.warnings.isEmpty());
    // Two scenes and one track make 3 steps. The values 0, 1 and 2 stay below the maximum.
    QCOMPARE(report.maximum, 3);
    QCOMPARE(report.values, QList<int>({0, 1, 2}));
    const QString folder = file(QStringLiteral("shot"));
    QVERIFY(QFileInfo(document).isFile());
    // Exactly five pictures and the sound, with nothing extra such as a temporary file. The
    // companion folder and the pictures take the base name "shot", whatever the document's
    // extension is.
    QCOMPARE(folderSums(folder).keys(),
             QStringList({"clip.wav", "shot_1_1_1.png", "shot_1_1_2.png", "shot_1_2_1.png",
                          "shot_2_1_1.png", "shot_SN_1_2_1.png"}));
    int code = -1;
    run(QStringLiteral("cmp"), {m_clip, folder + "/clip.wav"}, &code);
    QCOMPARE(code, 0);

    // Each picture as PIL decodes it: size, then straight RGBA bytes.
    const auto pil = [&](const QString &png) {
      // Debian's interpreter, which has python3-pil, whatever else is first on the path.
      const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                 ? QStringLiteral("/usr/bin/python3")
                                 : QStringLiteral("python3");
      return run(python, {"-c",
                          "import sys; from PIL import Image; im = Image.open(sys.argv[1])."
                          "convert('RGBA'); print(im.size[0], im.size[1], im.tobytes().hex())",
                          png});
    };
    // Gives a layer's pixels in the form the PIL script prints: width, height, then the bytes in
    // hex. RGBA8888 has straight alpha like PIL's RGBA, which matters for the half-transparent
    // blue. Rows are copied as width times 4 bytes each, so padding at the end of a row could not
    // get in.
    const auto ours = [](Layer *l) {
      const QImage image = l->getImageCopy().convertToFormat(QImage::Format_RGBA8888);
      QByteArray bytes;
      for (int y = 0; y < image.height(); ++y)
        bytes +=
            QByteArray(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4);
      return QStringLiteral("%1 %2 %3")
          .arg(image.width())
          .arg(image.height())
          .arg(QString::fromLatin1(bytes.toHex()));
    };
    Sketch *k = m_sb->getScene(0)->getPanel(0)->getSketch();
    QCOMPARE(pil(folder + "/shot_1_1_1.png"), ours(k->getLayer(0)));
    QCOMPARE(pil(folder + "/shot_1_1_2.png"), ours(m_drawn));
    QCOMPARE(pil(folder + "/shot_SN_1_2_1.png"),
             ours(m_sb->getScene(0)->getPanel(1)->getSketchNote()->getLayer(0)));

    QCOMPARE(statesOf(layers), before);
    QVERIFY(handle()->isModified());
    QCOMPARE(m_stack->count(), undo);

    // The sums are taken before the second save and compared after it. If the export had left its
    // own paths in the layers, this save would write into the "shot" folder and change them.
    const auto exported = folderSums(folder);
    QVERIFY(m_ctl->saveFile(saved));
    QCOMPARE(folderSums(folder), exported);
    QCOMPARE(m_drawn->getSavedImagePath(), file(QStringLiteral("Story/Story_1_1_2.png")));
    QImage back(file(QStringLiteral("Story/Story_1_1_2.png")));
    QVERIFY(!back.isNull());
  }

  // A clip whose sound file is missing is left out of the document and its folder, and named
  // once the export is written.
  void missingSoundIsLeftOutAndNamed() {
    // The clip is put into the track directly because its file does not exist and could not be
    // loaded. It joins the one from build, so the track holds two clips and the document must keep
    // one.
    auto *missing = new SoundSequence(0, 0);
    missing->startFrame = 0;
    missing->fileName = file(QStringLiteral("Story/gone.wav"));
    m_sb->getAudioTrack(0)->putSoundSequence(missing);
    QCOMPARE(m_sb->getAudioTrack(0)->getSoundSequenceCount(), 2);
    const QString document = file(QStringLiteral("shot.take"));
    Reporter report;
    CelActionWriter writer(m_sb, QFileInfo(document));
    writer.setReporter(&report);
    QVERIFY(writer.write());
    // A missing sound is no failure: write succeeds, no warning is given, and the closing message
    // names the file without its folder.
    QCOMPARE(report.warnings, QStringList());
    QCOMPARE(report.closings.size(), 1);
    QVERIFY2(report.closings[0].endsWith(
                 "\nThese sound files are missing, so their clips were left out:\ngone.wav"),
             qPrintable(report.closings[0]));
    QCOMPARE(xpath(document, QStringLiteral("count(//SoundSequence)")), QStringLiteral("1"));
    QCOMPARE(xpath(document, QStringLiteral("//SoundSequence/fileName")),
             QStringLiteral("clip.wav"));
    QVERIFY(!QFile::exists(file(QStringLiteral("shot/gone.wav"))));
  }

  // The document's own companion folder is refused before anything is written there.
  void ownFolderRefused() {
    const QString saved = file(QStringLiteral("Story.plv"));
    QVERIFY(m_ctl->saveFile(saved));
    const auto sums = folderSums(file(QStringLiteral("Story")));
    Reporter report;
    // Story.c2D has the same base name as Story.plv, so its companion folder would be the "Story"
    // folder that holds the saved pictures. refusal tells this without writing, and write must
    // refuse as well when called all the same.
    CelActionWriter writer(m_sb, QFileInfo(file(QStringLiteral("Story.c2D"))));
    writer.setReporter(&report);
    QVERIFY(!writer.refusal().isEmpty());
    QVERIFY(!writer.write());
    QCOMPARE(report.warnings.size(), 1);
    QVERIFY(report.warnings[0].startsWith(QLatin1String("Cannot write file")));
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("Story.c2D"))));
    QCOMPARE(folderSums(file(QStringLiteral("Story"))), sums);
  }

  // Pictures or sounds that cannot be written are all named in one warning, and no document
  // names a missing file.
  void failedFilesReportedOnceAndNoDocument_data() {
    // Either the extension of the files whose writing is made to fail, or "read-only" for a folder
    // that really cannot be written.
    QTest::addColumn<QString>("how");
    QTest::newRow("pictures") << "png";
    QTest::newRow("sound") << "wav";
    QTest::newRow("document") << "c2D";
    QTest::newRow("read-only folder") << "read-only";
  }
  void failedFilesReportedOnceAndNoDocument() {
    QFETCH(QString, how);
    QString base = file(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(base));
    if (how == "read-only") {
      if (geteuid() == 0) QSKIP("Running as root: a read-only folder does not stop the writes");
      QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    } else {
      // Fails the write step for one kind of file. The data goes to a name ending in .part, so
      // "png" matches a path such as Untitled_1_1_1.png.part and lets the sound through. The name
      // is captured by value because the hook stays installed until cleanup, after this function
      // has returned.
      FileOps::setStepHook([how](FileOps::Step step, const QString &path, QString *error) {
        if (step == FileOps::Step::Write && path.endsWith("." + how + ".part")) {
          *error = QStringLiteral("injected");
          return false;
        }
        return true;
      });
    }
    Reporter report;
    CelActionWriter writer(m_sb, QFileInfo(base + "/Untitled.c2D"));
    writer.setReporter(&report);
    QVERIFY(!writer.write());
    // Write permission comes back before the checks below, as each of them may leave the function
    // early and the temporary folder has to stay removable.
    QFile::setPermissions(base,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(report.warnings.size(), 1);
    // All five pictures fail one by one, and each has its own line in the single warning. The
    // other rows have one failure each: the one sound, the document, or the folder.
    const int expected = how == "png" ? 5 : 1;
    QCOMPARE(writer.failures().size(), expected);
    QCOMPARE(report.warnings[0].count(QLatin1String("Cannot write file")), expected);
    QVERIFY(!QFileInfo::exists(base + "/Untitled.c2D"));
    // No half-written file is left in place.
    for (const QString &name : folderSums(base + "/Untitled").keys())
      QVERIFY2(!name.endsWith(".part"), qPrintable(name));
  }

  // The dialog: incomplete choices keep it open silently, the storyboard's own folder is refused
  // with a message, an existing document is replaced only after the question.
  void dialogChecksAndAsks() {
    const QString saved = file(QStringLiteral("Story.plv"));
    QVERIFY(m_ctl->saveFile(saved));
    QFileSystemModel folders;
    folders.setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    folders.setRootPath(QDir::rootPath());
    ExportCelActionPopup popup(&folders);
    // Set before popup.init, which takes the folder to offer from it: the document path checked
    // below lies in this folder.
    TApp::instance()->setLastImageExportFolder(m_dir->path());
    popup.init();
    QLineEdit *name = popup.nameField();
    // The saved document's name is offered.
    QCOMPARE(name->text(), QStringLiteral("Story"));
    QCOMPARE(popup.documentPath(), file(QStringLiteral("Story.c2D")));
    QStringList texts;
    int answer = 2;
    // The handler refers to the local variables, so changing answer later changes the reply to the
    // next question. With 2 the existing file is kept, with 1 it is replaced.
    setMsgBoxHandler([&](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      texts << text;
      return answer;
    });
    QPushButton *exportButton = popup.exportButton();

    name->setText(QString());
    exportButton->click();
    QVERIFY(texts.isEmpty());
    // Rejected is also the result a QDialog has before it is closed, so this says that the click
    // did not accept the dialog.
    QCOMPARE(popup.result(), int(QDialog::Rejected));

    name->setText(QStringLiteral("Story"));
    // Here, the storyboard's own folder is refused.
    exportButton->click();
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts[0].startsWith(QLatin1String("Cannot write file Story.c2D")));
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("Story.c2D"))));

    name->setText(QStringLiteral("shot"));
    QFile existing(file(QStringLiteral("shot.c2D")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    // Four bytes serve as a mark. A size of 4 after the first click proves the file was left
    // alone, and a size above 100 after the second proves that a real document took its place.
    existing.write("keep");
    existing.close();
    texts.clear();
    exportButton->click();
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts[0].contains(QLatin1String("already exists")));
    QCOMPARE(QFileInfo(file(QStringLiteral("shot.c2D"))).size(), 4);
    answer = 1;
    exportButton->click();
    QCOMPARE(popup.result(), int(QDialog::Accepted));
    QVERIFY(QFileInfo(file(QStringLiteral("shot.c2D"))).size() > 100);
    QVERIFY(QFileInfo(file(QStringLiteral("shot/shot_1_1_1.png"))).isFile());
  }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
PLOTVANE_TEST_MAIN(TestCelActionWriter)
#include "test_celactionwriter.moc"
