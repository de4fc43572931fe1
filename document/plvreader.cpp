#include "document/plvreader.h"

#include "document/companionfolder.h"
#include "document/plvcommon.h"
#include "document/plvnames.h"
#include "model/arrow.h"
#include "model/audiotrack.h"
#include "model/camera.h"
#include "model/dialogue.h"
#include "model/framemapdeferral.h"
#include "model/layer.h"
#include "model/modelservices.h"
#include "model/motiontiming.h"
#include "model/panel.h"
#include "model/placement.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/textbox.h"
#include "model/transition.h"
#include "model/soundsequence.h"
#include "model/xsheetpage.h"

#include <QDir>
#include <QDirIterator>
#include <QFileDevice>
#include <QFileInfo>
#include <QImageReader>
#include <QObject>
#include <QPixmapCache>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

using Larkmere::Panel;
using Larkmere::Scene;

namespace {

// Limits of what a document may ask of the program. They are those of the settings dialogs
// (canvas, camera, frame rate, panel duration); positions and lengths in frames are bounded so
// that frame arithmetic cannot overflow.
constexpr int MaxCanvasSide = 5000;
constexpr int MaxCameraSide = 9999;
constexpr int MaxFps = 99;
constexpr int MaxPanelDuration = 99999;
constexpr int MaxFrame = 10000000;
constexpr int MaxCoordinate = 1000000;
constexpr int MaxBorderSize = 100;
constexpr int MaxAnimationStrips = 1000;
constexpr int LastPageRow = 100;
constexpr int DefaultFps = 24;

const char *const acceptedVersions[] = {"1.0", "1.0P", "3.2", "3.2P", "3.3", "3.3P", "3.4", "3.4P"};

int toInt(QStringView text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  return ok ? value : 0;
}

// A finite number, or 0. Documents hold numbers in plain decimal form, read here without Qt's
// locale machinery (a tenth of a document's read time went there); anything else, and anything
// that form does not take whole, is left to Qt's rule.
double toDouble(QStringView text) {
  text = text.trimmed();
  char ascii[64];
  if (!text.isEmpty() && text.size() <= qsizetype(sizeof ascii)) {
    const auto n = size_t(text.size());
    size_t i = 0;
    for (; i < n && text[i].unicode() < 0x80; ++i)
      ascii[i] = char(text[i].unicode());
    double value = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + i, value);
    if (i == n && error == std::errc() && end == ascii + n)
      return std::isfinite(value) ? value : 0.0;
  }
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

// Rounded to the nearest integer, halves upward, within +-MaxCoordinate.
int roundCoordinate(double value) {
  return int(std::floor(std::clamp(value, -double(MaxCoordinate), double(MaxCoordinate)) + 0.5));
}

// A positive value up to the limit; anything else gives the fallback.
int positive(int value, int limit, int fallback) {
  return value > 0 ? std::min(value, limit) : fallback;
}

// A size whose sides are both positive, each up to the limit; anything else gives the fallback.
QSize sane(const QSize &size, int limit, const QSize &fallback) {
  if (size.width() <= 0 || size.height() <= 0) return fallback;
  return QSize(std::min(size.width(), limit), std::min(size.height(), limit));
}

int frames(int value) { return std::clamp(value, 0, MaxFrame); }

Camera *cameraOf(const Panel *panel) {
  const Sketch *sketch = panel ? panel->getSketch() : nullptr;
  return sketch ? sketch->getCamera() : nullptr;
}

// A link ties the end box of one panel's camera to the start box of the next panel's, the two
// flags set together. Older documents may hold one without the other: such a flag is no link.
// It is cleared, so that the panels show what the next save writes and no box edit carries over
// one way only; the boxes stay as the document has them.
void dropHalfCameraLinks(const Larkmere::StoryBoard *sb) {
  for (int i = 0; i < sb->getPanelCount(); ++i) {
    Camera *camera = cameraOf(sb->getPanel(i));
    if (!camera) continue;
    const Camera *previous = cameraOf(sb->getPanel(i - 1));
    const Camera *next = cameraOf(sb->getPanel(i + 1));
    if (!(previous && previous->endCameraLinked)) camera->startCameraLinked = false;
    if (!(next && next->startCameraLinked)) camera->endCameraLinked = false;
  }
}

} // namespace

PlvReader::PlvReader(Larkmere::StoryBoard *storyBoard, const QFileInfo &file)
    : m_storyBoard(storyBoard), m_fileInfo(file) {}

PlvReader::~PlvReader() = default;

// --- Reading primitives

template <class F> void PlvReader::readChildren(F &&readChild) {
  while (!m_stream.atEnd()) {
    m_stream.readNext();
    // Every child is read up to its own end tag, so the next end tag is this element's.
    if (m_stream.isEndElement()) return;
    if (m_stream.isStartElement() && !readChild(m_stream.name())) readUnknownElement();
  }
}

void PlvReader::readUnknownElement() {
  // Counts its depth rather than recursing: no nesting in a file can exhaust the stack.
  m_stream.skipCurrentElement();
}

