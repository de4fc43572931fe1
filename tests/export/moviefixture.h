#pragma once

// Helpers of the movie export tests and benchmark: a storyboard with every kind of panel, a
// sound mix the test fills, a report that records, and the outside tools that read movies back.

#include "storyboardfixture.h"

#include "export/exportreporter.h"
#include "export/soundmix.h"
#include "model/audiotrack.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/placement.h"
#include "model/sketch.h"
#include "model/soundsequence.h"
#include "model/transition.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

namespace fixture {

// Three panels (10, 3 and 5 frames unless told): a moving camera fading in and dissolving into an
// animated panel, which wipes into a still panel fading out.
inline void animaticStoryBoard(Larkmere::StoryBoard *sb, const QSize &camera, int fps,
                               const QList<int> &durations = {10, 3, 5}) {
  StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
  h->setCanvasSize(camera);
  h->setCameraSize(camera);
  h->setCameraVerticalFit(true);
  h->setFPS(fps);
  Larkmere::Scene *scene = addScene(sb, durations);
  const QList<QColor> colours{QColor(40, 120, 200), QColor(230, 200, 60), QColor(90, 180, 90)};
  QList<Larkmere::Panel *> p;
  for (int i = 0; i < 3; ++i) {
    p << scene->getPanel(i);
    QImage bg = p[i]->getSketch()->getLayer(0)->getImage();
    bg.fill(colours[i]);
    QPainter painter(&bg);
    painter.fillRect(QRect(bg.width() / 4, bg.height() / 4, bg.width() / 3, bg.height() / 2),
                     Qt::black);
  }
  Camera *c = p[0]->getSketch()->getCamera();
  c->setStartPos(QPointF(camera.width() / 2.0, camera.height() / 2.0));
  c->setEndPos(QPointF(camera.width() * 0.6, camera.height() * 0.55));
  c->endScale = 0.5;
  p[0]->setStartTransition(new FadeInTransition(p[0], Qt::black));

  auto *layer = new Layer(QSize(camera.height() / 3, camera.height() / 3), false);
  layer->getImage().fill(Qt::red);
  Placement from, to;
  to.pos = QPointF(camera.width() / 2.0, camera.height() / 4.0);
  to.updateMatrix();
  layer->setPlacement(from, Layer::StartMatrix);
  layer->setPlacement(to, Layer::EndMatrix);
  p[1]->getSketch()->insertLayer(1, layer);

  auto *dissolve = new DissolveTransition(p[0], p[1]);
  dissolve->setStartDuration(2);
  dissolve->setEndDuration(1);
  p[0]->setEndTransition(dissolve);
  p[1]->setStartTransition(dissolve);
  auto *wipe = new WipeTransition(p[1], p[2], true);
  wipe->setStartDuration(1);
  wipe->setEndDuration(2);
  p[1]->setEndTransition(wipe);
  p[2]->setStartTransition(wipe);
  auto *fadeOut = new FadeOutTransition(p[2], Qt::black);
  fadeOut->setDuration(2);
  p[2]->setEndTransition(fadeOut);
  sb->update();
}

// A new audio track of the storyboard, its sound on or off, holding a clip whose sound file is
// missing at the frame, as a document's read leaves it, and when asked a clip of a 440 Hz tone
// of the frames after it.
inline AudioTrack *addTrackWithMissingClip(Larkmere::StoryBoard *sb, const QString &file, int frame,
                                           bool soundOn = true, int toneFrames = 0) {
  auto *track = new AudioTrack(file);
  track->setSoundEnabled(soundOn);
  if (toneFrames > 0) {
    const int rate = 48000;
    TSmartPointerT<SoundSequence> tone(new SoundSequence(0, 0));
    tone->soundTrack =
        TSoundTrack::create(TSoundTrackFormat(rate, 16, 1, true), toneFrames * rate / sb->getFPS());
    auto *s = reinterpret_cast<qint16 *>(tone->soundTrack->getRawData());
    for (int i = 0; i < tone->soundTrack->getSampleCount(); ++i)
      s[i] = qint16(std::lround(16384 * std::sin(2 * M_PI * 440 * i / rate)));
    tone->duration = tone->soundTrack->getDuration();
    tone->fileName = "/sounds/tone.wav";
    tone->startFrame = frame + 1;
    tone->computeValues();
    track->putSoundSequence(tone.getPointer());
  }
  TSmartPointerT<SoundSequence> missing(new SoundSequence(0, 0));
  missing->startFrame = frame;
  missing->fileName = "/gone/" + file;
  track->putSoundSequence(missing.getPointer());
  sb->insertAudioTrack(sb->getAudioTrackCount(), track);
  return track;
}

// What an export says when it is done, having left out the clips of these files.
inline QString leftOutNote(const QStringList &files) {
  return "These sound files are missing, so their clips were left out:\n" + files.join('\n');
}

// A 440 Hz tone of peak 0.5 under the storyboard, handed out by frames.
class ToneMix : public SoundMix {
public:
  ToneMix(int frames, int fps, int rate = 48000) : m_samplesPerFrame(rate / fps) {
    m_track = TSoundTrack::create(TSoundTrackFormat(rate, 16, 1, true), frames * m_samplesPerFrame);
    auto *s = reinterpret_cast<qint16 *>(m_track->getRawData());
    for (int i = 0; i < m_track->getSampleCount(); ++i)
      s[i] = qint16(std::lround(16384 * std::sin(2 * M_PI * 440 * i / rate)));
  }
  TSoundTrackP getMixedSoundTrack(int from, int to) override {
    asked << qMakePair(from, to);
    return m_track->subTrack(from * m_samplesPerFrame, to * m_samplesPerFrame - 1);
  }
  double seconds() const { return m_track->getDuration(); }
  QList<QPair<int, int>> asked;

private:
  int m_samplesPerFrame;
  TSoundTrackP m_track;
};

class RecordingReport : public ExportReporter {
public:
  void warning(const QString &text) override { warnings << text; }
  // The closing message of each export done (empty where the viewer shows the file).
  void done(const ExportClosing &closing) override { closings << closing.message(); }
  void startProgress(const QString &l, int maximum) override {
    label = l;
    this->maximum = maximum;
  }
  bool setProgress(int value) override {
    last = value;
    return cancelAt < 0 || value < cancelAt;
  }
  void endProgress() override { ended = true; }
  QStringList warnings, closings;
  QString label;
  int maximum = -1, last = -1, cancelAt = -1;
  bool ended = false;
};

// A report for benchmarks: warnings printed, progress ignored.
class SilentReport : public ExportReporter {
public:
  void warning(const QString &text) override { qWarning("  warning: %s", qPrintable(text)); }
  void done(const ExportClosing &) override {}
  void startProgress(const QString &, int) override {}
  bool setProgress(int) override { return true; }
  void endProgress() override {}
};

// Debian's interpreter, where python3-pil installs; a python3 found first on the path may lack it.
inline QString python() {
  return QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                               : QStringLiteral("python3");
}

// Runs a tool; its standard output, or a null array when it failed.
inline QByteArray run(const QString &program, const QStringList &args, QByteArray *err = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    if (err) *err = p.readAllStandardError();
    return QByteArray();
  }
  if (err) *err = p.readAllStandardError();
  const QByteArray out = p.readAllStandardOutput();
  return out.isNull() ? QByteArray("") : out;
}

