#include "document/plvwriter.h"

#include "document/companionfolder.h"
#include "document/documentstatus.h"
#include "document/fileops.h"
#include "document/plvcommon.h"
#include "document/plvnames.h"
#include "document/plvvalues.h"
#include "model/arrow.h"
#include "model/audiotrack.h"
#include "model/camera.h"
#include "model/caption.h"
#include "model/dialogue.h"
#include "model/layer.h"
#include "model/motiontiming.h"
#include "model/panel.h"
#include "model/placement.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"
#include "model/textbox.h"
#include "model/transition.h"
#include "model/xsheetpage.h"

#include "tsoundio.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using CompanionFolder::entryExists;
using CompanionFolder::isSameFile;
using CompanionFolder::normalPath;
using Plv::boolean;
using Plv::number;

namespace {
bool sameContent(const QString &a, const QString &b) {
  QFile fa(a), fb(b);
  if (fa.size() != fb.size()) return false;
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
  constexpr qint64 chunk = 1 << 16;
  while (!fa.atEnd()) {
    const QByteArray x = fa.read(chunk), y = fb.read(chunk);
    if (x != y || x.isEmpty()) return false;
  }
  return fb.atEnd();
}

// Whether the sound file holds exactly these samples, in the same format.
bool holdsSamples(const QString &path, const TSoundTrackP &samples) {
  TSoundTrackP read;
  try {
    if (!TSoundTrackReader::load(TFilePath(path), read) || !read) return false;
  } catch (...) {
    // A file that does not read as a sound (or not whole) holds no samples of this one.
    return false;
  }
  const qint64 bytes = qint64(samples->getSampleCount()) * samples->getSampleSize();
  return read->getFormat() == samples->getFormat() &&
         read->getSampleCount() == samples->getSampleCount() &&
         std::equal(read->getRawData(), read->getRawData() + bytes, samples->getRawData());
}

// The audio file's own name, cleaned of what the document cannot store exactly (no character
// XML cannot hold, none a plain name refuses), or the clip would not find its file on the next
// load. Empty when nothing is left to name it.
QString storableAudioName(const QString &path) {
  QString name = QFileInfo(path).fileName();
  if (name.isEmpty()) return QString();
  QString storable;
  for (const QChar c : Plv::xmlText(name))
    if (c.unicode() >= 0x20 && c != QLatin1Char('/') && c != QLatin1Char('\\')) storable += c;
  if (storable != name) {
    const int dot = storable.lastIndexOf(QLatin1Char('.'));
    // Nothing left before the suffix: a stem of our own.
    if (dot == 0 || storable.isEmpty()) storable.prepend(QStringLiteral("audio"));
    name = storable;
  }
  return CompanionFolder::isPlainName(name) ? name : QString();
}

// The n-th name tried for a file of the name (from 1): the name itself, then "stem_n.suffix".
QString numberedName(const QString &name, int n) {
  if (n == 1) return name;
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString suffix = dot > 0 ? name.mid(dot) : QString();
  return stem + QLatin1Char('_') + QString::number(n) + suffix;
}

constexpr int kMaxNumberedNames = 100000;

// The files one per line; past the first ten, how many more.
QString fileList(const QStringList &files) {
  constexpr int shown = 10;
  QStringList lines = files.mid(0, shown);
  if (files.size() > shown) lines << QObject::tr("and %n more", nullptr, int(files.size() - shown));
  return lines.join(QLatin1Char('\n'));
}
} // namespace

PlvWriter::PlvWriter(Larkmere::StoryBoard *storyBoard, const QFileInfo &file)
    : m_storyBoard(storyBoard), m_fileInfo(file), m_folder(CompanionFolder::folderPath(file)),
      m_transaction(m_folder, file.absoluteFilePath()) {
  m_stream.setAutoFormatting(true);
  const QList<Layer *> live = Layer::liveLayers();
  m_before.reserve(size_t(live.size()));
  for (Layer *layer : live)
    m_before.emplace_back(layer, layer->getPictureState());
  const QString baseName = m_fileInfo.baseName();
  // The base name names the folder and every picture. An empty one (a name starting with ".")
  // would make the document's own folder the companion folder, whose other files a save could
  // replace and delete; one the document cannot store as it is would lose the pictures on the
  // next load.
  if (!CompanionFolder::isPlainName(baseName) || Plv::xmlText(baseName) != baseName) {
    fail(m_fileInfo.absoluteFilePath(),
         QObject::tr("The file name cannot name the storyboard's folder and pictures"));
  } else {
    makeFolder();
  }
  CompanionFolder::updateLayersImageFileName(m_storyBoard, m_folder + QLatin1Char('/') + baseName);
  m_named = CompanionFolder::namedLayers(m_storyBoard);
  m_namedSet = QSet<Layer *>(m_named.cbegin(), m_named.cend());
  for (Layer *layer : std::as_const(m_named))
    layer->setStoryBoardSerial(m_storyBoard->getSerial());
}