QString PlvReader::readString() { return m_stream.readElementText(); }

int PlvReader::readInt() { return toInt(m_stream.readElementText()); }

double PlvReader::readDouble() { return toDouble(m_stream.readElementText()); }

void PlvReader::endValue() { m_stream.skipCurrentElement(); }

template <class T> T PlvReader::readValue(T (PlvReader::*reader)()) {
  const T value = (this->*reader)();
  endValue();
  return value;
}

QPointF PlvReader::readPoint() {
  const QXmlStreamAttributes a = m_stream.attributes();
  return QPointF(toDouble(a.value(PlvName::X)), toDouble(a.value(PlvName::Y)));
}

QRectF PlvReader::readRect() {
  const QXmlStreamAttributes a = m_stream.attributes();
  return QRectF(toDouble(a.value(PlvName::X)), toDouble(a.value(PlvName::Y)),
                toDouble(a.value(PlvName::W)), toDouble(a.value(PlvName::H)));
}

QSize PlvReader::readSize() {
  const QXmlStreamAttributes a = m_stream.attributes();
  return QSize(toInt(a.value(PlvName::width)), toInt(a.value(PlvName::height)));
}

QColor PlvReader::readColor() {
  const QXmlStreamAttributes a = m_stream.attributes();
  const int r = toInt(a.value(PlvName::R)), g = toInt(a.value(PlvName::G)),
            b = toInt(a.value(PlvName::B));
  const auto inRange = [](int c) { return c >= 0 && c <= 255; };
  // Out-of-range components give an invalid colour, as Qt's own rule does.
  return inRange(r) && inRange(g) && inRange(b) ? QColor(r, g, b) : QColor();
}

QTransform PlvReader::readMatrix() {
  const QXmlStreamAttributes a = m_stream.attributes();
  return QTransform(toDouble(a.value(PlvName::m11)), toDouble(a.value(PlvName::m12)),
                    toDouble(a.value(PlvName::m21)), toDouble(a.value(PlvName::m22)),
                    toDouble(a.value(PlvName::dx)), toDouble(a.value(PlvName::dy)));
}

Placement PlvReader::readPlacement() {
  const QXmlStreamAttributes a = m_stream.attributes();
  Placement p;
  p.pos = QPointF(toDouble(a.value(PlvName::posX)), toDouble(a.value(PlvName::posY)));
  p.updateMatrix();
  p.scaleX = toDouble(a.value(PlvName::scaleX));
  p.scaleY = toDouble(a.value(PlvName::scaleY));
  p.updateMatrix();
  p.setCenter(QPointF(toDouble(a.value(PlvName::centerX)), toDouble(a.value(PlvName::centerY))),
              false);
  p.angle = toDouble(a.value(PlvName::angle));
  p.updateMatrix();
  return p;
}

// --- The document

namespace {
// Why the element at the stream's position is no storyboard root this reader knows; empty when
// it is one.
QString rootError(const QXmlStreamReader &stream) {
  if (stream.name() != PlvName::Storyboard)
    return QObject::tr("The file is not a valid Plotvane file.");
  const QString version = stream.attributes().value(PlvName::version).toString();
  const bool accepted = std::any_of(std::begin(acceptedVersions), std::end(acceptedVersions),
                                    [&](const char *v) { return version == QLatin1String(v); });
  if (accepted) return QString();
  return version.isEmpty() ? QObject::tr("The file has no version.")
                           : QObject::tr("The file version %1 is not supported.").arg(version);
}

// The reader's message, with the character it could not take named by its code where the
// message quotes it as nothing (a control character is left out of the quotes).
QString errorText(const QXmlStreamReader &stream) {
  QString error = stream.errorString();
  const QLatin1String quotedNothing("''");
  QIODevice *device = stream.device();
  if (!error.contains(quotedNothing) || !device || device->isSequential()) return error;
  const qint64 pos = device->pos();
  QByteArray bytes;
  if (device->seek(0))
    for (qint64 n = 0; n < stream.lineNumber() && !device->atEnd(); ++n)
      bytes = device->readLine();
  device->seek(pos);
  // The column counts the characters read, the one refused included.
  const QString line = QString::fromUtf8(bytes);
  const qint64 at = stream.columnNumber() - 1;
  if (at < 0 || at >= line.size()) return error;
  const QString code =
      QStringLiteral("U+%1").arg(line.at(at).unicode(), 4, 16, QLatin1Char('0')).toUpper();
  return error.replace(quotedNothing, QLatin1Char('\'') + code + QLatin1Char('\''));
}
} // namespace

DocumentStatus PlvReader::check(QIODevice *device) {
  QXmlStreamReader stream(device);
  bool hasRoot = false;
  while (!stream.atEnd()) {
    stream.readNext();
    if (!stream.isStartElement() || hasRoot) continue;
    if (const QString error = rootError(stream); !error.isEmpty()) {
      stream.raiseError(error);
      break;
    }
    hasRoot = true;
  }
  if (stream.hasError()) {
    const auto *file = qobject_cast<const QFileDevice *>(device);
    return DocumentStatus::invalidAt(file ? QDir::toNativeSeparators(file->fileName()) : QString(),
                                     errorText(stream), stream.lineNumber(), stream.columnNumber());
  }
  if (!hasRoot)
    return DocumentStatus::invalid(QObject::tr("The file is not a valid Plotvane file."));
  return DocumentStatus();
}

