#include "document/plvwriter.h"

#include "app/tapp.h"
#include "document/companionfolder.h"
#include "document/plvcommon.h"
#include "mainwindow/mainwindow.h"
#include "model/arrow.h"
#include "model/camera.h"
#include "model/caption.h"
#include "model/dialogue.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/placement.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"
#include "model/textbox.h"
#include "model/transition.h"
#include "model/xsheetpage.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"

#include <QFile>
#include <QObject>
#include <QProgressDialog>

#include <algorithm>
#include <memory>
#include <vector>

using Plv::boolean;
using Plv::number;

PlvWriter::PlvWriter(Larkmere::StoryBoard *storyBoard, const QFileInfo &file)
    : m_storyBoard(storyBoard), m_fileInfo(file) {
  m_stream.setAutoFormatting(true);
  CompanionFolder::updateLayersImageFileName(m_storyBoard, CompanionFolder::folderPath(m_fileInfo) +
                                                               QLatin1Char('/') +
                                                               m_fileInfo.baseName());
}

void PlvWriter::writeText(const QString &name, const QString &text) {
  m_stream.writeTextElement(name, Plv::xmlText(text));
}

bool PlvWriter::writeFile(QIODevice *device, bool onlyModified) {
  m_onlyModified = onlyModified;
  if (!m_storyBoard) return false;
  TApp *app = TApp::instance();
  TimeLine *timeLine = app->getTimeLine();
  const int audioCount = timeLine ? timeLine->getStripCount(TimeLineStrip::AudioType) : 0;
  const int sceneCount = m_storyBoard->getSceneCount();

  m_stream.setDevice(device);
  m_stream.writeStartDocument();
  m_stream.writeStartElement(QStringLiteral("Storyboard"));
  m_stream.writeAttribute(QStringLiteral("version"), QStringLiteral("3.4P"));

  writeCaptions();

  m_stream.writeStartElement(QStringLiteral("Settings"));
  writeText(QStringLiteral("production"), m_storyBoard->getProduction());
  writeText(QStringLiteral("title"), m_storyBoard->getTitle());
  writeText(QStringLiteral("episode"), m_storyBoard->getEpisode());
  writeText(QStringLiteral("episodeCode"), m_storyBoard->getEpisodeCode());
  writeText(QStringLiteral("frameCountOffset"), number(m_storyBoard->getFrameCountOffset()));
  writeText(QStringLiteral("FieldAR"), number(m_storyBoard->getFieldAR()));
  writeText(QStringLiteral("fps"), number(m_storyBoard->getFPS()));
  writeText(QStringLiteral("shrink"), number(m_storyBoard->getShrink()));
  writeText(QStringLiteral("defaultCameraSize"), number(m_storyBoard->getDefaultCameraSize()));
  writeText(QStringLiteral("verticalFit"), boolean(m_storyBoard->getVerticalFit()));
  writeText(QStringLiteral("printHighRes"), boolean(m_storyBoard->getPrintHighRes()));
  writeSize(QStringLiteral("cameraSize"), m_storyBoard->getCameraSize());
  writeSize(QStringLiteral("canvasSize"), m_storyBoard->getCanvasSize());
  m_stream.writeEndElement();

  m_stream.writeStartElement(QStringLiteral("Notes"));
  MainWindow *mainWindow = app->getMainWindow();
  writeText(QStringLiteral("text"), mainWindow ? mainWindow->getDockNoteText() : QString());
  m_stream.writeEndElement();

  m_stream.writeStartElement(QStringLiteral("Info"));
  writeText(QStringLiteral("SceneCount"), number(sceneCount));
  writeText(QStringLiteral("AudioStripCount"), number(audioCount));
  if (timeLine)
    writeText(QStringLiteral("TimeLineScaleFactor"), number(timeLine->getScaleFactor()));
  m_stream.writeEndElement();

  const std::unique_ptr<QProgressDialog> progress(
      Plv::newProgressDialog(QObject::tr("Saving Storyboard..."), sceneCount + audioCount));
  for (int i = 0; i < sceneCount; ++i) {
    writeScene(m_storyBoard->getScene(i));
    if (progress) progress->setValue(i);
  }
  for (int j = 0; j < audioCount; ++j) {
    writeAudioStrip(timeLine->getAudioStrip(j));
    if (progress) progress->setValue(sceneCount + j);
  }

  for (int j = 0; j < m_storyBoard->getDialogueCount(); ++j) {
    Dialogue *dialogue = m_storyBoard->getDialogue(j);
    if (dialogue && !dialogue->isEmpty()) writeDialogue(j, dialogue);
  }
  const int animationCount = m_storyBoard->getAnimationCount();
  for (int j = 0; j < animationCount; ++j)
    writeAnimationStrip(j, app->isAnimationStripVisible(j));

  m_stream.writeEndElement();
  m_stream.writeEndDocument();
  // A device that failed part way leaves a document nobody can read: say so.
  return !m_stream.hasError();
}

