/*
 * Exports small storyboards with ExportCmd::exportFlash and reads the SWF back to check its
 * header, frames, matrices, pictures and sound. A test builds its panels into m_sb, exports
 * against a recording report, and compares the parsed movie with numbers worked out by hand or
 * with what the camera and AnimaticRenderer give for the same frames. The document opener and the
 * write and step hooks outlive a single test, so init and cleanup set and clear them around each
 * one. Failure tests start from an old file with known bytes, which must still be there afterwards
 * with nothing beside it.
 */
#include "testmain.h"

#include "moviefixture.h"
#include "swfreader.h"

#include "document/fileops.h"
#include "export/exportcmd.h"
#include "export/flashexport.h"
#include "playback/soundmixer.h"
#include "model/camera.h"
#include "tflash.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// In twips, 20 to the pixel, this is 3200 x 2400, the size the header checks expect.
const QSize CameraSize(160, 120);
const int Fps = 24;

// A file that cannot be opened gives an empty array. That never equals the old file's text, so a
// lost file fails the comparison.
QByteArray bytesOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where the SWF's placement puts a canvas pixel on the stage, in pixels.
QPointF placed(const swf::Matrix &m, const QSize &canvas, const QPointF &p) {
  // SWF measures in twips, and the picture is centred on the origin before the matrix applies. On
  // a 200 x 150 canvas the point (100, 75) becomes (0, 0), so the matrix's translation alone
  // decides where the centre lands.
  const QPointF twips = (p - QPointF(canvas.width() / 2.0, canvas.height() / 2.0)) * 20;
  return m.map(twips) / 20;
}