DocumentStatus PlvReader::read(QIODevice *device) {
  if (!m_storyBoard || !device)
    return DocumentStatus::cannotRead(m_fileInfo.filePath(), QObject::tr("Nothing to read"));
  m_stream.setDevice(device);
  m_sceneCount = m_audioStripCount = 0;
  // The storyboard may not be the user's yet: what is made for it takes its defaults from it.
  const CurrentStoryBoardScope reading(m_storyBoard);
  // The panels' durations are set without updating the frame map, which is made once below.
  const FrameMapDeferral durations;

  bool hasRoot = false;
  while (!m_stream.atEnd()) {
    m_stream.readNext();
    if (!m_stream.isStartElement()) continue;
    if (const QString error = rootError(m_stream); !error.isEmpty()) {
      m_stream.raiseError(error);
      break;
    }
    hasRoot = true;
    readStoryBoard();
  }
  // A document of nothing but a declaration and comments has no storyboard either.
  if (!m_stream.hasError() && !hasRoot)
    m_stream.raiseError(QObject::tr("The file is not a valid Plotvane file."));

  m_pendingTransition.reset();
  QPixmapCache::clear();
  // The frame map of all the panels read, also when the document broke off, so that what was
  // read is consistent.
  m_storyBoard->update();
  dropHalfCameraLinks(m_storyBoard);
  if (m_stream.hasError()) {
    // Pictures found unreadable belong to a storyboard that will not be used.
    Layer::takeUnreadablePictures();
    return DocumentStatus::invalidAt(QDir::toNativeSeparators(m_fileInfo.filePath()),
                                     errorText(m_stream), m_stream.lineNumber(),
                                     m_stream.columnNumber());
  }
  // Clips read before the frame rate are timed again on it.
  for (int i = 0; i < m_storyBoard->getAudioTrackCount(); ++i) {
    const AudioTrack *track = m_storyBoard->getAudioTrack(i);
    for (int j = 0; j < track->getSoundSequenceCount(); ++j)
      track->getSoundSequence(j)->computeValues();
  }
  // The pictures read lie in this storyboard's files.
  for (Layer *layer : CompanionFolder::namedLayers(m_storyBoard))
    layer->setStoryBoardSerial(m_storyBoard->getSerial());
  DocumentStatus status;
  status.notices = loadNotices();
  return status;
}

void PlvReader::readStoryBoard() {
  readChildren([this](QStringView name) {
    if (name == PlvName::Captions)
      readCaptions();
    else if (name == PlvName::Notes)
      readNotes();
    else if (name == PlvName::Info)
      readInfo();
    else if (name == PlvName::Settings)
      readSettings();
    else if (name == PlvName::Scene)
      readScene();
    else if (name == PlvName::AudioStrip)
      readAudioStrip();
    else if (name == PlvName::AnimationStrip)
      readAnimationStrip();
    else if (name == PlvName::Dialogue)
      readDialogue();
    else
      return false;
    return true;
  });
}

void PlvReader::readCaptions() {
  m_storyBoard->resetCaptions();
  int i = 0;
  readChildren([&](QStringView name) {
    if (name != PlvName::CaptionTitle) return false;
    m_storyBoard->addTextCaption(i++, readString());
    return true;
  });
}

void PlvReader::readSettings() {
  QString production, title, episode, episodeCode;
  int frameCountOffset = 0, fps = DefaultFps, shrink = 1;
  double fieldAR = 4.0 / 3.0, defaultCameraSize = 1.0;
  bool verticalFit = false, printHighRes = false;
  QSize cameraSize(-1, -1), canvasSize(-1, -1);
  readChildren([&](QStringView name) {
    if (name == PlvName::production)
      production = readString();
    else if (name == PlvName::title)
      title = readString();
    else if (name == PlvName::episode)
      episode = readString();
    else if (name == PlvName::episodeCode)
      episodeCode = readString();
    else if (name == PlvName::frameCountOffset)
      frameCountOffset = std::clamp(readInt(), -MaxFrame, MaxFrame);
    else if (name == PlvName::FieldAR)
      fieldAR = readDouble();
    else if (name == PlvName::fps)
      fps = readInt();
    else if (name == PlvName::shrink)
      shrink = readInt();
    else if (name == PlvName::defaultCameraSize)
      defaultCameraSize = readDouble();
    else if (name == PlvName::verticalFit)
      verticalFit = readInt() != 0;
    else if (name == PlvName::printHighRes)
      printHighRes = readInt() != 0;
    else if (name == PlvName::cameraSize)
      cameraSize = readValue(&PlvReader::readSize);
    else if (name == PlvName::canvasSize)
      canvasSize = readValue(&PlvReader::readSize);
    else
      return false;
    return true;
  });

  const ModelServices *defaults = ModelServices::instance();
  m_storyBoard->setProduction(production);
  m_storyBoard->setTitle(title);
  m_storyBoard->setEpisode(episode);
  m_storyBoard->setEpisodeCode(episodeCode);
  m_storyBoard->setFrameCountOffset(frameCountOffset);
  // Later code divides by the frame rate, the shrink factor, the aspect ratio and the sizes: a
  // value that is missing, no number or not positive takes its default.
  m_storyBoard->setFPS(positive(fps, MaxFps, DefaultFps));
  shrink = shrink > 0 ? shrink : 1;
  m_storyBoard->setShrink(shrink);
  m_storyBoard->setFieldAR(fieldAR > 0 ? fieldAR : 4.0 / 3.0);
  m_storyBoard->setVerticalFit(verticalFit);
  m_storyBoard->setPrintHighRes(printHighRes);
  // A camera of size 0 frames nothing.
  m_storyBoard->setDefaultCameraSize(defaultCameraSize > 0 ? defaultCameraSize : 1.0);
  // The sizes a new storyboard takes stand in for sizes no canvas can have.
  m_storyBoard->setCameraSize(sane(cameraSize, MaxCameraSide, defaults->defaultCameraSize()));
  m_storyBoard->setCanvasSize(sane(canvasSize, MaxCanvasSide, defaults->defaultCanvasSize()));
}

