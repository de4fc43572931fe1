#pragma once

#include <QColor>
#include <QFileInfo>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QXmlStreamWriter>

class AudioStrip;
class Dialogue;
class Layer;
class Placement;
class Sketch;
class SoundSequence;
class Transition;
class XSheetPage;
class QIODevice;
namespace Larkmere {
class Panel;
class Scene;
class StoryBoard;
} // namespace Larkmere

// Writes one storyboard to its document (.plv): settings, captions, notes, scenes with panels,
// sketches and exposure-sheet pages, the timeline's audio tracks, dialogue tracks and the
// animation strips' visibility. Made for one file and one pass.
//
// The layer pictures and audio copies live in the companion folder beside the document; the
// document names them by their plain file names.
class PlvWriter {
public:
  // Names every layer's picture in the companion folder of the file.
  PlvWriter(Larkmere::StoryBoard *storyBoard, const QFileInfo &file);
  PlvWriter(const PlvWriter &) = delete;
  PlvWriter &operator=(const PlvWriter &) = delete;

  // Writes the whole document to the open device. onlyModified: only changed pictures are
  // written (a save under the document's own name), else every picture. False without a
  // storyboard or when the device failed.
  bool writeFile(QIODevice *device, bool onlyModified);

  void writeCaptions();
  void writeScene(Larkmere::Scene *scene);
  void writePanel(Larkmere::Panel *panel);
  void writeAudioStrip(AudioStrip *strip);
  void writeSoundSequence(SoundSequence *clip);
  void writeDialogue(int index, Dialogue *dialogue);
  void writeAnimationStrip(int index, bool visible);

  void writeSketch(Sketch *sketch);
  void writeLayer(Layer *layer);
  void writeStartTransition(Transition *transition);
  void writeEndTransition(Transition *transition);
  void writeSketchNote(Sketch *sketchNote);
  void writeSketchNoteLayer(Layer *layer);

  void writeXSheetPage(XSheetPage *page);
  void writeXSheetSketch(Sketch *sketch);
  void writeXSheetLayer(Layer *layer);

  // The value encodings: each an empty element holding the value in its attributes.
  void writePoint(const QString &name, const QPointF &p);
  // An empty name writes "Rect".
  void writeRect(const QRectF &r, const QString &name);
  void writeSize(const QString &name, const QSize &s);
  void writeColor(const QString &name, const QColor &c);
  void writeMatrix(const QString &name, const QTransform &m);
  void writePlacement(const QString &name, const Placement &p);

  // The file name, inside the companion folder, under which the document stores the layer's
  // picture.
  QString savePixmap(Layer *layer);
  // The file name, inside the companion folder, of the clip's audio file; empty when the file is
  // nowhere to be found, and the clip is then left out of the document.
  QString saveAudio(const QString &path);

private:
  void writeTransition(const QString &element, Transition *transition);
  void writeText(const QString &name, const QString &text);

  QXmlStreamWriter m_stream;
  Larkmere::StoryBoard *m_storyBoard; // not owned
  QFileInfo m_fileInfo;
  bool m_onlyModified = false;
};