PlvWriter::~PlvWriter() { rollback(); }

void PlvWriter::fail(const QString &file, const QString &reason) {
  if (m_status.ok()) m_status = DocumentStatus::cannotWrite(file, reason);
}

bool PlvWriter::makeFolder() {
  if (!QFileInfo(m_folder).isDir()) {
    if (entryExists(m_folder)) {
      fail(m_folder, QObject::tr("A file of that name is in the way"));
      return false;
    }
    if (!QDir().mkpath(m_folder)) {
      fail(m_folder, QObject::tr("The folder cannot be made"));
      return false;
    }
    m_madeFolder = true;
  }
  m_canonicalFolder = QFileInfo(m_folder).canonicalFilePath();
  if (m_canonicalFolder.isEmpty()) fail(m_folder, QObject::tr("The folder cannot be made"));
  return !m_canonicalFolder.isEmpty();
}

bool PlvWriter::inFolder(const QString &path) const {
  return CompanionFolder::isInFolder(m_canonicalFolder, path);
}

bool PlvWriter::beginTransaction() {
  QString failed, why;
  if (!m_transaction.begin(&failed, &why)) fail(failed, why);
  return m_status.ok();
}

void PlvWriter::writeText(const QString &name, const QString &text) {
  Plv::writeText(m_stream, name, text);
}

DocumentStatus PlvWriter::writeFile(QIODevice *device, bool onlyModified) {
  m_onlyModified = onlyModified;
  if (!canStart()) return takeBack();
  writeXml(device);
  // A device that failed part way leaves a document nobody can read: say so.
  if (m_stream.hasError()) fail(m_fileInfo.absoluteFilePath(), device->errorString());
  return finish();
}

DocumentStatus PlvWriter::writeDocument(bool onlyModified) {
  m_onlyModified = onlyModified;
  if (!canStart()) return takeBack();
  // The document is small beside its pictures: it is made whole in memory and written at once.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  writeXml(&buffer);
  const QString document = m_fileInfo.absoluteFilePath();
  QString why;
  if (m_stream.hasError()) fail(document, buffer.errorString());
  if (m_status.ok() && beginTransaction() && !m_transaction.stageDocument(buffer.data(), &why))
    fail(document, why);
  return finish();
}

DocumentStatus PlvWriter::finish() {
  findLostPictures();
  if (m_status.ok()) writePictures();
  if (m_status.ok()) prepareOutsideLayers();
  QString failed, why;
  if (m_status.ok() && !m_transaction.commit(&failed, &why)) fail(failed, why);
  if (!m_status.ok()) return takeBack();
  commit();
  reportLostFiles();
  return m_status;
}

void PlvWriter::findLostPictures() {
  for (Layer *layer : std::as_const(m_named)) {
    const QString path = layer->getPath().getQString();
    if (layer->getStatus() != Layer::NotLoaded || QFileInfo(path).isFile()) continue;
    // Named again as it was, so that the picture comes back if its file does. One missing when
    // the document was read was told of then; one gone since is told of by this save.
    m_missing.insert(layer);
    if (layer->isPictureMissing()) continue;
    m_lostLayers << layer;
    m_lostPictures << QDir::toNativeSeparators(path.isEmpty() ? layer->getTargetImagePath() : path);
  }
}

void PlvWriter::reportLostFiles() {
  // Told once, as at a read: the next save names them without a word.
  for (Layer *layer : std::as_const(m_lostLayers))
    layer->markPictureMissing();
  QStringList parts;
  if (!m_lostPictures.isEmpty())
    parts << QObject::tr("These pictures of the storyboard are missing, so they cannot be "
                         "saved:\n%1")
                 .arg(fileList(m_lostPictures));
  if (!m_lostSounds.isEmpty())
    parts << QObject::tr("These sounds of the storyboard are missing, so they cannot be "
                         "saved:\n%1")
                 .arg(fileList(m_lostSounds));
  if (!parts.isEmpty()) m_status.notices << parts.join(QStringLiteral("\n\n"));
}