void PlvReader::readNotes() {
  std::optional<QString> text;
  readChildren([&](QStringView name) {
    if (name != PlvName::text) return false;
    text = readString();
    return true;
  });
  m_storyBoard->setNotes(text.value_or(QString()));
}

void PlvReader::readInfo() {
  readChildren([this](QStringView name) {
    if (name == PlvName::SceneCount) {
      m_sceneCount = std::clamp(readInt(), 0, MaxFrame);
    } else if (name == PlvName::AudioStripCount) {
      m_audioStripCount = std::clamp(readInt(), 0, MaxFrame);
    } else if (name == PlvName::TimeLineScaleFactor) {
      // A zoom of nothing cannot be drawn: the storyboard keeps only a positive one.
      m_storyBoard->setTimeLineScaleFactor(readDouble());
    } else {
      return false;
    }
    return true;
  });
  if (m_sceneCount + m_audioStripCount != 0) initProgressDialog();
}

void PlvReader::initProgressDialog() {
  // A document with several Info elements counts by the last one.
  m_progressValue = 0;
  if (m_progress)
    m_progress->start(QObject::tr("Loading Storyboard..."), m_sceneCount + m_audioStripCount);
}

void PlvReader::addProgress() {
  if (m_progress) m_progress->setValue(++m_progressValue);
}

// --- Scenes, panels, tracks

void PlvReader::readScene() {
  const int number = toInt(m_stream.attributes().value(PlvName::number));
  auto *scene = new Scene(true);
  m_scene = scene;
  scene->setNumber(number);
  m_storyBoard->insertSceneEntry(m_storyBoard->getSceneCount(), scene);
  // The scenes read so far are numbered already; only the new one takes its place's number.
  scene->setNumber(m_storyBoard->getSceneCount());
  readChildren([this](QStringView name) {
    if (name == PlvName::Panel)
      readPanel();
    else if (name == PlvName::XSheetPage)
      readXSheetPage();
    else
      return false;
    return true;
  });
  addProgress();
}

void PlvReader::readPanel() {
  const int number = toInt(m_stream.attributes().value(PlvName::number));
  m_previousPanel = m_panel;
  auto *panel = new Panel(m_scene, false);
  m_panel = panel;
  panel->setNumber(number);
  QString note1, note2;
  int time = 0;
  readChildren([&](QStringView name) {
    if (name == PlvName::Note1)
      note1 = readString();
    else if (name == PlvName::Note2)
      note2 = readString();
    else if (name == PlvName::Frames)
      time = readInt();
    else if (name == PlvName::Sketch)
      readSketch();
    else if (name == PlvName::SketchNote)
      readSketchNote();
    else if (name == PlvName::StartTransition)
      readStartTransition();
    else if (name == PlvName::EndTransition)
      readEndTransition();
    else if (name == PlvName::PanelCaptions)
      readPanelCaptions();
    else
      return false;
    return true;
  });
  panel->setNote1(note1);
  panel->setNote2(note2);
  panel->setTime(positive(time, MaxPanelDuration, 1));
  // Copying, saving and previewing all expect a panel to have a sketch.
  if (!panel->getSketch()) panel->createSketch();
}

void PlvReader::readPanelCaptions() {
  int i = 0;
  readChildren([&](QStringView name) {
    if (name != PlvName::Text) return false;
    m_panel->setTextCaption(i++, readString());
    return true;
  });
}