void PlvWriter::writeCaptions() {
  m_stream.writeStartElement(QStringLiteral("Captions"));
  for (const QString &title : m_storyBoard->getCaptionTitles())
    writeText(QStringLiteral("CaptionTitle"), title);
  m_stream.writeEndElement();
}

// --- Scenes, panels, tracks

void PlvWriter::writeScene(Larkmere::Scene *scene) {
  if (!scene) return;
  m_stream.writeStartElement(QStringLiteral("Scene"));
  m_stream.writeAttribute(QStringLiteral("number"), number(scene->getNumber()));
  for (int i = 0; i < scene->getPanelCount(); ++i)
    writePanel(scene->getPanel(i));
  for (int i = 0; i < scene->getXSheetPageCount(); ++i)
    writeXSheetPage(scene->getXSheetPage(i));
  m_stream.writeEndElement();
}

void PlvWriter::writePanel(Larkmere::Panel *panel) {
  if (!panel) return;
  m_stream.writeStartElement(QStringLiteral("Panel"));
  m_stream.writeAttribute(QStringLiteral("number"), number(panel->getNumber()));
  writeText(QStringLiteral("Note1"), panel->getNote1());
  writeText(QStringLiteral("Note2"), panel->getNote2());
  writeText(QStringLiteral("Frames"), number(panel->getTime()));
  if (panel->getSketch()) writeSketch(panel->getSketch());
  m_stream.writeStartElement(QStringLiteral("PanelCaptions"));
  for (int i = 0; i < panel->getCaptionCount(); ++i)
    writeText(QStringLiteral("Text"), panel->getCaption(i)->getText());
  m_stream.writeEndElement();
  if (panel->getStartTransition()) writeStartTransition(panel->getStartTransition());
  if (panel->getEndTransition()) writeEndTransition(panel->getEndTransition());
  if (panel->hasSketchNote() && panel->getSketchNote()) writeSketchNote(panel->getSketchNote());
  m_stream.writeEndElement();
}

void PlvWriter::writeAudioStrip(AudioStrip *strip) {
  if (!strip) return;
  m_stream.writeStartElement(QStringLiteral("AudioStrip"));
  m_stream.writeAttribute(QStringLiteral("name"), Plv::xmlText(strip->getName()));
  // The track's own shown or hidden state, not whether the timeline happens to be on screen.
  m_stream.writeAttribute(QStringLiteral("visible"), boolean(!strip->isHidden()));
  m_stream.writeAttribute(QStringLiteral("volume"), number(strip->getVolume()));
  m_stream.writeAttribute(QStringLiteral("enabled"), boolean(strip->isSoundEnabled()));
  for (int i = 0; i < strip->getSoundSequenceCount(); ++i)
    writeSoundSequence(strip->getSoundSequence(i));
  m_stream.writeEndElement();
}

void PlvWriter::writeSoundSequence(SoundSequence *clip) {
  if (!clip) return;
  const QString name = saveAudio(clip->fileName);
  if (name.isEmpty()) return;
  m_stream.writeStartElement(QStringLiteral("SoundSequence"));
  writeText(QStringLiteral("startFrame"), number(clip->startFrame));
  writeText(QStringLiteral("fileName"), name);
  writeText(QStringLiteral("startOffset"), number(clip->startOffset));
  writeText(QStringLiteral("endOffset"), number(clip->endOffset));
  m_stream.writeEndElement();
}

