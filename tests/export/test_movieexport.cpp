/*
 * Exports a storyboard to QuickTime and AVI with ExportCmd::exportMovie and checks the files with
 * outside tools: streams are probed, frames decoded, and sound measured for length and peak. init
 * builds the same 18 frames in m_sb before each test, and rendered draws them again with the
 * export's own settings, which gives the pictures to compare against. The document opener and the
 * level writer's hook last beyond one test, so cleanup clears them. Failure tests place an old
 * movie first and expect its bytes untouched, with no other file left in its folder.
 */
#include "testmain.h"

#include "moviefixture.h"

#include "export/exportcmd.h"
#include "export/movieexport.h"
#include "playback/soundmixer.h"
#include "tlevelwriter.h"
#include "toutputproperties.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// A shrink of 3 turns this into 53 x 40, which gives the codecs an odd width to deal with.
const QSize CameraSize(160, 120);
const int Fps = 24;

QByteArray bytesOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The cast is not checked, so name must be in the group and really be a string property.
void setString(TPropertyGroup *g, const char *name, const std::wstring &value) {
  static_cast<TStringProperty *>(g->getProperty(name))->setValue(value);
}

} // namespace

class TestMovieExport : public QObject {
  Q_OBJECT

  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  QTemporaryDir m_dir;
  QStringList m_opened;

  // Both pointers may be null, for tests that choose no codec or want no sound. They are only
  // passed on, so the objects must live until the export is done.
  MovieExportSettings settings(TPropertyGroup *props, SoundMix *mix) {
    MovieExportSettings s;
    // The camera's thin red frame lines would only measure chroma subsampling.
    s.includeObjects = false;
    // All three labels are drawn, so the compared pictures include small text, the hardest part
    // for a lossy codec.
    s.labels.timeCode = s.labels.sceneNumber = s.labels.sceneTimeCode = true;
    // The handle is looked up when a label is drawn, so the text comes from the storyboard current
    // at that time.
    s.labels.sceneNumberText = [](Larkmere::Panel *p) {
      return TApp::instance()->getStoryBoardHandle()->getSceneNumber(p);
    };
    s.properties = props;
    s.mix = mix;
    return s;
  }

  // What our renderer makes of the panels, frame by frame.
  QList<QImage> rendered(const QSize &size, const MovieExportSettings &s) {
    // Must be given the settings of the export it is compared with; other labels or objects would
    // count as codec errors.
    AnimaticRenderer r(m_sb, size, 0, s.includeObjects, s.labels);
    QList<QImage> frames;
    // Expects the three panels that init makes.
    for (int i = 0; i < 3; ++i)
      r.renderPanel(m_sb->getPanel(i), [&](const QImage &f, int) {
        frames << f.copy();
        return true;
      });
    return frames;
  }

  // An old movie in a folder of its own.
  QString oldMovie(const QString &name) {
    // The folder is named after the file's hash, so names get folders of their own. Rows that use
    // the same name share one, and the old text is written afresh each time.
    const QString folder = m_dir.filePath(QString::number(qHash(name)));
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("an older movie");
    return path;
  }

private Q_SLOTS:
  // Without these tools no movie could be judged, so the whole run stops here.
  void initTestCase() {
    QVERIFY(!fixture::run("ffprobe", {"-version"}).isNull());
    QVERIFY(!fixture::run("sox", {"--version"}).isNull());
  }
  void init() {
    // Built anew for each row, so sound tracks that a test adds do not reach the next one.
    m_sb = fixture::freshStoryBoard(m_stack);
    fixture::animaticStoryBoard(m_sb, CameraSize, Fps);
    m_opened.clear();
    ExportCmd::setDocumentOpener([this](const QString &path) {
      m_opened << path;
      return true;
    });
  }
  // Runs after a failed row as well, so a disk made full by the hook is free again for the next.
  void cleanup() {
    ExportCmd::setDocumentOpener({});
    TLevelWriter::setWriteHook({});
  }