void PlvWriter::writeXml(QIODevice *device) {
  const int audioCount = m_storyBoard->getAudioTrackCount();
  const int sceneCount = m_storyBoard->getSceneCount();

  holdMissingSoundNames();

  m_stream.setDevice(device);
  m_stream.writeStartDocument();
  m_stream.writeStartElement(PlvName::Storyboard);
  m_stream.writeAttribute(PlvName::version, QStringLiteral("3.4P"));

  writeCaptions();

  Plv::writeSettings(m_stream, *m_storyBoard, true);

  m_stream.writeStartElement(PlvName::Notes);
  writeText(PlvName::text, m_storyBoard->getNotes());
  m_stream.writeEndElement();

  m_stream.writeStartElement(PlvName::Info);
  writeText(PlvName::SceneCount, number(sceneCount));
  writeText(PlvName::AudioStripCount, number(audioCount));
  writeText(PlvName::TimeLineScaleFactor, number(m_storyBoard->getTimeLineScaleFactor()));
  m_stream.writeEndElement();

  if (m_progress) m_progress->start(QObject::tr("Saving Storyboard..."), sceneCount + audioCount);
  for (int i = 0; i < sceneCount; ++i) {
    writeScene(m_storyBoard->getScene(i));
    if (m_progress) m_progress->setValue(i);
  }
  for (int j = 0; j < audioCount; ++j) {
    writeAudioTrack(m_storyBoard->getAudioTrack(j));
    if (m_progress) m_progress->setValue(sceneCount + j);
  }

  for (int j = 0; j < m_storyBoard->getDialogueCount(); ++j) {
    Dialogue *dialogue = m_storyBoard->getDialogue(j);
    if (dialogue && !dialogue->isEmpty()) writeDialogue(j, dialogue);
  }
  const int animationCount = m_storyBoard->getAnimationCount();
  for (int j = 0; j < animationCount; ++j)
    writeAnimationStrip(j, m_storyBoard->isAnimationStripVisible(j));

  m_stream.writeEndElement();
  m_stream.writeEndDocument();
}

void PlvWriter::writeCaptions() {
  m_stream.writeStartElement(PlvName::Captions);
  for (const QString &title : m_storyBoard->getCaptionTitles())
    writeText(PlvName::CaptionTitle, title);
  m_stream.writeEndElement();
}

// --- Scenes, panels, tracks

void PlvWriter::writeScene(Larkmere::Scene *scene) {
  if (!scene) return;
  m_stream.writeStartElement(PlvName::Scene);
  m_stream.writeAttribute(PlvName::number, number(scene->getNumber()));
  for (int i = 0; i < scene->getPanelCount(); ++i)
    writePanel(scene->getPanel(i));
  for (int i = 0; i < scene->getXSheetPageCount(); ++i)
    writeXSheetPage(scene->getXSheetPage(i));
  m_stream.writeEndElement();
}

void PlvWriter::writePanel(Larkmere::Panel *panel) {
  if (!panel) return;
  m_stream.writeStartElement(PlvName::Panel);
  m_stream.writeAttribute(PlvName::number, number(panel->getNumber()));
  writeText(PlvName::Note1, panel->getNote1());
  writeText(PlvName::Note2, panel->getNote2());
  writeText(PlvName::Frames, number(panel->getTime()));
  if (panel->getSketch()) writeSketch(panel->getSketch());
  m_stream.writeStartElement(PlvName::PanelCaptions);
  for (int i = 0; i < panel->getCaptionCount(); ++i)
    writeText(PlvName::Text, panel->getCaption(i)->getText());
  m_stream.writeEndElement();
  if (panel->getStartTransition()) writeStartTransition(panel->getStartTransition());
  if (panel->getEndTransition()) writeEndTransition(panel->getEndTransition());
  if (panel->hasSketchNote() && panel->getSketchNote()) writeSketchNote(panel->getSketchNote());
  m_stream.writeEndElement();
}

void PlvWriter::holdMissingSoundNames() {
  QStringList files = m_storyBoard->getMissingSoundFiles();
  for (int j = 0; j < m_storyBoard->getAudioTrackCount(); ++j) {
    const AudioTrack *track = m_storyBoard->getAudioTrack(j);
    for (int i = 0; i < track->getSoundSequenceCount(); ++i)
      if (const SoundSequence *clip = track->getSoundSequence(i); !clip->hasSound())
        files << clip->fileName;
  }
  m_missingAudio.clear();
  for (const QString &file : std::as_const(files))
    if (!QFileInfo(file).isFile()) m_missingAudio.insert(storableAudioName(file));
}

void PlvWriter::writeAudioTrack(AudioTrack *track) {
  if (!track) return;
  Plv::writeAudioStripStart(m_stream, *track);
  for (int i = 0; i < track->getSoundSequenceCount(); ++i)
    writeSoundSequence(track->getSoundSequence(i));
  m_stream.writeEndElement();
}

void PlvWriter::writeSoundSequence(SoundSequence *clip) {
  if (!clip) return;
  QString name = saveAudio(clip->fileName, clip->soundTrack);
  // A clip without sound is named as it was read, without a word (the read told of it), unless
  // its file is back and stored as any clip's: the next open finds it once the file is back.
  if (name.isEmpty() && !clip->hasSound()) name = storableAudioName(clip->fileName);
  if (!name.isEmpty()) {
    Plv::writeSoundSequence(m_stream, *clip, name);
    return;
  }
  const QString lost = clip->fileName.isEmpty()
                           ? QObject::tr("the clip at frame %1").arg(clip->startFrame)
                           : QDir::toNativeSeparators(clip->fileName);
  if (!m_lostSounds.contains(lost)) m_lostSounds << lost;
}