// The ffmpeg command line that encodes raw BGRA frames of the size at 24 frames a second as
// H.264 at the quality's rate factor: the movie benchmarks' baseline.
inline QStringList ffmpegH264(const QString &raw, const QSize &size, int crf, const QString &out) {
  return {"-y",
          "-v",
          "error",
          "-f",
          "rawvideo",
          "-pix_fmt",
          "bgra",
          "-s",
          QString("%1x%2").arg(size.width()).arg(size.height()),
          "-r",
          "24",
          "-i",
          raw,
          "-c:v",
          "libx264",
          "-preset",
          "medium",
          "-crf",
          QString::number(crf),
          "-pix_fmt",
          "yuv420p",
          out};
}

// ffprobe's view of a movie: format and streams, frames counted by decoding.
inline QJsonObject probe(const QString &path) {
  return QJsonDocument::fromJson(run("ffprobe", {"-v", "error", "-count_frames", "-show_streams",
                                                 "-show_format", "-of", "json", path}))
      .object();
}

inline QJsonObject stream(const QJsonObject &probed, const QString &type) {
  for (const QJsonValue &s : probed["streams"].toArray())
    if (s["codec_type"].toString() == type) return s.toObject();
  return QJsonObject();
}

// The movie's frames decoded by ffmpeg as RGB888 pictures.
inline QList<QImage> decodeFrames(const QString &path, const QSize &size) {
  const QByteArray raw = run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:v", "-f", "rawvideo",
                                        "-pix_fmt", "rgb24", "-"});
  QList<QImage> frames;
  const qsizetype bytes = qsizetype(size.width()) * size.height() * 3;
  for (qsizetype at = 0; at + bytes <= raw.size(); at += bytes) {
    QImage f(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
      memcpy(f.scanLine(y), raw.constData() + at + qsizetype(y) * size.width() * 3,
             size_t(size.width()) * 3);
    frames << f;
  }
  return frames;
}

inline double psnr(const QImage &a, const QImage &b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB888);
  const QImage y = b.convertToFormat(QImage::Format_RGB888);
  double sum = 0;
  for (int r = 0; r < x.height(); ++r)
    for (int i = 0; i < x.width() * 3; ++i) {
      const double d = double(x.constScanLine(r)[i]) - y.constScanLine(r)[i];
      sum += d * d;
    }
  const double mse = sum / (double(x.width()) * x.height() * 3);
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// sox's length in seconds and peak (0 to 1) of a sound file.
inline bool soxStat(const QString &wav, double &seconds, double &peak) {
  QByteArray err;
  if (run("sox", {wav, "-n", "stat"}, &err).isNull()) return false;
  const QString text = QString::fromUtf8(err);
  const auto value = [&](const QString &name) {
    const QRegularExpression re(QRegularExpression::escape(name) + R"(:\s*([-0-9.e]+))");
    return re.match(text).captured(1).toDouble();
  };
  seconds = value("Length (seconds)");
  peak = value("Maximum amplitude");
  return true;
}

} // namespace fixture