void PlvReader::readAudioStrip() {
  const QXmlStreamAttributes a = m_stream.attributes();
  const QString name = a.value(PlvName::name).toString();
  const bool visible = toInt(a.value(PlvName::visible)) != 0;
  const bool enabled = toInt(a.value(PlvName::enabled)) != 0;
  const int index = m_storyBoard->getAudioTrackCount();
  TSmartPointerT<AudioTrack> track(
      new AudioTrack(name.isEmpty() ? AudioTrack::defaultName(index) : name));
  track->setVisible(visible);
  track->setSoundEnabled(enabled);
  track->setVolume(toDouble(a.value(PlvName::volume)));
  m_storyBoard->insertAudioTrack(index, track.getPointer());
  m_audioTrack = track.getPointer();
  readChildren([this](QStringView name) {
    if (name != PlvName::SoundSequence) return false;
    readSoundSequence();
    return true;
  });
  // After the clips with sound, so that each takes the frames up to the next clip without
  // changing any of them.
  for (const TSmartPointerT<SoundSequence> &clip : std::exchange(m_soundless, {}))
    m_audioTrack->putSoundSequence(clip.getPointer());
  addProgress();
}

void PlvReader::readSoundSequence() {
  int startFrame = 0, startOffset = 0, endOffset = 0;
  QString fileName;
  readChildren([&](QStringView name) {
    if (name == PlvName::startFrame)
      startFrame = std::clamp(readInt(), -MaxFrame, MaxFrame);
    else if (name == PlvName::fileName)
      fileName = readString();
    else if (name == PlvName::startOffset)
      startOffset = frames(readInt());
    else if (name == PlvName::endOffset)
      endOffset = frames(readInt());
    else
      return false;
    return true;
  });
  const QString path = companionPath(fileName);
  if (path.isEmpty() || !m_audioTrack) return;
  QString message;
  const TSmartPointerT<SoundSequence> clip = SoundSequence::fromFile(
      path, startFrame, startOffset, endOffset, m_storyBoard->getSoundTrackCache(), &message);
  if (clip) {
    m_audioTrack->putSoundSequence(clip.getPointer());
    return;
  }
  // A clip without sound, kept as it was read for the saves to write back: the file may come
  // back.
  TSmartPointerT<SoundSequence> soundless(new SoundSequence(startOffset, endOffset));
  soundless->startFrame = startFrame;
  soundless->fileName = path;
  m_soundless.append(soundless);
  m_storyBoard->addMissingSoundFile(path);
  if (!m_soundMessages.contains(message)) m_soundMessages.append(message);
}

void PlvReader::readDialogue() {
  Dialogue *dialogue =
      m_storyBoard->getDialogue(toInt(m_stream.attributes().value(PlvName::index)));
  if (!dialogue) {
    readUnknownElement();
    return;
  }
  readChildren([&](QStringView name) {
    if (name != PlvName::Row) return false;
    const QXmlStreamAttributes a = m_stream.attributes();
    dialogue->addElement(toInt(a.value(PlvName::Frame)), a.value(PlvName::Phoneme).toString(),
                         a.value(PlvName::Comment).toString());
    endValue();
    return true;
  });
}

void PlvReader::readAnimationStrip() {
  const QXmlStreamAttributes a = m_stream.attributes();
  const int index = toInt(a.value(PlvName::index));
  // The list grows up to the index: a huge one would take all memory.
  if (index < MaxAnimationStrips)
    m_storyBoard->setAnimationStripVisible(index, toInt(a.value(PlvName::visible)) != 0);
  endValue();
}

// --- Sketches

void PlvReader::readSketch() {
  // The panel holds the sketch from the start; what follows fills it in place.
  m_sketch = new Sketch(m_panel);
  m_panel->setSketch(m_sketch);
  readChildren([this](QStringView name) {
    if (name == PlvName::MainMatrix)
      m_sketch->setMainMatrix(readValue(&PlvReader::readMatrix));
    else if (name == PlvName::Layer)
      readLayer();
    else if (name == PlvName::Arrow)
      readArrow();
    else if (name == PlvName::Text)
      readText(m_sketch);
    else if (name == PlvName::Camera)
      readCamera();
    else
      return false;
    return true;
  });
}