void PlvWriter::writeDialogue(int index, Dialogue *dialogue) {
  m_stream.writeStartElement(PlvName::Dialogue);
  m_stream.writeAttribute(PlvName::index, number(index));
  if (dialogue) {
    // By frame, so that the same track always gives the same document.
    const QHash<int, DialogueElement> &elements = dialogue->getElements();
    std::vector<int> frames(elements.keyBegin(), elements.keyEnd());
    std::sort(frames.begin(), frames.end());
    for (int frame : frames) {
      const DialogueElement &e = elements[frame];
      if (e.comment.isEmpty() && e.phoneme.isEmpty()) continue;
      m_stream.writeEmptyElement(PlvName::Row);
      m_stream.writeAttribute(PlvName::Frame, number(frame));
      m_stream.writeAttribute(PlvName::Comment, Plv::xmlText(e.comment));
      m_stream.writeAttribute(PlvName::Phoneme, Plv::xmlText(e.phoneme));
    }
  }
  m_stream.writeEndElement();
}

void PlvWriter::writeAnimationStrip(int index, bool visible) {
  Plv::writeAnimationStrip(m_stream, index, visible);
}

// --- Sketches

void PlvWriter::writeSketch(Sketch *sketch) {
  m_stream.writeStartElement(PlvName::Sketch);
  writeMatrix(PlvName::MainMatrix, sketch->getMainMatrix());
  for (int i = 0; i < sketch->getLayerCount(); ++i)
    writeLayer(sketch->getLayer(i));
  for (int i = 0; i < sketch->getVectorObjectCount(); ++i) {
    VectorObject *object = sketch->getVectorObject(i);
    if (object->getType() == VectorObject::ArrowType)
      Plv::writeArrow(m_stream, *static_cast<Arrow *>(object));
    else if (object->getType() == VectorObject::TextType)
      Plv::writeTextBox(m_stream, *static_cast<Text *>(object));
  }
  if (Camera *camera = sketch->getCamera()) {
    m_stream.writeStartElement(PlvName::Camera);
    writeText(PlvName::StartLabel, camera->startLabel);
    writeText(PlvName::EndLabel, camera->endLabel);
    writeText(PlvName::hasLinearPath, boolean(camera->hasLinearPath));
    writeText(PlvName::startCameraLinked, boolean(camera->startCameraLinked));
    writeText(PlvName::endCameraLinked, boolean(camera->endCameraLinked));
    writePoint(PlvName::curveControlPoint, camera->curveControlPoint);
    if (camera->hasStart) {
      writePoint(PlvName::StartPos, camera->startPos);
      writeText(PlvName::StartScale, number(camera->startScale));
      writeText(PlvName::StartAngle, number(camera->startAngle));
    }
    if (camera->hasEnd) {
      writePoint(PlvName::EndPos, camera->endPos);
      writeText(PlvName::EndScale, number(camera->endScale));
      writeText(PlvName::EndAngle, number(camera->endAngle));
    }
    writeMotionTiming(camera->motionTiming());
    m_stream.writeEndElement();
  }
  m_stream.writeEndElement();
}

void PlvWriter::writeLayer(Layer *layer) {
  if (!layer) return;
  m_stream.writeStartElement(PlvName::Layer);
  if (layer->isBackground()) {
    // The background never moves: it is stored, and kept, at the identity.
    layer->setPlacement(Placement(), Layer::StartMatrix);
    layer->setPlacement(Placement(), Layer::EndMatrix);
  } else {
    // The picture file holds only the box of visible pixels; bbox says where it lies.
    const Layer::Status status = layer->getStatus();
    const QRect &box = layer->getBBox();
    if (box.left() > box.right() || box.top() > box.bottom()) layer->enlargePixmap();
    layer->updatePixmapBBox();
    // Reading the picture for the crop marks it as the file's; a layer due to be written (a
    // picture kept in another format) must stay due.
    if (status == Layer::Modified && layer->getStatus() != Layer::Modified)
      layer->setStatus(Layer::Modified);
  }
  writeText(PlvName::currentMatrixPos, number(int(layer->getCurrentMatrixPos())));
  writePlacement(PlvName::startPlacement, layer->getPlacement(Layer::StartMatrix));
  writePlacement(PlvName::endPlacement, layer->getPlacement(Layer::EndMatrix));
  writeText(PlvName::hasLinearPath, boolean(layer->hasLinearPath));
  writePoint(PlvName::curveControlPoint, layer->curveControlPoint);
  writeText(PlvName::pixmap, savePixmap(layer));
  if (!layer->isBackground()) writeRect(QRectF(layer->getBBox()), PlvName::bbox);
  writeText(PlvName::name, layer->getName());
  writeText(PlvName::locked, boolean(layer->isLocked()));
  writeText(PlvName::hidden, boolean(layer->isHidden()));
  writeMotionTiming(layer->motionTiming());
  m_stream.writeEndElement();
}