  void movies_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("sound");
    QTest::addColumn<int>("shrink");
    QTest::addColumn<QString>("codecName");
    QTest::addColumn<QString>("pixFmt");
    QTest::addColumn<bool>("withSound");
    QTest::addColumn<double>("minPsnr"); // 99: equal
    // Keeps the table below readable as plain literals; the loop turns them into the QStrings that
    // QFETCH asks for.
    struct Row {
      const char *name, *ext, *codec, *sound;
      int shrink;
      const char *codecName, *pixFmt;
      bool withSound;
      double minPsnr;
    };
    // The lossy codecs keep the small frames, label text included, above 30 dB.
    const Row rows[] = {
        {"mov H.264 AAC", "mov", "H.264", "AAC", 1, "h264", "yuv420p", true, 30},
        {"mov H.264 odd size", "mov", "H.264", "AAC", 3, "h264", "yuv444p", false, 30},
        {"mov Animation PCM", "mov", "Animation", "PCM 16-bit", 1, "qtrle", "rgb24", true, 99},
        {"mov PNG", "mov", "PNG", "AAC", 2, "png", "rgb24", false, 99},
        {"mov Motion JPEG", "mov", "Motion JPEG", "AAC", 1, "mjpeg", "yuvj420p", true, 30},
        {"avi Motion JPEG PCM", "avi", "Motion JPEG", "PCM 16-bit", 1, "mjpeg", "yuvj420p", true,
         30},
        {"avi odd size", "avi", "Motion JPEG", "PCM 16-bit", 3, "mjpeg", "yuvj444p", false, 30},
    };
    // Shrink 3 gives a width of 53. Chroma at half size, as in 4:2:0, needs even sides, so these
    // rows expect a 4:4:4 format instead.
    for (const Row &r : rows)
      QTest::newRow(r.name) << QString(r.ext) << QString(r.codec) << QString(r.sound) << r.shrink
                            << QString(r.codecName) << QString(r.pixFmt) << r.withSound
                            << r.minPsnr;
  }
  void movies() {
    QFETCH(QString, ext);
    QFETCH(QString, codec);
    QFETCH(QString, sound);
    QFETCH(int, shrink);
    QFETCH(QString, codecName);
    QFETCH(QString, pixFmt);
    QFETCH(bool, withSound);
    QFETCH(double, minPsnr);
    // Owns the group that g points into, so it has to stay alive through the export.
    TOutputProperties props;
    TPropertyGroup *g = props.getFileFormatProperties(ext.toStdString());
    setString(g, TMovieFormat::Codec, codec.toStdWString());
    setString(g, TMovieFormat::SoundCodec, sound.toStdWString());
    // 18 frames at 24 a second are 0.75 seconds of tone.
    fixture::ToneMix mix(18, Fps);
    const MovieExportSettings s = settings(g, withSound ? &mix : nullptr);
    const QString path = oldMovie("animatic." + ext);
    fixture::RecordingReport report;
    const auto result = ExportCmd::exportMovie(m_sb, path, 0, 3, shrink, ext == "mov", s, report);
    // Checked before the result, so that a failed export prints its reason and not just a number.
    QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.join("|")));
    QCOMPARE(int(result), int(ExportCmd::ExportResult::Done));
    QCOMPARE(report.maximum, 18);
    // Progress has to reach its maximum, not stop a step short.
    QCOMPARE(report.last, 18);
    QCOMPARE(m_opened, QStringList{path});
    // The old movie had this name, so one file in the folder means that it was replaced and no
    // temporary stayed behind.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(path).fileName()});

    // Whole-number division, as in 160 / 3 = 53.
    const QSize size(CameraSize.width() / shrink, CameraSize.height() / shrink);
    const QJsonObject probed = fixture::probe(path);
    QVERIFY(probed["format"]["format_name"].toString().contains(ext == "mov" ? "mov" : "avi"));
    const QJsonObject video = fixture::stream(probed, "video");
    QCOMPARE(video["codec_name"].toString(), codecName);
    QCOMPARE(video["pix_fmt"].toString(), pixFmt);
    // The frames are counted by reading the stream, so a wrong count in the container would not
    // hide lost frames.
    QCOMPARE(video["nb_read_frames"].toString(), QString("18"));
    QCOMPARE(QSize(video["width"].toInt(), video["height"].toInt()), size);
    QCOMPARE(video["r_frame_rate"].toString(), QString("24/1"));
    // 18 / 24 = 0.75. The tolerance is a little more than one frame, about 0.042 seconds.
    QVERIFY(qAbs(probed["format"]["duration"].toString().toDouble() - 0.75) < 0.06);

    const QJsonObject audio = fixture::stream(probed, "audio");
    // Without a mix there is no audio stream at all, not a silent one.
    QCOMPARE(!audio.isEmpty(), withSound);
    if (withSound) {
      QCOMPARE(audio["codec_name"].toString(),
               sound == "AAC" ? QString("aac") : QString("pcm_s16le"));
      const QString wav = m_dir.filePath("sound.wav");
      QVERIFY(
          !fixture::run("ffmpeg", {"-v", "error", "-y", "-i", path, "-map", "0:a", wav}).isNull());
      double seconds = 0, peak = 0;
      QVERIFY(fixture::soxStat(wav, seconds, peak));
      // Wide enough for the padding that AAC adds, but close to one frame.
      QVERIFY2(qAbs(seconds - mix.seconds()) < 0.05, qPrintable(QString::number(seconds)));
      // AAC overshoots a little where the tone starts; PCM keeps every sample.
      QVERIFY2(qAbs(peak - 0.5) < (sound == "AAC" ? 0.1 : 0.001),
               qPrintable(QString::number(peak)));
    }

    const QList<QImage> ours = rendered(size, s);
    const QList<QImage> theirs = fixture::decodeFrames(path, size);
    QCOMPARE(theirs.size(), 18);
    for (int i = 0; i < 18; ++i) {
      // The lossless rows ask for 99, equal pictures; the others need 30 dB in each frame, so one
      // bad frame cannot hide in an average.
      const double db = fixture::psnr(ours[i], theirs[i]);
      QVERIFY2(db >= minPsnr, qPrintable(QString("frame %1: %2 dB").arg(i).arg(db)));
    }
  }

  // The frames differ: the camera moves, the layer moves, the transitions blend.
  void framesFollowTheAnimation() {
    // Nothing is exported here, so no codec and no sound are needed.
    const MovieExportSettings s = settings(nullptr, nullptr);
    const QList<QImage> f = rendered(CameraSize, s);
    QCOMPARE(f.size(), 18);
    // Frames 3 and 4 lie in panel 0, 10 and 11 in panel 1, 15 and 17 in panel 2. If the renderer
    // drew still frames, comparing its output with the movie's would prove little.
    QVERIFY(f[3] != f[4]);   // moving camera
    QVERIFY(f[10] != f[11]); // animated layer
    QVERIFY(f[15] != f[17]); // fading out
    // The fade in starts from black.
    QVERIFY(qGray(f[0].pixel(2, 2)) < 20);
  }

  // Without a player the user is told where the movie went, by its clean full path.
  void noPlayerSaysWhereTheMovieIs_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("player");
    QTest::newRow("QuickTime") << "mov"
                               << "a QuickTime player";
    QTest::newRow("AVI") << "avi"
                         << "an AVI player";
  }
  void noPlayerSaysWhereTheMovieIs() {
    QFETCH(QString, ext);
    QFETCH(QString, player);
    ExportCmd::setDocumentOpener([](const QString &) { return false; });
    const QString folder = m_dir.filePath("noplayer");
    QDir().mkpath(folder);
    fixture::RecordingReport report;
    // The doubled slash is on purpose: the message has to show the path with a single one.
    const auto result = ExportCmd::exportMovie(m_sb, folder + "//clip." + ext, 0, 3, 2,
                                               ext == "mov", settings(nullptr, nullptr), report);
    QCOMPARE(int(result), int(ExportCmd::ExportResult::Done));
    const QString movie = folder + "/clip." + ext;
    QVERIFY(report.warnings.isEmpty());
    QCOMPARE(report.closings,
             QStringList{"It is not possible to display the generated animatic\nbecause " + player +
                         " was not found.\nIt was written to " + movie + "."});
    // The movie is complete although nothing could show it.
    QCOMPARE(fixture::stream(fixture::probe(movie), "video")["nb_read_frames"].toString(),
             QString("18"));
  }

  // A clip whose sound file is missing is left out of the movie's sound, and the message given
  // when the export is done names it: only one under the panels exported, on a track heard.
  // Panels 0, 1, 2 cover frames 0..9, 10..12, 13..17.
  void missingSoundsAreNamed_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("from"); // the first panel exported
    QTest::addColumn<int>("tone"); // frames of a clip heard after the missing one
    QTest::addColumn<QStringList>("named");
    QTest::newRow("QuickTime, its only clip missing") << "mov" << 0 << 0 << QStringList{"a.wav"};
    QTest::newRow("AVI, beside a clip heard") << "avi" << 0 << 12 << QStringList{"a.wav"};
    QTest::newRow("before the panels exported") << "mov" << 1 << 12 << QStringList();
  }
  void missingSoundsAreNamed() {
    QFETCH(QString, ext);
    QFETCH(int, from);
    QFETCH(int, tone);
    QFETCH(QStringList, named);
    // The missing clip lies under panel 0, so an export from panel 1 has nothing to name. With a
    // tone of 0 frames the track holds no clip that can be heard.
    fixture::addTrackWithMissingClip(m_sb, "a.wav", 2, true, tone);
    // This track is not heard, so its missing file must not be named in any row.
    fixture::addTrackWithMissingClip(m_sb, "off.wav", 0, false);
    StoryBoardSoundMix mix;
    fixture::RecordingReport report;
    const QString path = m_dir.filePath("missing." + ext);
    QCOMPARE(int(ExportCmd::exportMovie(m_sb, path, from, 3, 2, ext == "mov",
                                        settings(nullptr, &mix), report)),
             int(ExportCmd::ExportResult::Done));
    // Shown by the viewer, the movie is named with what it left out; with nothing left out the
    // viewer says all.
    const QString where = "It was written to " + QDir::toNativeSeparators(path) + ".";
    QCOMPARE(report.warnings, QStringList());
    // With nothing left out, the list holds one empty text: the closing is still made, but says
    // nothing.
    QCOMPARE(report.closings,
             QStringList(named.isEmpty() ? QString() : where + "\n" + fixture::leftOutNote(named)));
    // No sound at all makes no sound stream; a clip heard is there.
    QCOMPARE(fixture::stream(fixture::probe(path), "audio").isEmpty(), tone == 0);
    // Without a player: the warning, where it went, then what it left out.
    ExportCmd::setDocumentOpener([](const QString &) { return false; });
    // The report is used a second time, so the first closing has to go or the count below would be
    // 2.
    report.closings.clear();
    ExportCmd::exportMovie(m_sb, path, from, 3, 2, ext == "mov", settings(nullptr, &mix), report);
    QCOMPARE(report.closings.size(), 1);
    // Only the end is compared, since the lines before it name the player, which differs with ext.
    QVERIFY2(report.closings[0].endsWith(named.isEmpty()
                                             ? "\n" + where
                                             : "\n" + where + "\n" + fixture::leftOutNote(named)),
             qPrintable(report.closings[0]));
  }

  void zeroFramesLeaveTheOldFile() {
    const QString path = oldMovie("empty.mov");
    fixture::RecordingReport report;
    // From panel 1 to panel 1 is an empty range, so it lasts 0 frames.
    const auto result =
        ExportCmd::exportMovie(m_sb, path, 1, 1, 1, true, settings(nullptr, nullptr), report);
    QCOMPARE(int(result), int(ExportCmd::ExportResult::Failed));
    QCOMPARE(report.warnings, QStringList{"It is not possible to generate the animatic.\nThe "
                                          "storyboard duration is 0 frames."});
    QCOMPARE(bytesOf(path), QByteArray("an older movie"));
    QVERIFY(m_opened.isEmpty());
  }

  void cancelKeepsAPlayableMovieWithoutSound() {
    fixture::ToneMix mix(18, Fps);
    const QString path = oldMovie("cancelled.mov");
    fixture::RecordingReport report;
    // Stops inside panel 0, after 5 of the 18 frames.
    report.cancelAt = 5;
    const auto result =
        ExportCmd::exportMovie(m_sb, path, 0, 3, 1, true, settings(nullptr, &mix), report);
    QCOMPARE(int(result), int(ExportCmd::ExportResult::Cancelled));
    QVERIFY(report.warnings.isEmpty());
    QVERIFY(m_opened.isEmpty());
    // The mix was not even asked, so a cancel during the frames does not cost the time of mixing
    // sound.
    QVERIFY(mix.asked.isEmpty());
    const QJsonObject probed = fixture::probe(path);
    // The old movie is replaced by the frames finished so far, in a file that can still be read.
    QCOMPARE(fixture::stream(probed, "video")["nb_read_frames"].toString(), QString("5"));
    QVERIFY(fixture::stream(probed, "audio").isEmpty());
  }

  // Each failure names the movie by its full path and gives the system's reason; no player
  // window is blamed, since none holds the file.
  void failuresLeaveTheOldFile_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing"
                                    << "No such file or directory";
    QTest::newRow("unwritable folder") << "unwritable"
                                       << "Permission denied";
    // Refused to every user, the system's own included.
    QTest::newRow("system folder") << "system"
                                   << "Permission denied";
    QTest::newRow("disk full at once") << "full0"
                                       << "No space left on device";
    QTest::newRow("disk full midway") << "full"
                                      << "No space left on device";
    QTest::newRow("disk full in the sound") << "fullsound"
                                            << "No space left on device";
  }
  void failuresLeaveTheOldFile() {
    QFETCH(QString, how);
    QFETCH(QString, reason);
    QString path = oldMovie("failing-" + how + ".mov");
    // Taken before path may change below, so the checks at the end look where the old movie is.
    const QString folder = QFileInfo(path).path();
    if (how == "missing") path = folder + "/no/such/folder.mov";
    if (how == "system") {
      path = "/sys//failing.mov"; // as the dialogs join folder and name
      // Tried first, because on a system that accepts the file there would be no failure to test.
      if (QFile(path).open(QIODevice::WriteOnly)) QSKIP("/sys takes files here");
    }
    if (how == "unwritable") {
      // The folder can be entered and listed, but no new file can be made in it.
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
      QFile probeFile(folder + "/probe");
      // A user such as root is not held back by permissions. The trial file finds this out, and
      // the rights are given back before QSKIP, which returns at once.
      if (probeFile.open(QIODevice::WriteOnly)) {
        probeFile.remove();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSKIP("running as a user who writes anywhere");
      }
    }
    if (how.startsWith("full")) {
      TLevelWriter::setWriteHook([how](const QString &file, qint64 offset) {
        // Frames go to a file ending in .frames, which tells them apart from the rest. "full0"
        // fails the first write of all, "full" a later write to the frames, and "fullsound" a
        // later write to another file, once the frames are through.
        const bool frames = file.endsWith(".frames");
        // The second write to the file: some of it is on the disk already.
        const bool full = how == "full0" || (how == "full" && frames && offset > 0) ||
                          (how == "fullsound" && !frames && offset > 0);
        return full ? QString("No space left on device") : QString();
      });
    }
    fixture::ToneMix mix(18, Fps);
    fixture::RecordingReport report;
    TOutputProperties props;
    TPropertyGroup *g = props.getFileFormatProperties("mov");
    setString(g, TMovieFormat::Codec, TMovieFormat::Png); // large frames: many writes
    setString(g, TMovieFormat::SoundCodec, TMovieFormat::Pcm);
    const auto result =
        ExportCmd::exportMovie(m_sb, path, 0, 3, 1, true, settings(g, &mix), report);
    // Comes before the checks, because a failed one returns at once and would leave a folder that
    // the temporary directory cannot clear.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(int(result), int(ExportCmd::ExportResult::Failed));
    QCOMPARE(report.warnings.size(), 1);
    const QString said = report.warnings[0];
    QVERIFY2(said.startsWith("It is not possible to generate the "), qPrintable(said));
    // In the "system" row, cleanPath makes /sys/failing.mov of /sys//failing.mov, and that is the
    // form the message has to use.
    QVERIFY2(said.endsWith("\nCannot write file " + QDir::cleanPath(path) + ":\n" + reason + "."),
             qPrintable(said));
    QVERIFY2(!said.contains("QuickTime player"), qPrintable(said));
    QVERIFY(m_opened.isEmpty());
    // Built again from how, since two rows point path somewhere else.
    const QString old = folder + "/failing-" + how + ".mov";
    QCOMPARE(bytesOf(old), QByteArray("an older movie"));
    // Neither a partial movie nor a .frames file may stay beside the old one.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(old).fileName()});
  }

  // The mix is asked for in chunks of 250 frames, in order.
  void soundInChunks() {
    // Takes the place of init's storyboard, whose 18 frames would fit in a single chunk.
    m_sb = fixture::freshStoryBoard(m_stack);
    fixture::addScene(m_sb, {600})->getPanel(0);
    // A tiny picture keeps 600 frames quick to write.
    TApp::instance()->getStoryBoardHandle()->setCameraSize(QSize(16, 12));
    fixture::ToneMix mix(600, Fps);
    TOutputProperties props;
    TPropertyGroup *g = props.getFileFormatProperties("avi");
    fixture::RecordingReport report;
    const QString path = m_dir.filePath("long.avi");
    MovieExportSettings s = settings(g, &mix);
    s.labels = AnimaticLabelSettings();
    QCOMPARE(int(ExportCmd::exportMovie(m_sb, path, 0, 1, 1, false, s, report)),
             int(ExportCmd::ExportResult::Done));
    // Each pair is a half-open range, so the end of one is the start of the next. The last is cut
    // to the 100 frames that remain: 600 = 250 + 250 + 100.
    const QList<QPair<int, int>> chunks{{0, 250}, {250, 500}, {500, 600}};
    QCOMPARE(mix.asked, chunks);
    QCOMPARE(fixture::stream(fixture::probe(path), "video")["nb_read_frames"].toString(),
             QString("600"));
  }

  void frameSizeAndFont_data() {
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<int>("shrink");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fontPixels");
    QTest::newRow("1920x1080 / 2") << QSize(1920, 1080) << 2 << QSize(960, 540) << 21;
    // A shrink of 0 must not become a division by zero, so the size stays as it is.
    QTest::newRow("shrink 0 counts as 1") << QSize(640, 480) << 0 << QSize(640, 480) << 19;
    // 100 / 50 = 2, but 20 / 50 rounds down to 0 and is raised to 1, as no picture can have a
    // height of 0. The font likewise keeps at least one pixel.
    QTest::newRow("below one pixel") << QSize(100, 20) << 50 << QSize(2, 1) << 1;
  }
  void frameSizeAndFont() {
    QFETCH(QSize, camera);
    QFETCH(int, shrink);
    QFETCH(QSize, size);
    QFETCH(int, fontPixels);
    // Both functions are static, so the sizes are checked without a storyboard or a renderer.
    QCOMPARE(AnimaticRenderer::frameSize(camera, shrink), size);
    QCOMPARE(AnimaticRenderer::labelFont(size.height()).pixelSize(), fontPixels);
    QCOMPARE(AnimaticRenderer::labelFont(size.height()).weight(), QFont::Bold);
  }
};

PLOTVANE_TEST_MAIN(TestMovieExport)
#include "test_movieexport.moc"