void PlvWriter::writeDialogue(int index, Dialogue *dialogue) {
  m_stream.writeStartElement(QStringLiteral("Dialogue"));
  m_stream.writeAttribute(QStringLiteral("index"), number(index));
  if (dialogue) {
    // By frame, so that the same track always gives the same document.
    const QHash<int, DialogueElement> &elements = dialogue->getElements();
    std::vector<int> frames(elements.keyBegin(), elements.keyEnd());
    std::sort(frames.begin(), frames.end());
    for (int frame : frames) {
      const DialogueElement &e = elements[frame];
      if (e.comment.isEmpty() && e.phoneme.isEmpty()) continue;
      m_stream.writeEmptyElement(QStringLiteral("Row"));
      m_stream.writeAttribute(QStringLiteral("Frame"), number(frame));
      m_stream.writeAttribute(QStringLiteral("Comment"), Plv::xmlText(e.comment));
      m_stream.writeAttribute(QStringLiteral("Phoneme"), Plv::xmlText(e.phoneme));
    }
  }
  m_stream.writeEndElement();
}

void PlvWriter::writeAnimationStrip(int index, bool visible) {
  m_stream.writeEmptyElement(QStringLiteral("AnimationStrip"));
  m_stream.writeAttribute(QStringLiteral("index"), number(index));
  m_stream.writeAttribute(QStringLiteral("visible"), boolean(visible));
}

// --- Sketches

void PlvWriter::writeSketch(Sketch *sketch) {
  m_stream.writeStartElement(QStringLiteral("Sketch"));
  writeMatrix(QStringLiteral("MainMatrix"), sketch->getMainMatrix());
  for (int i = 0; i < sketch->getLayerCount(); ++i)
    writeLayer(sketch->getLayer(i));
  for (int i = 0; i < sketch->getVectorObjectCount(); ++i) {
    VectorObject *object = sketch->getVectorObject(i);
    if (object->getType() == VectorObject::ArrowType) {
      const auto *arrow = static_cast<Arrow *>(object);
      m_stream.writeStartElement(QStringLiteral("Arrow"));
      writeText(QStringLiteral("ArrowText"), arrow->text);
      writeText(QStringLiteral("BorderSize"), number(arrow->borderSize));
      writePoint(QStringLiteral("Start"), arrow->getStart());
      writePoint(QStringLiteral("Mid"), arrow->getMid());
      writePoint(QStringLiteral("End"), arrow->getEnd());
      writePoint(QStringLiteral("Edge"), arrow->getArrowCornerOffset());
      writeText(QStringLiteral("StartWidth"), number(arrow->getStartWidth()));
      writeText(QStringLiteral("EndWidth"), number(arrow->getEndWidth()));
      m_stream.writeEndElement();
    } else if (object->getType() == VectorObject::TextType) {
      const auto *text = static_cast<Text *>(object);
      m_stream.writeStartElement(QStringLiteral("Text"));
      writeRect(text->boundingRect(), QStringLiteral("Rect"));
      writeText(QStringLiteral("Html"), text->toHtml());
      m_stream.writeEndElement();
    }
  }
  if (Camera *camera = sketch->getCamera()) {
    m_stream.writeStartElement(QStringLiteral("Camera"));
    writeText(QStringLiteral("StartLabel"), camera->startLabel);
    writeText(QStringLiteral("EndLabel"), camera->endLabel);
    writeText(QStringLiteral("hasLinearPath"), boolean(camera->hasLinearPath));
    writeText(QStringLiteral("startCameraLinked"), boolean(camera->startCameraLinked));
    writeText(QStringLiteral("endCameraLinked"), boolean(camera->endCameraLinked));
    writePoint(QStringLiteral("curveControlPoint"), camera->curveControlPoint);
    if (camera->hasStart) {
      writePoint(QStringLiteral("StartPos"), camera->startPos);
      writeText(QStringLiteral("StartScale"), number(camera->startScale));
      writeText(QStringLiteral("StartAngle"), number(camera->startAngle));
    }
    if (camera->hasEnd) {
      writePoint(QStringLiteral("EndPos"), camera->endPos);
      writeText(QStringLiteral("EndScale"), number(camera->endScale));
      writeText(QStringLiteral("EndAngle"), number(camera->endAngle));
    }
    if (camera->startOffset || camera->endOffset || camera->easeIn || camera->easeOut) {
      writeText(QStringLiteral("StartOffset"), number(camera->startOffset));
      writeText(QStringLiteral("EndOffset"), number(camera->endOffset));
      writeText(QStringLiteral("EaseIn"), number(camera->easeIn));
      writeText(QStringLiteral("EaseOut"), number(camera->easeOut));
    }
    m_stream.writeEndElement();
  }
  m_stream.writeEndElement();
}