void PlvReader::readLayer() {
  int matrixPos = 0;
  Placement start, end;
  std::optional<QTransform> startMatrix, endMatrix;
  bool locked = false, hidden = false;
  MotionTiming timing;
  QString pixmap, name;
  std::optional<QRectF> box;
  readChildren([&](QStringView tag) {
    if (readMotionTiming(tag, timing)) return true;
    if (tag == PlvName::currentMatrixPos)
      matrixPos = readInt();
    else if (tag == PlvName::startPlacement)
      start = readValue(&PlvReader::readPlacement);
    else if (tag == PlvName::endPlacement)
      end = readValue(&PlvReader::readPlacement);
    else if (tag == PlvName::pixmap)
      pixmap = readString();
    else if (tag == PlvName::bbox)
      box = readValue(&PlvReader::readRect);
    else if (tag == PlvName::name)
      name = readString();
    else if (tag == PlvName::locked)
      locked = readInt() != 0;
    else if (tag == PlvName::hidden)
      hidden = readInt() != 0;
    // Older documents kept matrices instead of placements.
    else if (tag == PlvName::startMatrix)
      startMatrix = readValue(&PlvReader::readMatrix);
    else if (tag == PlvName::endMatrix)
      endMatrix = readValue(&PlvReader::readMatrix);
    else if (tag == PlvName::matrix)
      startMatrix = endMatrix = readValue(&PlvReader::readMatrix);
    else
      return false;
    return true;
  });

  if (startMatrix || endMatrix) {
    start = Placement::fromMatrix(startMatrix.value_or(QTransform()));
    end = Placement::fromMatrix(endMatrix.value_or(QTransform()));
  }
  auto *layer = new Layer(TFilePath(companionPath(pixmap)), start, false);
  layer->setPlacement(start, Layer::StartMatrix);
  layer->setPlacement(end, Layer::EndMatrix);
  layer->setCurrentMatrixPos(matrixPos == 1 ? Layer::EndMatrix : Layer::StartMatrix);
  layer->motionTiming() = timing;
  layer->setHidden(hidden);
  layer->setLocked(locked);
  if (!name.isEmpty()) layer->setName(name);
  if (box) {
    const int x = roundCoordinate(box->x()), y = roundCoordinate(box->y());
    const int w = roundCoordinate(box->width()), h = roundCoordinate(box->height());
    // The box is where the picture's pixels lie on the canvas; one larger than any canvas is
    // not kept, so that no picture of that size is ever made for it.
    if (w >= 1 && h >= 1 && w <= MaxCanvasSide && h <= MaxCanvasSide)
      layer->setBBox(QRect(x, y, w, h));
  }
  m_sketch->addLayer(layer);
  checkPicture(layer);
}

void PlvReader::readArrow() {
  QString text;
  int borderSize = 1;
  QPointF start, mid, end, edge;
  double startWidth = 10, endWidth = 10;
  readChildren([&](QStringView name) {
    if (name == PlvName::ArrowText)
      text = readString();
    else if (name == PlvName::BorderSize)
      borderSize = std::clamp(readInt(), 0, MaxBorderSize);
    else if (name == PlvName::Start)
      start = readValue(&PlvReader::readPoint);
    else if (name == PlvName::Mid)
      mid = readValue(&PlvReader::readPoint);
    else if (name == PlvName::End)
      end = readValue(&PlvReader::readPoint);
    else if (name == PlvName::Edge)
      edge = readValue(&PlvReader::readPoint);
    else if (name == PlvName::StartWidth)
      startWidth = readDouble();
    else if (name == PlvName::EndWidth)
      endWidth = readDouble();
    else
      return false;
    return true;
  });
  auto *arrow = new Arrow();
  arrow->setStart(start);
  arrow->setMid(mid);
  arrow->setEnd(end);
  arrow->setArrowCornerOffset(edge);
  arrow->setStartWidth(startWidth);
  arrow->setEndWidth(endWidth);
  arrow->text = text;
  arrow->borderSize = borderSize;
  m_sketch->addArrow(arrow);
}

void PlvReader::readText(Sketch *sketch) {
  std::optional<QRectF> rect;
  QString html;
  readChildren([&](QStringView name) {
    if (name == PlvName::Rect)
      rect = readValue(&PlvReader::readRect);
    else if (name == PlvName::Html)
      html = readString();
    else
      return false;
    return true;
  });
  auto *text = new Text();
  text->setHtml(html);
  // The stored rectangle wins over the size the text itself takes. A box stored without one, or
  // with no size, takes its text's size, as a new box does: otherwise its text could never be
  // seen.
  if (rect && rect->width() > 0 && rect->height() > 0)
    text->setRect(*rect);
  else if (rect)
    text->move(rect->topLeft());
  sketch->addText(text);
}

bool PlvReader::readMotionTiming(QStringView tag, MotionTiming &timing) {
  if (tag == PlvName::hasLinearPath)
    timing.hasLinearPath = readInt() != 0;
  else if (tag == PlvName::curveControlPoint)
    timing.curveControlPoint = readValue(&PlvReader::readPoint);
  else if (tag == PlvName::StartOffset)
    timing.startOffset = frames(readInt());
  else if (tag == PlvName::EndOffset)
    timing.endOffset = frames(readInt());
  else if (tag == PlvName::EaseIn)
    timing.easeIn = frames(readInt());
  else if (tag == PlvName::EaseOut)
    timing.easeOut = frames(readInt());
  else
    return false;
  return true;
}