void PlvWriter::writeMotionTiming(const MotionTiming &timing) {
  Plv::writeMotionTiming(m_stream, timing);
}

void PlvWriter::writeTransition(const QString &element, Transition *t) {
  Plv::writeTransition(m_stream, element, *t);
}

void PlvWriter::writeStartTransition(Transition *transition) {
  if (transition) writeTransition(PlvName::StartTransition, transition);
}

void PlvWriter::writeEndTransition(Transition *transition) {
  if (transition) writeTransition(PlvName::EndTransition, transition);
}

void PlvWriter::writeSketchNote(Sketch *sketchNote) {
  m_stream.writeStartElement(PlvName::SketchNote);
  writeMatrix(PlvName::MainMatrix, sketchNote->getMainMatrix());
  if (Layer *layer = sketchNote->getLayer(0)) writeSketchNoteLayer(layer);
  m_stream.writeEndElement();
}

void PlvWriter::writeSketchNoteLayer(Layer *layer) {
  m_stream.writeStartElement(PlvName::SketchNoteLayer);
  writeMatrix(PlvName::matrix, layer->getPlacement(Layer::StartMatrix).getMatrix());
  writeText(PlvName::pixmap, savePixmap(layer));
  m_stream.writeEndElement();
}

// --- Exposure-sheet pages

void PlvWriter::writeXSheetPage(XSheetPage *page) {
  if (!page) return;
  m_stream.writeStartElement(PlvName::XSheetPage);
  m_stream.writeAttribute(PlvName::number, number(page->getNumber()));
  if (page->getSketch()) writeXSheetSketch(page->getSketch());
  m_stream.writeEndElement();
}

void PlvWriter::writeXSheetSketch(Sketch *sketch) {
  m_stream.writeStartElement(PlvName::XSheetSketch);
  // The page drawing is the sketch's one layer; thumbnails are stored as row and rectangle, their
  // pictures are made again from the panels.
  if (Layer *layer = sketch->getLayer(0)) writeXSheetLayer(layer);
  for (int i = 0; i < sketch->getVectorObjectCount(); ++i) {
    VectorObject *object = sketch->getVectorObject(i);
    if (object->getType() != VectorObject::XSheetThumbType) continue;
    const auto *thumb = static_cast<XSheetThumb *>(object);
    m_stream.writeStartElement(PlvName::Thumb);
    writeText(PlvName::Frame, number(thumb->getFrame()));
    writeRect(thumb->boundingRect(), PlvName::Rect);
    m_stream.writeEndElement();
  }
  // Text boxes written on the page come after the thumbnails, as a panel sketch writes them, so
  // that readers which know only thumbnails pass over them.
  for (int i = 0; i < sketch->getVectorObjectCount(); ++i) {
    VectorObject *object = sketch->getVectorObject(i);
    if (object->getType() == VectorObject::TextType)
      Plv::writeTextBox(m_stream, *static_cast<Text *>(object));
  }
  m_stream.writeEndElement();
}

void PlvWriter::writeXSheetLayer(Layer *layer) {
  m_stream.writeStartElement(PlvName::XSheetLayer);
  writeText(PlvName::pixmap, savePixmap(layer));
  m_stream.writeEndElement();
}

// --- Value encodings

void PlvWriter::writePoint(const QString &name, const QPointF &p) {
  Plv::writePoint(m_stream, name, p);
}

void PlvWriter::writeRect(const QRectF &r, const QString &name) {
  Plv::writeRect(m_stream, r, name);
}

void PlvWriter::writeSize(const QString &name, const QSize &s) {
  Plv::writeSize(m_stream, name, s);
}

void PlvWriter::writeColor(const QString &name, const QColor &c) {
  Plv::writeColor(m_stream, name, c);
}

void PlvWriter::writeMatrix(const QString &name, const QTransform &m) {
  Plv::writeMatrix(m_stream, name, m);
}

void PlvWriter::writePlacement(const QString &name, const Placement &p) {
  Plv::writePlacement(m_stream, name, p);
}

// --- Companion folder

