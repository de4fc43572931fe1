/*
 * Walks the storyboard from scene to panel to sketch to layer, then through the audio tracks, and
 * sends XML elements to the shared m_stream as it goes. Pictures and sounds reach the disk during
 * that same walk: savePixmap and saveAudio place a file and hand back the name that goes into the
 * XML. write() runs the walk into memory, so problems gathered in m_failures can still hold back
 * the document. writeFile() gives the stream its device, so the element writers depend on it
 * having run first.
 */
#include "export/celactionwriter.h"

#include "document/companionfolder.h"
#include "document/fileops.h"
#include "document/plvcommon.h"
#include "document/plvnames.h"
#include "document/plvvalues.h"
#include "export/exportreporter.h"
#include "model/arrow.h"
#include "model/audiotrack.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"
#include "model/textbox.h"
#include "model/transition.h"

#include "texception.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QSet>

using Plv::boolean;
using Plv::number;

namespace {
QString tr(const char *text) { return QCoreApplication::translate("CelActionWriter", text); }

QString parentFolder(const QString &file) {
  return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}
} // namespace

// Picture names are settled here once, so a layer added to the storyboard later has no entry and
// savePixmap returns an empty name for it. The base name ends at the first dot: both "film.v1.xml"
// and "film.v2.xml" give "film".
CelActionWriter::CelActionWriter(Larkmere::StoryBoard *storyBoard, const QFileInfo &file)
    : m_storyBoard(storyBoard), m_fileInfo(file), m_folder(CompanionFolder::folderPath(file)),
      m_base(file.baseName()) {
  m_stream.setAutoFormatting(true);
  for (const auto &[layer, end] : CompanionFolder::namedLayerEnds(storyBoard))
    m_names.insert(layer, m_base + end + QStringLiteral(".png"));
}

// Changes nothing on disk, so it can be asked before an export starts. Without a storyboard it
// returns empty, which means no objection; write() turns that case away by itself.
QString CelActionWriter::refusal() const {
  if (!m_storyBoard) return QString();
  if (m_base.isEmpty() || !CompanionFolder::isPlainName(m_base))
    return tr("The name cannot name the export's picture folder");
  // Files a storyboard (this one, or one an undo step or the clipboard still holds) reads.
  QStringList used;
  // Both paths of a layer count, the one it is read from and the one its picture was saved to,
  // since either may lie in the export folder.
  for (Layer *layer : Layer::liveLayers())
    used << layer->getPath().getQString() << layer->getSavedImagePath();
  for (int t = 0; t < m_storyBoard->getAudioTrackCount(); ++t) {
    AudioTrack *track = m_storyBoard->getAudioTrack(t);
    // A null track ends the inner loop before its clip count is asked for.
    for (int c = 0; track && c < track->getSoundSequenceCount(); ++c)
      used << track->getSoundSequence(c)->fileName;
  }
  // Only the folder directly holding a file is compared: with the export folder /a/film, a picture
  // /a/film/x.png refuses the export, while one in /a/film/old does not.
  for (const QString &file : std::as_const(used))
    if (!file.isEmpty() && CompanionFolder::isSameFile(parentFolder(file), m_folder))
      return tr("The folder %1 holds the storyboard's own pictures and sounds; choose another "
                "name or folder")
          .arg(QDir::toNativeSeparators(m_folder));
  return QString();
}

// Failures add up rather than stop the walk, so one run can report several files at once.
void CelActionWriter::fail(const QString &file, const QString &reason) {
  m_failures << cannotWriteFileMessage(file, reason);
}

// The order matters: the refusal comes before the folder is made, so a refused export leaves no
// new folder, and the document comes after the pictures and sounds it names.
bool CelActionWriter::write() {
  if (!m_storyBoard) return false;
  m_failures.clear();
  const QString document = m_fileInfo.absoluteFilePath();
  QString why = refusal();
  if (!why.isEmpty()) {
    fail(document, why);
  } else if (!FileOps::makeFolder(m_folder, &why)) {
    fail(m_folder, why);
  } else {
    // The XML is collected in memory because writing it is also what places the pictures and
    // sounds; whether the document may reach the disk is known only after the walk has ended.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // False asks for the picture of each named layer, modified or not, since the export folder may
    // hold none of them yet.
    writeFile(&buffer, false);
    // A document is written only when every file it names is in place.
    if (m_failures.isEmpty())
      placeFile(document, [&](const QString &path, QString *error) {
        return FileOps::writeFile(path, buffer.data(), error);
      });
  }
  // Without a reporter the outcome is told by the return value and failures() alone.
  if (!m_reporter) return m_failures.isEmpty();
  if (!m_failures.isEmpty()) {
    m_reporter->warning(m_failures.join(QStringLiteral("\n\n")));
    return false;
  }
  ExportClosing closing(document, m_folder);
  closing.addLeftOutSounds(m_leftOutSounds);
  m_reporter->done(closing);
  return true;
}