void PlvReader::readCamera() {
  auto *camera = new Camera();
  m_sketch->setCamera(camera);
  std::optional<QPointF> startPos, endPos;
  std::optional<double> startScale, endScale, startAngle, endAngle;
  QString startLabel, endLabel;
  readChildren([&](QStringView name) {
    if (readMotionTiming(name, camera->motionTiming())) return true;
    if (name == PlvName::StartLabel)
      startLabel = readString();
    else if (name == PlvName::EndLabel)
      endLabel = readString();
    else if (name == PlvName::startCameraLinked)
      camera->startCameraLinked = readInt() != 0;
    else if (name == PlvName::endCameraLinked)
      camera->endCameraLinked = readInt() != 0;
    else if (name == PlvName::StartPos)
      startPos = readValue(&PlvReader::readPoint);
    else if (name == PlvName::StartScale)
      startScale = readDouble();
    else if (name == PlvName::StartAngle)
      startAngle = readDouble();
    else if (name == PlvName::EndPos)
      endPos = readValue(&PlvReader::readPoint);
    else if (name == PlvName::EndScale)
      endScale = readDouble();
    else if (name == PlvName::EndAngle)
      endAngle = readDouble();
    else
      return false;
    return true;
  });
  camera->startLabel = startLabel;
  camera->endLabel = endLabel;
  // A framing stored in the document is applied wherever it lies, the canvas corner included;
  // the setters refuse scales that are not positive. A scale or angle without its position is
  // not a framing: the writer keeps none of it, so it is not taken either.
  if (startPos) {
    if (startScale) camera->setStartScale(*startScale);
    if (startAngle) camera->setStartAngle(*startAngle);
    camera->setStartPos(*startPos);
  }
  if (endPos) {
    if (endScale) camera->setEndScale(*endScale);
    if (endAngle) camera->setEndAngle(*endAngle);
    camera->setEndPos(*endPos);
  }
}

TSmartPointerT<Transition> PlvReader::readTransition(bool start) {
  int type = 0, duration = 0, startDuration = -1, endDuration = -1;
  QColor color = Qt::black;
  readChildren([&](QStringView name) {
    if (name == PlvName::Type)
      type = readInt();
    else if (name == PlvName::Duration)
      duration = readInt();
    else if (name == PlvName::StartDuration)
      startDuration = readInt();
    else if (name == PlvName::EndDuration)
      endDuration = readInt();
    else if (name == PlvName::Color)
      color = readValue(&PlvReader::readColor);
    else
      return false;
    return true;
  });
  // Fades and dissolves divide by their lengths: each lasts at least one frame.
  TSmartPointerT<Transition> t;
  switch (type) {
  case Transition::FadeInType:
    t = new FadeInTransition(m_panel, color);
    t->setDuration(positive(duration, MaxPanelDuration, 1));
    return t;
  case Transition::FadeOutType:
    t = new FadeOutTransition(m_panel, color);
    t->setDuration(positive(duration, MaxPanelDuration, 1));
    return t;
  case Transition::DissolveType:
  case Transition::WipeLeftType:
  case Transition::WipeRightType:
    if (start) {
      // A two-panel transition is read whole from its first panel's end; the panel read right
      // after that one takes it, while the first panel still holds it.
      std::swap(t, m_pendingTransition);
      Panel *first = t ? t->getFirstPanel() : nullptr;
      if (!first || first != m_previousPanel || first->getEndTransition() != t.getPointer())
        return TSmartPointerT<Transition>();
      t->setSecondPanel(m_panel);
      return t;
    }
    if (type == Transition::DissolveType)
      t = new DissolveTransition(m_panel, nullptr);
    else
      t = new WipeTransition(m_panel, nullptr, type == Transition::WipeLeftType);
    t->setStartDuration(positive(startDuration, MaxPanelDuration, 1));
    t->setEndDuration(positive(endDuration, MaxPanelDuration, 1));
    m_pendingTransition = t;
    return t;
  default: return TSmartPointerT<Transition>();
  }
}

void PlvReader::readStartTransition() {
  const TSmartPointerT<Transition> t = readTransition(true);
  // A dissolve this panel no longer starts with no longer leads into it.
  Transition *old = m_panel->getStartTransition();
  if (old && old != t.getPointer() && old->getSecondPanel() == m_panel)
    old->setSecondPanel(nullptr);
  m_panel->setStartTransition(t.getPointer());
}

void PlvReader::readEndTransition() {
  const TSmartPointerT<Transition> t = readTransition(false);
  m_panel->setEndTransition(t.getPointer());
}

void PlvReader::readSketchNote() {
  m_sketchNote = new Sketch(m_panel);
  m_panel->setSketchNote(m_sketchNote);
  readChildren([this](QStringView name) {
    if (name == PlvName::MainMatrix)
      m_sketchNote->setMainMatrix(readValue(&PlvReader::readMatrix));
    else if (name == PlvName::SketchNoteLayer)
      readSketchNoteLayer();
    else
      return false;
    return true;
  });
}

void PlvReader::readSketchNoteLayer() {
  QTransform matrix;
  QString pixmap;
  readChildren([&](QStringView name) {
    if (name == PlvName::matrix)
      matrix = readValue(&PlvReader::readMatrix);
    else if (name == PlvName::pixmap)
      pixmap = readString();
    else
      return false;
    return true;
  });
  auto *layer = new Layer(TFilePath(companionPath(pixmap)), Placement::fromMatrix(matrix), false);
  m_sketchNote->addLayer(layer);
  checkPicture(layer);
}

// --- Exposure-sheet pages