void PlvWriter::plan() {
  if (m_planned) return;
  m_planned = true;
  QSet<QString> claimed;
  for (Layer *layer : std::as_const(m_named)) {
    const QString target = layer->getTargetImagePath();
    const QString saved = layer->getSavedImagePath();
    const Layer::Status status = layer->getStatus();
    if (target.isEmpty()) continue;
    if (saved.isEmpty() || !QFileInfo(saved).isFile()) {
      // Pixels with no file to hold them: a new layer, or a picture that went missing after it
      // was read; or a picture still read from a file of another name. A layer whose file is
      // missing has nothing to write.
      if (status == Layer::Loaded ||
          (status == Layer::NotLoaded && QFileInfo(layer->getPath().getQString()).isFile()))
        m_mustWrite.insert(layer);
      continue;
    }
    // A file two layers name can be renamed for one of them only; the other is written.
    const QString key = QFileInfo(saved).canonicalFilePath();
    if (claimed.contains(key)) {
      m_mustWrite.insert(layer);
      continue;
    }
    claimed.insert(key);
    if (isSameFile(saved, target)) continue;
    // Never renamed or deleted: a file outside the folder is no file of this document.
    if (!inFolder(saved)) {
      m_mustWrite.insert(layer);
      continue;
    }
    if (status == Layer::Modified) {
      m_removeOld << normalPath(saved);
    } else {
      m_renames.insert(normalPath(saved), normalPath(target));
      m_renamed << qMakePair(layer, normalPath(target));
    }
  }
}

DocumentStatus PlvWriter::renumber() {
  if (!canStart()) return takeBack();
  plan();
  if (m_renames.isEmpty() && m_removeOld.isEmpty()) return m_status;
  if (!beginTransaction()) return takeBack();
  QString why;
  // A moved picture gets its new name as a second name of the same file, and loses the old one
  // unless another picture takes it: every file keeps its bytes, whatever the order of the moves.
  for (auto it = m_renames.cbegin(); it != m_renames.cend(); ++it) {
    m_transaction.remove(it.key());
    if (!m_transaction.stageLink(it.key(), it.value(), &why)) {
      fail(it.value(), why);
      return takeBack();
    }
  }
  for (const QString &path : std::as_const(m_removeOld))
    m_transaction.remove(path);
  return m_status;
}

bool PlvWriter::canStart() {
  if (!m_storyBoard || m_finished)
    fail(m_fileInfo.absoluteFilePath(), QObject::tr("The save has ended already"));
  return m_status.ok();
}

DocumentStatus PlvWriter::takeBack() {
  rollback();
  return m_status;
}

bool PlvWriter::willWrite(Layer *layer, bool onlyModified) const {
  if (layer->getTargetImagePath().isEmpty()) return false;
  const Layer::Status status = layer->getStatus();
  if (status == Layer::Modified) return true;
  // A picture missing since the document was read: a blank would take its place for good.
  if (status == Layer::NotLoaded && !QFileInfo(layer->getPath().getQString()).isFile())
    return false;
  if (!onlyModified) {
    // Every picture goes into the folder, but a file already in its place is not written over
    // itself.
    const QString file =
        status == Layer::NotLoaded ? layer->getPath().getQString() : layer->getSavedImagePath();
    return !(QFileInfo(file).isFile() && isSameFile(file, layer->getTargetImagePath()));
  }
  if (m_planned) return m_mustWrite.contains(layer);
  const QString saved = layer->getSavedImagePath();
  return status == Layer::Loaded && (saved.isEmpty() || !QFileInfo(saved).isFile());
}

QStringList PlvWriter::filesToReplace(bool onlyModified) {
  QSet<QString> files;
  if (onlyModified) {
    plan();
    for (const QString &path : std::as_const(m_removeOld))
      files.insert(path);
    for (auto it = m_renames.cbegin(); it != m_renames.cend(); ++it) {
      files.insert(it.key());
      if (entryExists(it.value())) files.insert(it.value());
    }
  }
  for (Layer *layer : std::as_const(m_named))
    if (willWrite(layer, onlyModified) && entryExists(layer->getTargetImagePath()))
      files.insert(normalPath(layer->getTargetImagePath()));
  QStringList list(files.cbegin(), files.cend());
  list.sort();
  return list;
}

QString PlvWriter::savePixmap(Layer *layer) {
  const QString target = layer->getTargetImagePath();
  if (willWrite(layer, m_onlyModified)) {
    PictureJob job;
    job.layer = layer;
    job.target = normalPath(target);
    const bool held = std::any_of(m_jobs.cbegin(), m_jobs.cend(),
                                  [&](const PictureJob &j) { return j.target == job.target; });
    if (!held) {
      // A picture not read since the document was opened, or one that does not decode, is
      // copied as it is: nothing is lost to decoding, and nothing needs loading.
      job.copy =
          layer->getStatus() == Layer::NotLoaded &&
          (layer->isPictureUnreadable() || QFileInfo(layer->getPath().getQString()).isFile());
      if (job.copy) job.copyFrom = layer->getPath().getQString();
      m_jobs.push_back(std::move(job));
    }
  }
  return QFileInfo(target).fileName();
}