// The part file sits in the target's own folder, so the rename stays within one file system. For
// "film_a.png" it is ".film_a.png.part". A failure is recorded here against the target's name,
// which is why callers may ignore the result.
bool CelActionWriter::placeFile(const QString &target,
                                const std::function<bool(const QString &, QString *)> &write) {
  const QFileInfo info(target);
  const QString part =
      info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
  QString why;
  // The rename is tried only after a successful write, and whichever step fails leaves its reason
  // in the same string.
  if (!write(part, &why) || !FileOps::rename(part, target, &why)) {
    // The half-written part is cleared away; an error in doing so is dropped so that the first
    // reason is the one reported.
    FileOps::remove(part, nullptr);
    fail(target, why);
    return false;
  }
  return true;
}

// The left-out clips are gathered afresh on each call, but m_failures is not cleared here: write()
// does that, and a direct caller sees failures add up over several calls.
bool CelActionWriter::writeFile(QIODevice *device, bool onlyModified) {
  m_onlyModified = onlyModified;
  m_leftOutSounds.clear();
  if (!m_storyBoard) return false;
  // Needed for direct callers, as write() has already made the folder. The result is not looked
  // at, because a missing folder shows up as a failure of the first file placed in it.
  QDir().mkpath(m_folder);
  const int sceneCount = m_storyBoard->getSceneCount();
  const int trackCount = m_storyBoard->getAudioTrackCount();

  m_stream.setDevice(device);
  m_stream.writeStartDocument();
  // Scenes and tracks share one progress scale. With 3 scenes and 2 tracks the total is 5, scenes
  // report 0 to 2 and tracks 3 to 4; animation strips are not counted.
  if (m_reporter) m_reporter->startProgress(tr("Saving Storyboard..."), sceneCount + trackCount);
  m_stream.writeStartElement(PlvName::Storyboard);
  m_stream.writeAttribute(PlvName::version, QStringLiteral("3.3P"));

  Plv::writeSettings(m_stream, *m_storyBoard, false);

  m_stream.writeStartElement(PlvName::Info);
  writeText(PlvName::SceneCount, number(sceneCount));
  writeText(PlvName::AudioStripCount, number(trackCount));
  writeText(PlvName::TimeLineScaleFactor, number(m_storyBoard->getTimeLineScaleFactor()));
  m_stream.writeEndElement();

  for (int i = 0; i < sceneCount; ++i) {
    writeScene(m_storyBoard->getScene(i));
    if (m_reporter) m_reporter->setProgress(i);
  }
  for (int j = 0; j < trackCount; ++j) {
    writeAudioStrip(m_storyBoard->getAudioTrack(j));
    if (m_reporter) m_reporter->setProgress(sceneCount + j);
  }
  for (int i = 0; i < m_storyBoard->getAnimationCount(); ++i)
    writeAnimationStrip(i, m_storyBoard->isAnimationStripVisible(i));

  m_stream.writeEndElement();
  m_stream.writeEndDocument();
  if (m_reporter) m_reporter->endProgress();
  // The stream remembers a failed write to its device, so one check at the end covers the elements
  // before it.
  if (m_stream.hasError()) fail(m_fileInfo.absoluteFilePath(), device->errorString());
  // True means that the walk was made, not that each file was placed; failures() tells about the
  // files.
  return true;
}

void CelActionWriter::writeText(const QString &name, const QString &text) {
  Plv::writeText(m_stream, name, text);
}

void CelActionWriter::writeScene(Larkmere::Scene *scene) {
  if (!scene) return;
  m_stream.writeStartElement(PlvName::Scene);
  m_stream.writeAttribute(PlvName::number, number(scene->getNumber()));
  for (int i = 0; i < scene->getPanelCount(); ++i)
    writePanel(scene->getPanel(i));
  m_stream.writeEndElement();
}

