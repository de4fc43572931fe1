/*
 * Exports ranges of scenes as movie clips plus a Final Cut XML file and checks both with outside
 * tools: ffprobe for the clips, xmllint and xmlstarlet for the XML. init() builds the same
 * storyboard anew before every test row, and the expected numbers all follow from its scene
 * lengths. A recording report stands in for the user interface, collecting warnings and closing
 * messages and cancelling at a chosen frame. The later tests cover sound that is missing, labels,
 * cancelling, a failing disk and ranges without frames, mostly by what is left in the folders
 * afterwards.
 */
#include "testmain.h"

#include "moviefixture.h"

#include "export/finalcutexport.h"
#include "export/finalcutwriter.h"
#include "playback/soundmixer.h"
#include "tlevelwriter.h"
#include "toutputproperties.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

const QSize CameraSize(64, 48);
const int Fps = 24;

// A file that cannot be opened reads as empty, so comparing it with the expected content fails as
// well.
QByteArray bytesOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// xmlstarlet's value of an XPath expression in the file.
QString xpath(const QString &file, const QString &expression) {
  return QString::fromUtf8(fixture::run("xmlstarlet", {"sel", "-t", "-v", expression, file}))
      .trimmed();
}

// The count of frames ffprobe has read, kept as the text it reports; callers compare it with a
// string.
QString frames(const QString &movie) {
  return fixture::stream(fixture::probe(movie), "video")["nb_read_frames"].toString();
}

void setString(TPropertyGroup *g, const char *name, const std::wstring &value) {
  // The cast is unchecked: the group must have a property of this name and it must be a string
  // property.
  static_cast<TStringProperty *>(g->getProperty(name))->setValue(value);
}

} // namespace

class TestFinalCutExport : public QObject {
  Q_OBJECT

  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  QTemporaryDir m_dir;
  // Numbers the parent folders, so rows that use the same folder name do not meet each other's
  // files: "boards" becomes 1/boards, then 2/boards.
  int m_folders = 0;

  QString freshFolder(const QString &name) {
    const QString folder = m_dir.filePath(QString::number(++m_folders) + "/" + name);
    QDir().mkpath(folder);
    return folder;
  }

  // Scenes of 10, 5, 48 (two panels), 30 frames, one without panels, and 6 frames: 99 in all.
  void scenes() {
    m_sb = fixture::freshStoryBoard(m_stack);
    StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
    h->setCanvasSize(CameraSize);
    h->setCameraSize(CameraSize);
    h->setFPS(Fps);
    // The scenes start at frames 0, 10, 15, 63, 93 and 93. Scene 4 has no panels and takes no
    // time, but it keeps its index, so the last scene is number 5.
    for (const QList<int> &d : QList<QList<int>>{{10}, {5}, {20, 28}, {30}, {}, {6}})
      fixture::addScene(m_sb, d);
    // Each of the six panels gets its own red, from 0 to 150, so their pictures differ.
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      m_sb->getPanel(i)->getSketch()->getLayer(0)->getImage().fill(QColor(30 * i, 120, 200));
  }

  FinalCutExportSettings settings(SoundMix *mix, bool audioStrips) {
    FinalCutExportSettings s;
    s.mix = mix;
    s.audioStrips = audioStrips;
    return s;
  }

private Q_SLOTS:
  void initTestCase() {
    // A null result counts as a tool that did not run. Asking here stops the tests at once instead
    // of letting every later check fail on empty output.
    QVERIFY(!fixture::run("ffprobe", {"-version"}).isNull());
    QVERIFY(!fixture::run("xmllint", {"--version"}).isNull());
    QVERIFY(!fixture::run("xmlstarlet", {"--version"}).isNull());
  }
  // Tests may change the storyboard, as the one adding a sound track does, so each row gets a new
  // one.
  void init() { scenes(); }
  // Runs after a failed test too, so a write hook that makes writing fail cannot reach the next
  // test.
  void cleanup() { TLevelWriter::setWriteHook({}); }