int maxChannelDifference(const QImage &a, const QImage &b) {
  // Both sides go to one format first, so a difference in storage or alpha does not count as a
  // difference in colour.
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  // 256 is one more than two channels can differ by, so pictures of unequal size fail whatever
  // tolerance the caller uses.
  if (x.size() != y.size()) return 256;
  int worst = 0;
  for (int r = 0; r < x.height(); ++r)
    for (int c = 0; c < x.width(); ++c) {
      const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
      worst = std::max(
          {worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

// python3-yaswfp's view of the file: "FrameCount Width Height FrameRate(8.8) ShowFrames", or empty.
QString yaswfp(const QString &path) {
  // FrameSize holds xmin, xmax, ymin, ymax, hence the two subtractions. ShowFrame tags are counted
  // separately from the header's FrameCount, so a header that disagrees with the body shows up.
  const char *script = R"(
import sys
from yaswfp import swfparser
p = swfparser.parsefile(sys.argv[1])
h = p.header
r = h.FrameSize
shows = sum(1 for t in p.tags if t.name == 'ShowFrame')
print(h.FrameCount, r[1] - r[0], r[3] - r[2], h.FrameRate, shows)
)";
  return QString::fromUtf8(fixture::run("/usr/bin/python3", {"-c", script, path})).trimmed();
}

} // namespace

class TestFlashExport : public QObject {
  Q_OBJECT

  std::unique_ptr<QUndoStack> m_stack;
  // Points at the storyboard of the running test; stillPanels or the test itself replaces it.
  Larkmere::StoryBoard *m_sb = nullptr;
  QTemporaryDir m_dir;
  // Paths handed to the opener that init installs. Empty after an export means that no player was
  // asked for.
  QStringList m_opened;
  int m_folders = 0;

  // A folder of its own for each export, so leftovers show.
  QString freshPath(const QString &name) {
    // The counter goes up before use, so folders are named 1, 2, 3 and no two exports of this
    // object share one.
    const QString folder = m_dir.filePath(QString::number(++m_folders));
    QDir().mkpath(folder);
    return folder + "/" + name;
  }
  // Its text is the mark that failure tests compare byte for byte. The QFile closes on return, so
  // the bytes are written out before the export starts.
  QString oldFile(const QString &name) {
    const QString path = freshPath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("an older animatic");
    return path;
  }
  // Static panels of the durations over a canvas of the camera's size.
  void stillPanels(const QList<int> &durations, const QSize &canvas = CameraSize) {
    // The storyboard must be fresh before the canvas, camera and rate are set, as these go through
    // the application's current handle and not through m_sb.
    m_sb = fixture::freshStoryBoard(m_stack);
    StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
    h->setCanvasSize(canvas);
    h->setCameraSize(CameraSize);
    h->setFPS(Fps);
    Larkmere::Scene *scene = fixture::addScene(m_sb, durations);
    // Red is 20 times the panel's index, so a pixel tells which panel a frame came from: (0, 100,
    // 200) for the first, (20, 100, 200) for the second. Past index 12 the value would leave the
    // 0..255 range.
    for (int i = 0; i < scene->getPanelCount(); ++i)
      scene->getPanel(i)->getSketch()->getLayer(0)->getImage().fill(QColor(20 * i, 100, 200));
  }
  // The panel range is half open, so 0 to the panel count takes them all. A null mix means an
  // export without sound.
  ExportCmd::ExportResult exportAll(const QString &path, fixture::RecordingReport &report,
                                    SoundMix *mix = nullptr) {
    FlashExportSettings s;
    s.mix = mix;
    return ExportCmd::exportFlash(m_sb, path, 0, m_sb->getPanelCount(), s, report);
  }

private Q_SLOTS:
  // When this fails, Qt Test runs none of the test functions, so a missing ffprobe is reported
  // once.
  void initTestCase() { QVERIFY(!fixture::run("ffprobe", {"-version"}).isNull()); }
  void init() {
    m_opened.clear();
    // Returning true stands for a player that was found. The lambda holds this, so cleanup has to
    // take it out again.
    ExportCmd::setDocumentOpener([this](const QString &path) {
      m_opened << path;
      return true;
    });
  }
  // Runs after each data row, failed ones included. A hook left in place would make the next
  // test's export fail for no reason of its own.
  void cleanup() {
    ExportCmd::setDocumentOpener({});
    TFlash::setWriteHook({});
    FileOps::setStepHook({});
  }

  // Panels of 10 and 5 frames: 15 frames, the last one stops, each still panel one bitmap.
  void headerAndFrames() {
    stillPanels({10, 5});
    // Starting over an existing file shows that a good export replaces it.
    const QString path = oldFile("still.swf");
    fixture::RecordingReport report;
    QCOMPARE(int(exportAll(path, report)), int(ExportCmd::ExportResult::Done));
    QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.join("|")));
    QCOMPARE(report.label, QString("Generating Flash SWF Animatic..."));
    // Progress counts frames: 10 + 5.
    QCOMPARE(report.maximum, 15);
    QCOMPARE(m_opened, QStringList{path});
    // Hidden files are listed too, so a temporary left beside the movie fails here.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"still.swf"});
    const swf::Movie m = swf::read(path);
    QVERIFY(m.ok);
    QCOMPARE(m.xmax - m.xmin, 160 * 20);
    QCOMPARE(m.ymax - m.ymin, 120 * 20);
    // The rate is 8.8 fixed point: 24 * 256 = 6144.
    QCOMPARE(m.rate, 24 * 256);
    QCOMPARE(m.frameCount, 15);
    QCOMPARE(m.frames.size(), 15);
    QCOMPARE(m.background, qRgb(255, 255, 255));
    // A player loops a movie unless told to stop, so the stop belongs on frame 14, the last, and
    // nowhere earlier.
    for (int i = 0; i < 15; ++i)
      QCOMPARE(m.frames[i].stop, i == 14);
    // Fifteen frames share two bitmaps. More would mean that a still panel's picture is stored
    // again for later frames.
    QCOMPARE(m.bitmaps.size(), 2);
    QVERIFY(!m.soundHead);
    QCOMPARE(m.shownPicture(0).pixel(5, 5), qRgb(0, 100, 200));
    // Frame 12 lies in the second panel, which covers frames 10 to 14.
    QCOMPARE(m.shownPicture(12).pixel(5, 5), qRgb(20, 100, 200));
    // The real-player check (scripts/swf-player-check.sh) plays this file.
    const QString keep = qEnvironmentVariable("PLOTVANE_WRITE_SWF");
    // QFile::copy refuses to overwrite, so a file kept from an earlier run has to go first.
    if (!keep.isEmpty()) {
      QFile::remove(keep);
      QVERIFY(QFile::copy(path, keep));
    }

    // The skip comes after the reader's own checks, so those count even where yaswfp is not
    // installed.
    if (fixture::run("/usr/bin/python3", {"-c", "import yaswfp"}).isNull())
      QSKIP("python3-yaswfp is not installed");
    // Frames, 160 * 20, 120 * 20, 24 * 256, and again the frames, this time counted from the tags.
    QCOMPARE(yaswfp(path), QString("15 3200 2400 6144 15"));
  }

  void cameraMatrices_data() {
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("flashScale");
    QTest::addColumn<QPointF>("offset"); // of the canvas centre from the stage centre, pixels
    // The canvas is 200 x 150; a box of scale 0.8 is the camera's 160 x 120.
    QTest::newRow("centred") << QPointF(100, 75) << 0.8 << 0.0 << 1.0 << QPointF(0, 0);
    // At scale 1.6 the box covers 320 x 240 canvas pixels, twice the camera each way, so the
    // picture has to be drawn at half size to fit the stage.
    QTest::newRow("twice the size") << QPointF(100, 75) << 1.6 << 0.0 << 0.5 << QPointF(0, 0);
    QTest::newRow("rotated") << QPointF(100, 75) << 0.8 << 30.0 << 1.0 << QPointF(0, 0);
    // The camera looks 20 pixels right of and 15 above the canvas centre at (100, 75), so the
    // canvas moves the other way on the stage: 20 left and 15 down.
    QTest::newRow("off centre") << QPointF(120, 60) << 0.8 << 0.0 << 1.0 << QPointF(-20, 15);
  }
  void cameraMatrices() {
    QFETCH(QPointF, centre);
    QFETCH(double, scale);
    QFETCH(double, angle);
    QFETCH(double, flashScale);
    QFETCH(QPointF, offset);
    const QSize canvas(200, 150);
    stillPanels({3}, canvas);
    Sketch *sketch = m_sb->getPanel(0)->getSketch();
    Camera *c = sketch->getCamera();
    c->setStartPos(centre);
    c->setStartScale(scale);
    c->setStartAngle(angle);
    const QString path = freshPath("camera.swf");
    fixture::RecordingReport report;
    QCOMPARE(int(exportAll(path, report)), int(ExportCmd::ExportResult::Done));
    const swf::Movie m = swf::read(path);
    QVERIFY(m.ok);
    QCOMPARE(m.frames.size(), 3);
    // The bitmap holds the whole 200 x 150 canvas, not the camera's 160 x 120 cut; framing is left
    // to the matrix.
    QCOMPARE(m.shownPicture(0).size(), canvas);
    const swf::Matrix &mx = m.frames[0].matrix;
    const double rad = angle * M_PI / 180;
    // A turn with a scale puts scale * cos on the diagonal and scale * sin off it. For 30 degrees
    // at scale 1 that is about 0.866 and 0.5. Only the size of b is compared here; the corner
    // check below settles which way the picture turns.
    QVERIFY(qAbs(mx.a - flashScale * std::cos(rad)) < 1e-3);
    QVERIFY(qAbs(mx.d - flashScale * std::cos(rad)) < 1e-3);
    QVERIFY(qAbs(qAbs(mx.b) - flashScale * std::sin(rad)) < 1e-3);
    const QPointF mid = placed(mx, canvas, QPointF(100, 75));
    // The stage centre is (80, 60). The tolerance of 0.06 is just above one twip, 0.05 pixel, the
    // step a translation is rounded to.
    QVERIFY(qAbs(mid.x() - (80 + offset.x())) < 0.06 && qAbs(mid.y() - (60 + offset.y())) < 0.06);
    // Every corner lands where the movie export's camera puts it.
    const QTransform camera = sketch->getCameraMatrix(0, CameraSize);
    for (const QPointF p : {QPointF(0, 0), QPointF(200, 0), QPointF(0, 150), QPointF(200, 150)}) {
      const QPointF ours = placed(mx, canvas, p), theirs = camera.map(p);
      // A tenth of a pixel is two twips, which leaves room for rounding in the matrix.
      QVERIFY2(QLineF(ours, theirs).length() < 0.1, qPrintable(QString("(%1, %2) vs (%3, %4)")
                                                                   .arg(ours.x())
                                                                   .arg(ours.y())
                                                                   .arg(theirs.x())
                                                                   .arg(theirs.y())));
    }
  }

  // A moving camera goes into the matrices, frame by frame, not into the pictures.
  void movingCameraMatrices() {
    m_sb = fixture::freshStoryBoard(m_stack);
    fixture::animaticStoryBoard(m_sb, CameraSize, Fps);
    const QString path = freshPath("moving.swf");
    fixture::RecordingReport report;
    QCOMPARE(int(exportAll(path, report)), int(ExportCmd::ExportResult::Done));
    const swf::Movie m = swf::read(path);
    QVERIFY(m.ok);
    // The three panels last 10, 3 and 5 frames.
    QCOMPARE(m.frames.size(), 18);
    const Sketch *s = m_sb->getPanel(0)->getSketch();
    // The first ten frames belong to panel 0, so k is both the movie's frame and the frame within
    // the panel that getCameraMatrix takes.
    for (int k = 0; k < 10; ++k)
      for (const QPointF p : {QPointF(0, 0), QPointF(160, 120)}) {
        const QPointF ours = placed(m.frames[k].matrix, CameraSize, p);
        const QPointF theirs = s->getCameraMatrix(k, CameraSize).map(p);
        QVERIFY2(QLineF(ours, theirs).length() < 0.1, qPrintable(QString("frame %1").arg(k)));
      }
    // The loop would also pass with a camera that stands still, so this shows that it moves
    // between two neighbouring frames.
    QVERIFY(m.frames[3].matrix.tx != m.frames[4].matrix.tx);
  }

  // Animation and transitions: each frame shows the canvas picture the movie export composes
  // when its cameras frame the whole canvas.
  void bitmapsAreTheComposedCanvas() {
    m_sb = fixture::freshStoryBoard(m_stack);
    fixture::animaticStoryBoard(m_sb, CameraSize, Fps);
    Camera *c = m_sb->getPanel(0)->getSketch()->getCamera();
    // Without an end position the camera stays put, and at (80, 60) with scale 1 it frames the 160
    // x 120 canvas exactly. The renderer's frames can then be compared with the bitmaps pixel by
    // pixel.
    c->hasEnd = false;
    c->setStartPos(QPointF(80, 60));
    c->setStartScale(1.0);
    const QString path = freshPath("animatic.swf");
    fixture::RecordingReport report;
    QCOMPARE(int(exportAll(path, report)), int(ExportCmd::ExportResult::Done));
    const swf::Movie m = swf::read(path);
    QVERIFY(m.ok);
    QCOMPARE(m.frames.size(), 18);
    AnimaticRenderer r(m_sb, CameraSize, 0, false, AnimaticLabelSettings());
    QList<QImage> expected;
    for (int i = 0; i < 3; ++i)
      r.renderPanel(m_sb->getPanel(i), [&](const QImage &f, int) {
        // A deep copy, so the kept picture shares no pixels with the renderer's frame.
        expected << f.copy();
        return true;
      });
    QCOMPARE(expected.size(), 18);
    for (int i = 0; i < 18; ++i) {
      // Up to two levels per channel are allowed. A picture of the wrong size gives 256 and fails
      // too.
      const int diff = maxChannelDifference(m.shownPicture(i), expected[i]);
      QVERIFY2(diff <= 2, qPrintable(QString("frame %1 differs by %2").arg(i).arg(diff)));
    }
  }

  void sound_data() {
    QTest::addColumn<bool>("clips");
    QTest::newRow("with clips") << true;
    QTest::newRow("without clips") << false;
  }
  void sound() {
    QFETCH(bool, clips);
    // 48 frames at 24 a second make two seconds, the length the sound is measured against.
    stillPanels({24, 24});
    fixture::ToneMix mix(48, Fps);
    const QString path = freshPath("sound.swf");
    fixture::RecordingReport report;
    QCOMPARE(int(exportAll(path, report, clips ? &mix : nullptr)),
             int(ExportCmd::ExportResult::Done));
    QVERIFY(report.warnings.isEmpty());
    const swf::Movie m = swf::read(path);
    QVERIFY(m.ok);
    QCOMPARE(m.soundHead, clips);
    const QJsonObject audio = fixture::stream(fixture::probe(path), "audio");
    QCOMPARE(!audio.isEmpty(), clips);
    // Nothing more to check in a silent movie: it has neither a sound head nor an audio stream.
    if (!clips) return;
    // In SWF, rate code 1 means 11025 Hz; ffprobe has to find the same rate below.
    QCOMPARE(m.soundRateCode, 1);
    QCOMPARE(m.soundBits, 16);
    QCOMPARE(audio["sample_rate"].toString(), QString("11025"));
    QCOMPARE(audio["codec_name"].toString(), QString("pcm_s16le"));
    // The whole range is asked for in one piece, with its end left out.
    QCOMPARE(mix.asked, (QList<QPair<int, int>>{{0, 48}}));
    // Two seconds of the tone, a block in every frame.
    QVERIFY(qAbs(m.sound.size() / 2 - 2 * 11025) <= 2);
    // A frame lasts 11025 / 24 = 459.375 samples, so a block carries at least 459 samples of two
    // bytes each, 918 bytes. A frame with less would let the stream run dry.
    for (const swf::Frame &f : m.frames)
      QVERIFY(f.soundBytes >= 2 * 459);
    const QString wav = m_dir.filePath("swf-sound.wav");
    QVERIFY(
        !fixture::run("ffmpeg", {"-v", "error", "-y", "-i", path, "-map", "0:a", wav}).isNull());
    double seconds = 0, peak = 0;
    QVERIFY(fixture::soxStat(wav, seconds, peak));
    // Decoding with ffmpeg checks the blocks as an outside reader joins them, not only as our own
    // reader does.
    QVERIFY2(qAbs(seconds - 2.0) < 0.01, qPrintable(QString::number(seconds)));
    QVERIFY2(qAbs(peak - 0.5) < 0.02, qPrintable(QString::number(peak)));
  }

  // A clip whose sound file is missing is left out, and named when the export is done; the
  // animatic of no other clip has no sound.
  void missingSoundIsNamed() {
    stillPanels({24, 24});
    fixture::addTrackWithMissingClip(m_sb, "voice.wav", 30);
    // The storyboard's real mix, not the tone, since the missing clip has to be found on its
    // tracks.
    StoryBoardSoundMix mix;
    const QString path = freshPath("missing.swf");
    fixture::RecordingReport report;
    QCOMPARE(int(exportAll(path, report, &mix)), int(ExportCmd::ExportResult::Done));
    // A clip left out does not spoil the export: the result is Done, no warning is given, and the
    // closing message carries the note.
    QCOMPARE(report.warnings, QStringList());
    QCOMPARE(report.closings, QStringList("It was written to " + path + ".\n" +
                                          fixture::leftOutNote({"voice.wav"})));
    const swf::Movie m = swf::read(path);
    QVERIFY(m.ok);
    QVERIFY(!m.soundHead);
  }

  void cancelWritesTheFramesSoFar() {
    stillPanels({10, 5});
    const QString path = freshPath("cancelled.swf");
    fixture::RecordingReport report;
    // Stops after 12 of the 15 frames, inside the second panel.
    report.cancelAt = 12;
    QCOMPARE(int(exportAll(path, report)), int(ExportCmd::ExportResult::Cancelled));
    QVERIFY(report.warnings.isEmpty());
    QVERIFY(m_opened.isEmpty());
    const swf::Movie m = swf::read(path);
    QVERIFY(m.ok);
    // The header must give the frames really written, 12, and not the 15 that were planned.
    QCOMPARE(m.frameCount, 12);
    QCOMPARE(m.frames.size(), 12);
    // Field 4, counted from 0, is the number of ShowFrame tags.
    if (!fixture::run("/usr/bin/python3", {"-c", "import yaswfp"}).isNull())
      QCOMPARE(yaswfp(path).section(' ', 4, 4), QString("12"));
  }

  void refusedBeforeAnythingIsTouched_data() {
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no frame") << 0
                              << "It is not possible to generate the animatic.\nThe storyboard "
                                 "duration is 0 frames.";
    // The header keeps its frame count in 16 bits, so 65535 is the most it can give and 65536 is
    // the first length to refuse.
    QTest::newRow("more than SWF counts")
        << 65536
        << "It is not possible to generate the animatic.\nThe range lasts 65536 frames; a Flash "
           "file holds at most 65535.";
  }
  void refusedBeforeAnythingIsTouched() {
    QFETCH(int, frames);
    QFETCH(QString, warning);
    // A panel gets at least one frame. In the row without frames it is there but lies outside the
    // exported range.
    stillPanels({std::max(frames, 1)});
    const QString path = oldFile("refused.swf");
    fixture::RecordingReport report;
    // No frame: a range without panels.
    const int from = frames == 0 ? 1 : 0;
    // From 1 to 1 holds no panel; from 0 to 1 holds the single one of 65536 frames.
    QCOMPARE(int(ExportCmd::exportFlash(m_sb, path, from, 1, FlashExportSettings(), report)),
             int(ExportCmd::ExportResult::Failed));
    QCOMPARE(report.warnings, QStringList{warning});
    QCOMPARE(report.maximum, -1); // no progress shown
    QCOMPARE(bytesOf(path), QByteArray("an older animatic"));
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"refused.swf"});
  }

  // Without a player the user is told where the animatic went, by its clean full path.
  void noPlayerSaysWhereTheAnimaticIs() {
    stillPanels({3, 2});
    // Takes the place of init's opener. Returning false stands for a system without a player.
    ExportCmd::setDocumentOpener([](const QString &) { return false; });
    const QString path = freshPath("clip.swf");
    const QString joined = QFileInfo(path).path() + "//clip.swf"; // as the dialog joins them
    fixture::RecordingReport report;
    // A missing player is no failure of the export: the movie is written in full and the result is
    // Done.
    QCOMPARE(int(exportAll(joined, report)), int(ExportCmd::ExportResult::Done));
    QVERIFY(report.warnings.isEmpty());
    QCOMPARE(report.closings, QStringList{"It is not possible to display the generated animatic\n"
                                          "because a Flash player was not found.\nIt was written "
                                          "to " +
                                          path + "."});
    const swf::Movie m = swf::read(path);
    QVERIFY(m.ok);
    QCOMPARE(m.frameCount, 5);
  }

  void failuresKeepTheOldFile_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    // The how column picks the hook and the moment of the failure; the reason is the text the hook
    // gives, which has to reach the user.
    QTest::newRow("disk full while spooling") << "spool"
                                              << "No space left on device";
    QTest::newRow("disk full while writing") << "movie"
                                             << "No space left on device";
    QTest::newRow("old file held") << "rename"
                                   << "Device or resource busy";
  }
  void failuresKeepTheOldFile() {
    QFETCH(QString, how);
    QFETCH(QString, reason);
    stillPanels({4, 4});
    const QString path = oldFile("held.swf");
    if (how == "rename")
      FileOps::setStepHook([reason](FileOps::Step step, const QString &, QString *error) {
        // The other steps go through, so the new movie is complete when its move over the old file
        // is refused.
        if (step != FileOps::Step::Rename) return true;
        *error = reason;
        return false;
      });
    else
      TFlash::setWriteHook([how, reason](bool spool, qint64 offset) {
        // A text that is not empty makes the write fail. For "spool" the test matches writes with
        // spool true, for "movie" those with spool false. The offset must be above 0, so the first
        // write succeeds and some data is already out when the disk fills.
        return spool == (how == "spool") && offset > 0 ? reason : QString();
      });
    fixture::RecordingReport report;
    QCOMPARE(int(exportAll(path, report)), int(ExportCmd::ExportResult::Failed));
    QCOMPARE(report.warnings.size(), 1);
    QVERIFY2(report.warnings[0].startsWith("It is not possible to generate the animatic.\n"),
             qPrintable(report.warnings[0]));
    QVERIFY2(report.warnings[0].contains(QDir::toNativeSeparators(path)) &&
                 report.warnings[0].contains(reason),
             qPrintable(report.warnings[0]));
    // Progress has to be closed after a failure as well.
    QVERIFY(report.ended);
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(bytesOf(path), QByteArray("an older animatic"));
    // Whatever was written before the failure must be gone again, hidden files included.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"held.swf"});
  }
};

// The class is declared in a .cpp, so its moc output is included below; without it the class's
// meta-object would be missing at link time.
PLOTVANE_TEST_MAIN(TestFlashExport)
#include "test_flashexport.moc"