bool PlvWriter::writePictures() {
  if (m_jobs.empty()) return true;
  if (!beginTransaction()) return false;
  for (PictureJob &job : m_jobs) {
    if (!inFolder(job.target)) {
      fail(job.target, QObject::tr("The file is not in the storyboard's folder"));
      return false;
    }
    job.staged = m_transaction.stage(job.target);
  }
  // Each job writes its own file; the pictures are encoded side by side, each worker holding
  // one encoded picture at a time beside the layers' own pixels.
  QtConcurrent::blockingMap(m_jobs, [](PictureJob &job) {
    if (job.copy) {
      job.ok = FileOps::copyFile(job.copyFrom, job.staged, &job.error);
    } else {
      const TRasterP raster = job.layer->getRaster(false);
      job.ok = CompanionFolder::writePicture(job.staged, QFileInfo(job.target).suffix(), raster,
                                             &job.error);
    }
  });
  for (const PictureJob &job : m_jobs)
    if (!job.ok) {
      fail(job.target, job.error);
      return false;
    }
  return true;
}

// Layers of this storyboard outside it (held by its undo records or its clipboard) whose files
// this save moves or takes away: they follow their file, or take their pixels into memory now,
// while the file is still there, and are written by the next save that holds them again. Those
// that read from a file outside the folder (the folder of the name saved before a save under a
// new name) get a copy of it kept in the folder: whatever an undo brings back can be saved again,
// whatever becomes of the other folder. A layer of another storyboard is never this save's.
bool PlvWriter::prepareOutsideLayers() {
  const QList<Layer *> liveList = Layer::liveLayers();
  const QSet<Layer *> live(liveList.cbegin(), liveList.cend());
  for (const auto &[layer, was] : m_before) {
    if (m_namedSet.contains(layer) || !live.contains(layer) ||
        layer->getStoryBoardSerial() != m_storyBoard->getSerial())
      continue;
    Layer::PictureState after = layer->getPictureState();
    bool changed = false;
    if (!followOutsideLayer(layer, was, &after, &changed)) return false;
    if (changed) m_follow.push_back({layer, after});
  }
  return true;
}

bool PlvWriter::followOutsideLayer(Layer *layer, const Layer::PictureState &was,
                                   Layer::PictureState *after, bool *changed) {
  const QString path = normalPath(was.path.getQString());
  const QString saved = normalPath(was.savedImagePath);
  // Pixels not edited since they were read may be given back and read from the file again.
  const bool reads = layer->getStatus() != Layer::Modified;
  const auto goes = [&](const QString &p) {
    return !p.isEmpty() && inFolder(p) && m_transaction.changes(p);
  };
  *changed = true;
  if (reads && m_renames.contains(path)) {
    after->path = TFilePath(m_renames.value(path));
    if (m_renames.contains(saved)) after->savedImagePath = m_renames.value(saved);
  } else if (reads && goes(path)) {
    if (!layer->isPictureUnreadable()) layer->getRaster(false);
    // Bytes that do not decode cannot be kept in memory: the file itself is kept.
    if (layer->isPictureUnreadable()) return keepCopy(path, after);
    after->savedImagePath.clear();
    after->status = Layer::Modified;
  } else if (m_renames.contains(saved)) {
    after->savedImagePath = m_renames.value(saved);
  } else if (goes(saved)) {
    if (layer->getStatus() == Layer::NotLoaded) layer->getRaster(false);
    after->savedImagePath.clear();
    after->status = Layer::Modified;
  } else if (reads && !path.isEmpty() && !inFolder(path) && QFileInfo(path).isFile()) {
    return keepCopy(path, after);
  } else {
    *changed = false;
  }
  return true;
}

QString PlvWriter::keptPath(const QString &source) const {
  const QFileInfo info(source);
  QString stem = info.completeBaseName();
  // A copy kept by an earlier save keeps the name of its picture.
  static const QRegularExpression keptStem(QStringLiteral("^\\.(.+)\\.kept\\d*$"));
  if (const QRegularExpressionMatch match = keptStem.match(stem); match.hasMatch())
    stem = match.captured(1);
  if (stem.isEmpty()) stem = QStringLiteral("picture");
  // The picture's own suffix stays last: the naming step tells the format by it.
  const QString suffix = info.suffix().isEmpty() ? QString() : '.' + info.suffix();
  const QString start = m_folder + QStringLiteral("/.") + stem + QStringLiteral(".kept");
  QString kept = start + suffix;
  for (int n = 2; entryExists(kept) || m_transaction.hasNewContent(kept); ++n)
    kept = start + QString::number(n) + suffix;
  return kept;
}

bool PlvWriter::keepCopy(const QString &source, Layer::PictureState *after) {
  if (!beginTransaction()) return false;
  const QString kept = keptPath(source);
  // A link of the folder counts as the folder's; from elsewhere the file itself is taken, since a
  // link may point nowhere from here.
  const QString canonical = QFileInfo(source).canonicalFilePath();
  const QString from = inFolder(source) || canonical.isEmpty() ? source : canonical;
  QString why;
  if (!m_transaction.stageLink(from, kept, &why)) {
    // The hidden name alone would not tell the user what is at stake.
    fail(kept, QObject::tr("A copy of %1, a picture that Undo can bring back, cannot be kept in "
                           "the storyboard's folder: %2")
                   .arg(QDir::toNativeSeparators(source), why));
    return false;
  }
  after->path = TFilePath(kept);
  after->savedImagePath = kept;
  return true;
}