  void clipsAndXml_data() {
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("quickTime");
    QTest::addColumn<bool>("sound"); // audio clips under the storyboard
    // The file name up to its first dot; the bin folder, the clips and the names in the XML are
    // built from it.
    QTest::addColumn<QString>("base");
    // Scenes expected to give a clip, matched position by position with their lengths in
    // clipFrames.
    QTest::addColumn<QList<int>>("clipScenes");
    QTest::addColumn<QList<int>>("clipFrames");
    QTest::newRow("scenes 2-3 with sound") << "boards"
                                           << "board.xml" << 2 << 3 << true << true << "board"
                                           << QList<int>{2, 3} << QList<int>{48, 30};
    QTest::newRow("scenes 2-3 silent") << "boards"
                                       << "board.xml" << 2 << 3 << true << false << "board"
                                       << QList<int>{2, 3} << QList<int>{48, 30};
    QTest::newRow("base up to the first dot") << "boards"
                                              << "ep1.final.xml" << 0 << 1 << true << false << "ep1"
                                              << QList<int>{0, 1} << QList<int>{10, 5};
    QTest::newRow("folder with a space")
        << "my boards"
        << "board.xml" << 3 << 3 << true << true << "board" << QList<int>{3} << QList<int>{30};
    QTest::newRow("avi clips") << "boards"
                               << "board.xml" << 1 << 2 << false << true << "board"
                               << QList<int>{1, 2} << QList<int>{5, 48};
    // The range 3 to 5 gives two clips, of 30 and 6 frames. The last is still named after scene 5,
    // not after its place among the clips.
    QTest::newRow("scene without panels") << "boards"
                                          << "board.xml" << 3 << 5 << true << false << "board"
                                          << QList<int>{3, 5} << QList<int>{30, 6};
  }
  void clipsAndXml() {
    QFETCH(QString, folderName);
    QFETCH(QString, fileName);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, quickTime);
    QFETCH(bool, sound);
    QFETCH(QString, base);
    QFETCH(QList<int>, clipScenes);
    QFETCH(QList<int>, clipFrames);
    const QString folder = freshFolder(folderName);
    const QString path = folder + "/" + fileName;
    fixture::ToneMix mix(m_sb->getTotalFrameCount(), Fps);
    fixture::RecordingReport report;
    const auto result = ExportCmd::exportFinalCut(m_sb, path, first, last, 1, quickTime,
                                                  settings(sound ? &mix : nullptr, sound), report);
    QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.join("|")));
    QCOMPARE(int(result), int(ExportCmd::ExportResult::Done));
    QVERIFY(report.label.startsWith(QString("Generating clips... [ ")));
    // Progress runs over the frames of the exported scenes only: 48 + 30 = 78 for scenes 2 to 3,
    // not the storyboard's 99.
    int total = 0;
    for (int f : clipFrames)
      total += f;
    QCOMPARE(report.maximum, total);

    // The clips, and nothing else, in the bin.
    const QString ext = quickTime ? "mov" : "avi";
    const QString bin = folder + "/" + base + "_bin";
    QStringList names;
    for (int i : clipScenes)
      names << QString("%1_scene_%2.%3").arg(base).arg(i).arg(ext);
    // Hidden files are listed too, so a temporary file left in the bin would fail the comparison.
    // The names were built in scene order, which is also the sorted order.
    QCOMPARE(QDir(bin).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
    for (int c = 0; c < names.size(); ++c) {
      const QJsonObject probed = fixture::probe(bin + "/" + names[c]);
      QCOMPARE(fixture::stream(probed, "video")["nb_read_frames"].toString(),
               QString::number(clipFrames[c]));
      QCOMPARE(!fixture::stream(probed, "audio").isEmpty(), sound);
    }

    // The XML, by other tools.
    QByteArray err;
    const QString dtd = QStringLiteral(PLOTVANE_TEST_DATA) + "/xmeml4.dtd";
    QVERIFY2(!fixture::run("xmllint", {"--noout", "--dtdvalid", dtd, path}, &err).isNull(),
             err.constData());
    QCOMPARE(xpath(path, "/xmeml/@version"), QString("4"));
    QCOMPARE(xpath(path, "/xmeml/project/name"), base);
    QCOMPARE(xpath(path, "//bin/name"), base + "_BIN");
    QCOMPARE(xpath(path, "count(//bin/children/clip)"), QString::number(clipScenes.size()));
    QCOMPARE(xpath(path, "//sequence/name"), base + "_SEQUENCE");
    // The sequence keeps the length of the whole storyboard, 99 frames, even when only some scenes
    // are exported.
    QCOMPARE(xpath(path, "//sequence/duration"), QString("99"));
    QCOMPARE(xpath(path, "//sequence/rate/timebase"), QString("24"));
    QCOMPARE(xpath(path, "count(//sequence/media/audio)"), QString(sound ? "1" : "0"));
    QCOMPARE(xpath(path, "count(//sequence/media/video/track/clipitem)"),
             QString::number(clipScenes.size()));
    // Clips lie end to end from 0, wherever their scenes are in the storyboard. For scenes 2 to 3
    // the items run 0 to 48 and 48 to 78, each end being the next start.
    int start = 0;
    for (int c = 0; c < clipScenes.size(); ++c) {
      const QString id = QString("%1_scene_%2").arg(base).arg(clipScenes[c]);
      // XPath counts positions from 1, hence c + 1.
      const QString clip = QString("//bin/children/clip[%1]").arg(c + 1);
      QCOMPARE(xpath(path, clip + "/@id"), id);
      QCOMPARE(xpath(path, clip + "/duration"), QString::number(clipFrames[c]));
      QCOMPARE(xpath(path, clip + "/file/@id"),
               QString("%1_file_id_%2").arg(base).arg(clipScenes[c]));
      // The file named is the clip written, relative to the root, the space encoded.
      const QString url = xpath(path, clip + "/file/pathurl");
      QVERIFY2(!url.startsWith('/') && !url.contains(' '), qPrintable(url));
      // The URL has no leading slash, so one is added before the decoded path is compared with the
      // absolute path of the clip.
      QCOMPARE("/" + QUrl::fromPercentEncoding(url.toUtf8()), bin + "/" + names[c]);
      if (folderName.contains(' ')) QVERIFY2(url.contains("my%20boards/"), qPrintable(url));
      const QString item = QString("//video/track/clipitem[%1]").arg(c + 1);
      QCOMPARE(xpath(path, item + "/@id"), id);
      QCOMPARE(xpath(path, item + "/in"), QString("0"));
      QCOMPARE(xpath(path, item + "/out"), QString::number(clipFrames[c]));
      QCOMPARE(xpath(path, item + "/start"), QString::number(start));
      QCOMPARE(xpath(path, item + "/end"), QString::number(start + clipFrames[c]));
      start += clipFrames[c];
      // The audio item carries the same id as the video item of its clip.
      if (sound) QCOMPARE(xpath(path, QString("//audio/track/clipitem[%1]/@id").arg(c + 1)), id);
    }
  }

  // The clips carry the labels the preferences ask for, never the time code.
  // A clip whose sound file is missing (frames 20..43, in scene 2) is left out of the clips'
  // sound, and named when the export is done if it lies in the scenes exported.
  void missingSoundIsNamed_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("named");
    // Scene 2 covers frames 15 to 62 and so holds the missing clip. Scenes 0 and 1 end at frame
    // 14, before it begins.
    QTest::newRow("its scene") << 2 << 3 << QStringList{"voice.wav"};
    QTest::newRow("other scenes") << 0 << 1 << QStringList();
  }
  void missingSoundIsNamed() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, named);
    fixture::addTrackWithMissingClip(m_sb, "voice.wav", 20);
    StoryBoardSoundMix mix;
    fixture::RecordingReport report;
    const QString path = freshFolder("missing") + "/board.xml";
    QCOMPARE(int(ExportCmd::exportFinalCut(m_sb, path, first, last, 2, true, settings(&mix, true),
                                           report)),
             int(ExportCmd::ExportResult::Done));
    // Missing sound does not fail the export and raises no warning; it is told only in the closing
    // message.
    QCOMPARE(report.warnings, QStringList());
    QCOMPARE(report.closings.size(), 1);
    QVERIFY2(named.isEmpty() ? !report.closings[0].contains("left out")
                             : report.closings[0].endsWith("\n" + fixture::leftOutNote(named)),
             qPrintable(report.closings[0]));
  }

  void clipFramesCarryNoTimeCode() {
    TOutputProperties props;
    TPropertyGroup *g = props.getFileFormatProperties("mov");
    // PNG is lossless, so the decoded frames can be compared with rendered ones exactly.
    setString(g, TMovieFormat::Codec, TMovieFormat::Png);
    FinalCutExportSettings s = settings(nullptr, false);
    s.properties = g;
    s.labels.timeCode = s.labels.sceneNumber = true;
    s.labels.sceneNumberText = [](Larkmere::Panel *) { return QString("SC 7"); };
    const QString path = freshFolder("labels") + "/labels.xml";
    fixture::RecordingReport report;
    QCOMPARE(int(ExportCmd::exportFinalCut(m_sb, path, 1, 1, 1, true, s, report)),
             int(ExportCmd::ExportResult::Done));
    const QList<QImage> theirs = fixture::decodeFrames(
        QFileInfo(path).path() + "/labels_bin/labels_scene_1.mov", CameraSize);
    QCOMPARE(theirs.size(), 5);
    // Two references are rendered for the same panel: one with the scene number alone, one with
    // the time code as well.
    AnimaticLabelSettings withoutTime = s.labels;
    withoutTime.timeCode = false;
    const int start = m_sb->getSceneStartFrame(m_sb->getScene(1));
    AnimaticRenderer r(m_sb, CameraSize, start, false, withoutTime);
    AnimaticRenderer timed(m_sb, CameraSize, start, false, s.labels);
    QImage ours, oursTimed;
    // copy() makes a deep copy, so the picture kept here does not depend on the renderer's own
    // image after the call.
    r.renderPanel(m_sb->getScene(1)->getPanel(0), [&](const QImage &f, int) {
      ours = f.copy();
      return false;
    });
    timed.renderPanel(m_sb->getScene(1)->getPanel(0), [&](const QImage &f, int) {
      oursTimed = f.copy();
      return false;
    });
    QCOMPARE(fixture::psnr(ours, theirs[0]), 99.0);
    // The counter-check: the time code does change the picture, so the match above could not have
    // come about with it drawn.
    QVERIFY(fixture::psnr(oursTimed, theirs[0]) < 99);
  }

  void cancelInTheSecondClipWritesNoXml() {
    fixture::ToneMix mix(m_sb->getTotalFrameCount(), Fps);
    const QString folder = freshFolder("cancel");
    const QString path = folder + "/board.xml";
    fixture::RecordingReport report;
    // 48 frames finish the clip of scene 2, and 5 more fall into the clip of scene 3.
    report.cancelAt = 48 + 5;
    QCOMPARE(
        int(ExportCmd::exportFinalCut(m_sb, path, 2, 3, 1, true, settings(&mix, true), report)),
        int(ExportCmd::ExportResult::Cancelled));
    QVERIFY(report.warnings.isEmpty());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(frames(folder + "/board_bin/board_scene_2.mov"), QString("48"));
    const QJsonObject second = fixture::probe(folder + "/board_bin/board_scene_3.mov");
    // The clip that was cancelled stays as a playable movie of the 5 frames reached, without a
    // sound stream, although a mix was given.
    QCOMPARE(fixture::stream(second, "video")["nb_read_frames"].toString(), QString("5"));
    QVERIFY(fixture::stream(second, "audio").isEmpty());
    QCOMPARE(QDir(folder + "/board_bin").entryList(QDir::Files | QDir::Hidden).size(), 2);
  }

  // A clip that cannot be finished leaves the old one and the old XML, and names the file.
  void unfinishedClipKeepsTheOldFiles() {
    const QString folder = freshFolder("full");
    const QString path = folder + "/board.xml";
    QDir().mkpath(folder + "/board_bin");
    // Older files stand in for the XML and the second clip only; the clip of scene 2 is written
    // new.
    for (const QString &name : {QString("board.xml"), QString("board_bin/board_scene_3.mov")}) {
      QFile f(folder + "/" + name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("older");
    }
    // A text returned by the hook makes the write fail with that reason. Failing only past offset
    // 0 lets the file begin first, so the error comes with the clip partly written.
    TLevelWriter::setWriteHook([](const QString &file, qint64 offset) {
      return file.contains("board_scene_3") && offset > 0 ? QString("No space left on device")
                                                          : QString();
    });
    fixture::RecordingReport report;
    QCOMPARE(
        int(ExportCmd::exportFinalCut(m_sb, path, 2, 3, 1, true, settings(nullptr, false), report)),
        int(ExportCmd::ExportResult::Failed));
    QCOMPARE(report.warnings.size(), 1);
    QVERIFY2(report.warnings[0].startsWith("It is not possible to generate "),
             qPrintable(report.warnings[0]));
    // The warning has to name the clip's final path, in the platform's own notation, along with
    // the reason the hook gave.
    QVERIFY2(report.warnings[0].contains(
                 QDir::toNativeSeparators(folder + "/board_bin/board_scene_3.mov")) &&
                 report.warnings[0].contains("No space left on device"),
             qPrintable(report.warnings[0]));
    QCOMPARE(bytesOf(path), QByteArray("older"));
    QCOMPARE(bytesOf(folder + "/board_bin/board_scene_3.mov"), QByteArray("older"));
    // The clip finished before the failure is kept, although the export as a whole has failed.
    QCOMPARE(frames(folder + "/board_bin/board_scene_2.mov"), QString("48"));
    // Just the new clip and the old one: nothing of the broken write remains, not even a hidden
    // file.
    QCOMPARE(QDir(folder + "/board_bin").entryList(QDir::Files | QDir::Hidden).size(), 2);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"board.xml"});
  }

  void emptyRangeWritesNothing_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // Both rows come to 0 frames, one because the range is reversed, the other because scene 4 has
    // no panels, and they must end in the same message.
    QTest::newRow("last before first") << 3 << 2;
    QTest::newRow("only a scene without panels") << 4 << 4;
  }
  void emptyRangeWritesNothing() {
    QFETCH(int, first);
    QFETCH(int, last);
    const QString folder = freshFolder("empty");
    fixture::RecordingReport report;
    QCOMPARE(int(ExportCmd::exportFinalCut(m_sb, folder + "/board.xml", first, last, 1, true,
                                           settings(nullptr, false), report)),
             int(ExportCmd::ExportResult::Failed));
    QCOMPARE(report.warnings, QStringList{"It is not possible to generate movie "
                                          "clips.\nThe storyboard duration is 0 frames."});
    // Not even the bin folder may be made, so the range has to be found empty before anything is
    // created.
    QVERIFY(QDir(folder).isEmpty());
  }
};

PLOTVANE_TEST_MAIN(TestFinalCutExport)
#include "test_finalcutexport.moc"