void CelActionWriter::writePanel(Larkmere::Panel *panel) {
  if (!panel) return;
  m_stream.writeStartElement(PlvName::Panel);
  m_stream.writeAttribute(PlvName::number, number(panel->getNumber()));
  writeText(PlvName::Note1, panel->getNote1());
  writeText(PlvName::Note2, panel->getNote2());
  writeText(PlvName::Frames, number(panel->getTime()));
  if (panel->getSketch()) writeSketch(panel->getSketch());
  // Both transitions may be null, in which case their writers add no element.
  writeStartTransition(panel->getStartTransition());
  writeEndTransition(panel->getEndTransition());
  // The flag and the sketch are both required, so a note that is switched off stays out of the
  // document even if its sketch exists.
  if (panel->hasSketchNote() && panel->getSketchNote()) writeSketchNote(panel->getSketchNote());
  m_stream.writeEndElement();
}

// The sketch must not be null; writePanel checks it for the main sketch and the note. Vector
// objects follow the layers, and a type other than arrow or text adds nothing.
void CelActionWriter::writeSketch(Sketch *sketch) {
  m_stream.writeStartElement(PlvName::Sketch);
  writeMatrix(PlvName::MainMatrix, sketch->getMainMatrix());
  for (int i = 0; i < sketch->getLayerCount(); ++i)
    writeLayer(sketch->getLayer(i));
  for (int i = 0; i < sketch->getVectorObjectCount(); ++i) {
    VectorObject *object = sketch->getVectorObject(i);
    // The type value is what makes the static cast valid, so a new object class needs a type of
    // its own and a branch here.
    if (object->getType() == VectorObject::ArrowType)
      Plv::writeArrow(m_stream, *static_cast<Arrow *>(object));
    else if (object->getType() == VectorObject::TextType)
      Plv::writeTextBox(m_stream, *static_cast<Text *>(object));
  }
  writeCamera(sketch);
  m_stream.writeEndElement();
}

// Framings and timing only: no labels, link flags or path.
void CelActionWriter::writeCamera(Sketch *sketch) {
  Camera *camera = sketch->getCamera();
  if (!camera) return;
  m_stream.writeStartElement(PlvName::Camera);
  // Each framing is written only if it is set, so a camera with a start alone has no end elements.
  // The timing follows in either case.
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
  Plv::writeMotionTiming(m_stream, camera->motionTiming());
  m_stream.writeEndElement();
}

void CelActionWriter::writeLayer(Layer *layer) {
  if (!layer) return;
  m_stream.writeStartElement(PlvName::Layer);
  writeText(PlvName::currentMatrixPos, number(int(layer->getCurrentMatrixPos())));
  writePlacement(PlvName::startPlacement, layer->getPlacement(Layer::StartMatrix));
  writePlacement(PlvName::endPlacement, layer->getPlacement(Layer::EndMatrix));
  // Places the PNG while the layer's element is still open. The name is written even if placing
  // fails, and the recorded failure then makes write() hold back the document.
  writeText(PlvName::pixmap, savePixmap(layer));
  if (!layer->isBackground()) {
    // QRect's right and bottom are the last pixels inside, hence the added one: left 10 and right
    // 19 give a width of 10. A null rectangle, with right at -1, comes out as width 0.
    const QRect &box = layer->getBBox();
    writeRect(
        QRectF(box.left(), box.top(), box.right() - box.left() + 1, box.bottom() - box.top() + 1),
        PlvName::bbox);
  }
  writeText(PlvName::name, layer->getName());
  writeText(PlvName::locked, boolean(layer->isLocked()));
  writeText(PlvName::hidden, boolean(layer->isHidden()));
  Plv::writeMotionTiming(m_stream, layer->motionTiming());
  m_stream.writeEndElement();
}

void CelActionWriter::writeSketchNote(Sketch *sketch) {
  m_stream.writeStartElement(PlvName::SketchNote);
  writeMatrix(PlvName::MainMatrix, sketch->getMainMatrix());
  // A note is stored as its first layer alone, with the start placement as its matrix; further
  // layers are not written.
  if (Layer *layer = sketch->getLayer(0)) writeSketchNoteLayer(layer);
  m_stream.writeEndElement();
}