void PlvWriter::writeLayer(Layer *layer) {
  if (!layer) return;
  m_stream.writeStartElement(QStringLiteral("Layer"));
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
  writeText(QStringLiteral("currentMatrixPos"), number(int(layer->getCurrentMatrixPos())));
  writePlacement(QStringLiteral("startPlacement"), layer->getPlacement(Layer::StartMatrix));
  writePlacement(QStringLiteral("endPlacement"), layer->getPlacement(Layer::EndMatrix));
  writeText(QStringLiteral("hasLinearPath"), boolean(layer->hasLinearPath));
  writePoint(QStringLiteral("curveControlPoint"), layer->curveControlPoint);
  writeText(QStringLiteral("pixmap"), savePixmap(layer));
  if (!layer->isBackground()) writeRect(QRectF(layer->getBBox()), QStringLiteral("bbox"));
  writeText(QStringLiteral("name"), layer->getName());
  writeText(QStringLiteral("locked"), boolean(layer->isLocked()));
  writeText(QStringLiteral("hidden"), boolean(layer->isHidden()));
  if (layer->startOffset || layer->endOffset || layer->easeIn || layer->easeOut) {
    writeText(QStringLiteral("StartOffset"), number(layer->startOffset));
    writeText(QStringLiteral("EndOffset"), number(layer->endOffset));
    writeText(QStringLiteral("EaseIn"), number(layer->easeIn));
    writeText(QStringLiteral("EaseOut"), number(layer->easeOut));
  }
  m_stream.writeEndElement();
}

void PlvWriter::writeTransition(const QString &element, Transition *t) {
  m_stream.writeStartElement(element);
  writeText(QStringLiteral("Type"), number(t->getType()));
  writeText(QStringLiteral("Duration"), number(t->getDuration()));
  writeText(QStringLiteral("StartDuration"), number(t->getStartDuration()));
  writeText(QStringLiteral("EndDuration"), number(t->getEndDuration()));
  writeColor(QStringLiteral("Color"), t->getColor());
  m_stream.writeEndElement();
}

void PlvWriter::writeStartTransition(Transition *transition) {
  if (transition) writeTransition(QStringLiteral("StartTransition"), transition);
}

void PlvWriter::writeEndTransition(Transition *transition) {
  if (transition) writeTransition(QStringLiteral("EndTransition"), transition);
}

void PlvWriter::writeSketchNote(Sketch *sketchNote) {
  m_stream.writeStartElement(QStringLiteral("SketchNote"));
  writeMatrix(QStringLiteral("MainMatrix"), sketchNote->getMainMatrix());
  if (Layer *layer = sketchNote->getLayer(0)) writeSketchNoteLayer(layer);
  m_stream.writeEndElement();
}

void PlvWriter::writeSketchNoteLayer(Layer *layer) {
  m_stream.writeStartElement(QStringLiteral("SketchNoteLayer"));
  writeMatrix(QStringLiteral("matrix"), layer->getPlacement(Layer::StartMatrix).getMatrix());
  writeText(QStringLiteral("pixmap"), savePixmap(layer));
  m_stream.writeEndElement();
}

// --- Exposure-sheet pages

void PlvWriter::writeXSheetPage(XSheetPage *page) {
  if (!page) return;
  m_stream.writeStartElement(QStringLiteral("XSheetPage"));
  m_stream.writeAttribute(QStringLiteral("number"), number(page->getNumber()));
  if (page->getSketch()) writeXSheetSketch(page->getSketch());
  m_stream.writeEndElement();
}