void PlvReader::readXSheetPage() {
  auto *page = new XSheetPage(m_scene);
  m_page = page;
  page->setNumber(toInt(m_stream.attributes().value(PlvName::number)));
  readChildren([this](QStringView name) {
    if (name != PlvName::XSheetSketch) return false;
    readXSheetSketch();
    return true;
  });
  // Numbered after the scene's pages read so far, whatever the file says.
  m_scene->addXSheetPage(page);
}

void PlvReader::readXSheetSketch() {
  m_pageSketch = m_page->getSketch();
  readChildren([this](QStringView name) {
    if (name == PlvName::XSheetLayer)
      readXSheetLayer();
    else if (name == PlvName::Thumb)
      readThumb();
    else if (name == PlvName::Text)
      readText(m_pageSketch);
    else
      return false;
    return true;
  });
}

void PlvReader::readXSheetLayer() {
  QString pixmap;
  readChildren([&](QStringView name) {
    if (name != PlvName::pixmap) return false;
    pixmap = readString();
    return true;
  });
  // A page has one drawing: a later one replaces an earlier one.
  while (m_pageSketch->getLayerCount() > 0)
    m_pageSketch->removeLayer(0);
  m_pageSketch->createXSheetLayer(companionPath(pixmap));
  checkPicture(m_pageSketch->getLayer(0));
}

void PlvReader::readThumb() {
  int frame = 0;
  QRectF rect;
  readChildren([&](QStringView name) {
    if (name == PlvName::Frame)
      frame = std::clamp(readInt(), 0, LastPageRow);
    else if (name == PlvName::Rect)
      rect = readValue(&PlvReader::readRect);
    else
      return false;
    return true;
  });
  auto *thumb = new XSheetThumb(m_page);
  thumb->setFrame(frame);
  // Its picture is made at the size of the rectangle: none larger than a canvas.
  const int w = std::clamp(roundCoordinate(rect.width()), 0, MaxCanvasSide);
  const int h = std::clamp(roundCoordinate(rect.height()), 0, MaxCanvasSide);
  thumb->setRect(QRect(roundCoordinate(rect.x()), roundCoordinate(rect.y()), w, h));
  m_pageSketch->addXSheetThumb(thumb);
}

// --- Companion folder

QString PlvReader::companionPath(const QString &name) {
  if (name.isEmpty()) return QString();
  const QString path = CompanionFolder::filePath(m_fileInfo, name);
  // Treated as a missing file; the load names it once.
  if (path.isEmpty() && !m_refusedNames.contains(name)) m_refusedNames.append(name);
  return path;
}

void PlvReader::checkPicture(Layer *layer) {
  const QString path = layer->getPath().getQString();
  // A picture named to the user as missing (or as a refused name) with this load: a save names it
  // without writing one, where one that goes missing later is a loss it reports.
  if (path.isEmpty() || m_missingSet.contains(path)) {
    layer->markPictureMissing();
    return;
  }
  // Each file once: other layers showing it find out when they first need their pixels.
  if (m_checkedPictures.contains(path)) return;
  m_checkedPictures.insert(path);
  const Entry entry = folderEntry(path);
  if (entry == Entry::Missing) {
    m_missingPictures << path;
    m_missingSet.insert(path);
    layer->markPictureMissing();
    return;
  }
  if (entry != Entry::File) return;
  QImageReader reader(path);
  // Reading fails at once for such a file; the layer then keeps the file and notes it.
  if (!reader.canRead()) layer->getRaster(false);
}

PlvReader::Entry PlvReader::folderEntry(const QString &path) {
  const QString folder = CompanionFolder::folderPath(m_fileInfo) + QLatin1Char('/');
  if (!path.startsWith(folder) || path.indexOf(QLatin1Char('/'), folder.size()) >= 0) {
    const QFileInfo info(path);
    return !info.exists() ? Entry::Missing : info.isFile() ? Entry::File : Entry::Other;
  }
  if (!m_folderListed) {
    // One listing of the folder instead of a look at each picture: a document of a thousand
    // panels names thousands of them. Links count as what they point at, broken ones as missing.
    m_folderListed = true;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
      it.next();
      const QFileInfo info = it.fileInfo();
      if (info.exists())
        m_folderEntries.insert(info.fileName(), info.isFile() ? Entry::File : Entry::Other);
    }
  }
  return m_folderEntries.value(path.mid(folder.size()), Entry::Missing);
}

QStringList PlvReader::loadNotices() {
  QStringList parts = m_soundMessages;
  if (!m_refusedNames.isEmpty())
    parts << QObject::tr("These file names do not name a file in the storyboard's folder and "
                         "were not used:\n%1")
                 .arg(m_refusedNames.join(QLatin1Char('\n')));
  if (!m_missingPictures.isEmpty())
    parts << QObject::tr("These pictures are missing:\n%1")
                 .arg(m_missingPictures.join(QLatin1Char('\n')));
  const QStringList unreadable = Layer::takeUnreadablePictures();
  if (!unreadable.isEmpty())
    parts << QObject::tr("These pictures could not be read:\n%1")
                 .arg(unreadable.join(QLatin1Char('\n')));
  return parts;
}