void CelActionWriter::writeSketchNoteLayer(Layer *layer) {
  m_stream.writeStartElement(PlvName::SketchNoteLayer);
  writeMatrix(PlvName::matrix, layer->getPlacement(Layer::StartMatrix).getMatrix());
  writeText(PlvName::pixmap, savePixmap(layer));
  m_stream.writeEndElement();
}

void CelActionWriter::writeStartTransition(Transition *transition) {
  if (transition) Plv::writeTransition(m_stream, PlvName::StartTransition, *transition);
}

void CelActionWriter::writeEndTransition(Transition *transition) {
  if (transition) Plv::writeTransition(m_stream, PlvName::EndTransition, *transition);
}

void CelActionWriter::writeAudioStrip(AudioTrack *track) {
  if (!track) return;
  Plv::writeAudioStripStart(m_stream, *track);
  for (int i = 0; i < track->getSoundSequenceCount(); ++i)
    writeSoundSequence(track->getSoundSequence(i));
  // Closes the element that writeAudioStripStart opened, so the clips in between become its
  // children.
  m_stream.writeEndElement();
}

void CelActionWriter::writeSoundSequence(SoundSequence *clip) {
  if (!clip) return;
  if (!clip->hasSound()) {
    // The list holds file names without folders, so a sound used by several clips is told to the
    // user once.
    if (!m_leftOutSounds.contains(clip->getFileNameOnly()))
      m_leftOutSounds << clip->getFileNameOnly();
    return;
  }
  const QString name = saveAudio(clip->fileName);
  // An empty name means that no file could be placed, and the clip then gets no element.
  if (!name.isEmpty()) Plv::writeSoundSequence(m_stream, *clip, name);
}

void CelActionWriter::writeAnimationStrip(int index, bool visible) {
  Plv::writeAnimationStrip(m_stream, index, visible);
}

void CelActionWriter::writePlacement(const QString &name, const Placement &placement) {
  Plv::writePlacement(m_stream, name, placement);
}
void CelActionWriter::writeMatrix(const QString &name, const QTransform &matrix) {
  Plv::writeMatrix(m_stream, name, matrix);
}
void CelActionWriter::writeRect(const QRectF &rect, const QString &name) {
  Plv::writeRect(m_stream, rect, name);
}
void CelActionWriter::writeSize(const QString &name, const QSize &size) {
  Plv::writeSize(m_stream, name, size);
}
void CelActionWriter::writeColor(const QString &name, const QColor &color) {
  Plv::writeColor(m_stream, name, color);
}
void CelActionWriter::writePoint(const QString &name, const QPointF &point) {
  Plv::writePoint(m_stream, name, point);
}

QString CelActionWriter::savePixmap(Layer *layer) {
  const QString name = m_names.value(layer);
  if (name.isEmpty()) return name;
  // An unmodified layer keeps its name in the document although its picture is not written; the
  // file from an earlier run is expected to be in the folder.
  if (m_onlyModified && layer->getStatus() != Layer::Modified) return name;
  // Read without marking the layer: the export leaves every layer's state as it was.
  const TRasterP raster = layer->getRaster(false);
  const QString target = m_folder + QLatin1Char('/') + name;
  // A named layer without a raster counts as a failure, since the document would otherwise name a
  // picture that is not there.
  if (!raster) {
    fail(target, tr("The layer has no picture"));
    return name;
  }
  placeFile(target, [&](const QString &path, QString *error) {
    return CompanionFolder::writePicture(path, QStringLiteral("png"), raster, error);
  });
  return name;
}

// Returns the bare file name, for example "b.wav" for /a/b.wav. Names are remembered by full
// source path, so a sound used by many clips is looked up on disk once.
QString CelActionWriter::saveAudio(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  if (name.isEmpty() || !CompanionFolder::isPlainName(name)) return QString();
  if (m_audioNames.contains(path)) return m_audioNames.value(path);
  const QString target = m_folder + QLatin1Char('/') + name;
  if (CompanionFolder::entryExists(target)) {
    m_audioNames.insert(path, name);
    return name;
  }
  // Checked after the folder, so a copy already in place serves even when its source is gone.
  if (!QFileInfo(path).isFile()) return QString();
  placeFile(target, [&](const QString &part, QString *error) {
    return FileOps::copyFile(path, part, error);
  });
  m_audioNames.insert(path, name);
  return name;
}