void PlvWriter::commit() {
  m_finished = true;
  QHash<Layer *, Layer::PictureState> before;
  for (const auto &[layer, state] : m_before)
    before.insert(layer, state);
  for (const Follow &follow : m_follow) {
    follow.layer->setPictureState(follow.state);
    // Pixels taken into memory above are the layer's own from now on.
    if (follow.state.status == Layer::Modified) follow.layer->setStatus(Layer::Modified);
  }

  QSet<Layer *> atTarget;
  for (const auto &renamed : std::as_const(m_renamed))
    atTarget.insert(renamed.first);
  for (const PictureJob &job : m_jobs) {
    atTarget.insert(job.layer);
    if (!job.copy) job.layer->setStatus(Layer::Loaded);
  }
  for (Layer *layer : std::as_const(m_named)) {
    const QString target = layer->getTargetImagePath();
    if (target.isEmpty()) continue;
    const Layer::PictureState &was = before[layer];
    // A layer whose picture is missing is pointed at its own name too: its old name may now be
    // another picture's.
    if (atTarget.contains(layer) || m_missing.contains(layer) ||
        isSameFile(was.savedImagePath, target) || isSameFile(was.path.getQString(), target))
      layer->setPath(TFilePath(target));
    layer->setSavedImagePath(target);
  }
  m_jobs.clear();
  m_follow.clear();
}

void PlvWriter::rollback() {
  if (m_finished) return;
  m_finished = true;
  m_transaction.rollback();
  if (m_madeFolder) QDir().rmdir(m_folder);
  for (const auto &[layer, state] : m_before)
    layer->setPictureState(state);
  m_jobs.clear();
  m_follow.clear();
}

QString PlvWriter::saveAudio(const QString &path, const TSoundTrackP &samples) {
  const QString source = normalPath(path);
  if (!source.isEmpty() && m_audioNames.contains(source)) return m_audioNames.value(source);
  const QString name = storableAudioName(path);
  const QString stored = !name.isEmpty() && QFileInfo(path).isFile()
                             ? copyAudio(path, name)
                             : audioFromMemory(name, samples);
  if (!source.isEmpty() && !stored.isEmpty()) m_audioNames.insert(source, stored);
  return stored;
}

QString PlvWriter::placeAudio(const QString &name,
                              const std::function<bool(const QString &)> &holds,
                              const std::function<bool(const QString &, QString *)> &write) {
  // The first name that is free, or that holds this very sound already: a different file of the
  // same name is never taken for it.
  for (int n = 1; n < kMaxNumberedNames; ++n) {
    const QString candidate = numberedName(name, n);
    const QString destination = m_folder + QLatin1Char('/') + candidate;
    if (m_transaction.hasNewContent(destination) || m_missingAudio.contains(candidate)) continue;
    if (!entryExists(destination)) {
      QString why;
      if (m_status.ok() && beginTransaction() && !write(m_transaction.stage(destination), &why))
        fail(destination, why);
      return candidate;
    }
    if (holds(destination)) return candidate;
  }
  return QString();
}

QString PlvWriter::copyAudio(const QString &path, const QString &name) {
  return placeAudio(
      name,
      [&](const QString &destination) {
        return isSameFile(path, destination) || sameContent(path, destination);
      },
      [&](const QString &staged, QString *why) { return FileOps::copyFile(path, staged, why); });
}

QString PlvWriter::audioFromMemory(const QString &name, const TSoundTrackP &samples) {
  if (!samples) return QString();
  const auto holds = [&](const QString &destination) { return holdsSamples(destination, samples); };
  // A copy made by an earlier save may hold this very sound under the file's own name.
  for (int n = 1; !name.isEmpty() && n < kMaxNumberedNames; ++n) {
    const QString candidate = numberedName(name, n);
    const QString destination = m_folder + QLatin1Char('/') + candidate;
    if (m_transaction.hasNewContent(destination) || m_missingAudio.contains(candidate)) continue;
    if (!entryExists(destination)) break;
    if (holds(destination)) return candidate;
  }
  // Otherwise the sound is written from the clip's samples, as WAV.
  const QString stem =
      name.isEmpty() ? QStringLiteral("audio") : QFileInfo(name).completeBaseName();
  const QString wav = (stem.isEmpty() ? QStringLiteral("audio") : stem) + QStringLiteral(".wav");
  return placeAudio(wav, holds, [&](const QString &staged, QString *why) {
    QByteArray bytes;
    return TSoundTrackWriter::encode(samples, &bytes, why) &&
           FileOps::writeFile(staged, bytes, why);
  });
}