void PlvWriter::writeXSheetSketch(Sketch *sketch) {
  m_stream.writeStartElement(QStringLiteral("XSheetSketch"));
  // The page drawing is the sketch's one layer; thumbnails are stored as row and rectangle, their
  // pictures are made again from the panels.
  if (Layer *layer = sketch->getLayer(0)) writeXSheetLayer(layer);
  for (int i = 0; i < sketch->getVectorObjectCount(); ++i) {
    VectorObject *object = sketch->getVectorObject(i);
    if (object->getType() != VectorObject::XSheetThumbType) continue;
    const auto *thumb = static_cast<XSheetThumb *>(object);
    m_stream.writeStartElement(QStringLiteral("Thumb"));
    writeText(QStringLiteral("Frame"), number(thumb->getFrame()));
    writeRect(thumb->boundingRect(), QStringLiteral("Rect"));
    m_stream.writeEndElement();
  }
  m_stream.writeEndElement();
}

void PlvWriter::writeXSheetLayer(Layer *layer) {
  m_stream.writeStartElement(QStringLiteral("XSheetLayer"));
  writeText(QStringLiteral("pixmap"), savePixmap(layer));
  m_stream.writeEndElement();
}

// --- Value encodings

void PlvWriter::writePoint(const QString &name, const QPointF &p) {
  m_stream.writeEmptyElement(name);
  m_stream.writeAttribute(QStringLiteral("X"), number(p.x()));
  m_stream.writeAttribute(QStringLiteral("Y"), number(p.y()));
}

void PlvWriter::writeRect(const QRectF &r, const QString &name) {
  m_stream.writeEmptyElement(name.isEmpty() ? QStringLiteral("Rect") : name);
  m_stream.writeAttribute(QStringLiteral("X"), number(r.x()));
  m_stream.writeAttribute(QStringLiteral("Y"), number(r.y()));
  m_stream.writeAttribute(QStringLiteral("W"), number(r.width()));
  m_stream.writeAttribute(QStringLiteral("H"), number(r.height()));
}

void PlvWriter::writeSize(const QString &name, const QSize &s) {
  m_stream.writeEmptyElement(name);
  m_stream.writeAttribute(QStringLiteral("width"), number(s.width()));
  m_stream.writeAttribute(QStringLiteral("height"), number(s.height()));
}

void PlvWriter::writeColor(const QString &name, const QColor &c) {
  m_stream.writeEmptyElement(name);
  m_stream.writeAttribute(QStringLiteral("R"), number(c.red()));
  m_stream.writeAttribute(QStringLiteral("G"), number(c.green()));
  m_stream.writeAttribute(QStringLiteral("B"), number(c.blue()));
}

void PlvWriter::writeMatrix(const QString &name, const QTransform &m) {
  m_stream.writeEmptyElement(name);
  m_stream.writeAttribute(QStringLiteral("m11"), number(m.m11()));
  m_stream.writeAttribute(QStringLiteral("m12"), number(m.m12()));
  m_stream.writeAttribute(QStringLiteral("m21"), number(m.m21()));
  m_stream.writeAttribute(QStringLiteral("m22"), number(m.m22()));
  m_stream.writeAttribute(QStringLiteral("dx"), number(m.dx()));
  m_stream.writeAttribute(QStringLiteral("dy"), number(m.dy()));
}

void PlvWriter::writePlacement(const QString &name, const Placement &p) {
  m_stream.writeEmptyElement(name);
  m_stream.writeAttribute(QStringLiteral("posX"), number(p.pos.x()));
  m_stream.writeAttribute(QStringLiteral("posY"), number(p.pos.y()));
  m_stream.writeAttribute(QStringLiteral("scaleX"), number(p.scaleX));
  m_stream.writeAttribute(QStringLiteral("scaleY"), number(p.scaleY));
  m_stream.writeAttribute(QStringLiteral("angle"), number(p.angle));
  m_stream.writeAttribute(QStringLiteral("centerX"), number(p.center.x()));
  m_stream.writeAttribute(QStringLiteral("centerY"), number(p.center.y()));
}

// --- Companion folder

QString PlvWriter::savePixmap(Layer *layer) {
  // Writing the pictures into the companion folder comes with the folder's own handling; the
  // document already names each picture by its target name there.
  return QFileInfo(layer->getTargetImagePath()).fileName();
}

QString PlvWriter::saveAudio(const QString &path) {
  // Copying the audio file comes with the folder's own handling; a clip is kept in the document
  // while its file is in the folder or still at its own place.
  const QString name = QFileInfo(path).fileName();
  if (name.isEmpty()) return QString();
  if (QFile::exists(CompanionFolder::filePath(m_fileInfo, name)) || QFile::exists(path))
    return name;
  return QString();
}
