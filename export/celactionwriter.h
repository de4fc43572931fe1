#pragma once

#include <QFileInfo>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QXmlStreamWriter>

#include <functional>

class AudioTrack;
class ExportReporter;
class Layer;
class Placement;
class QColor;
class QIODevice;
class Sketch;
class SoundSequence;
class Transition;
namespace Larkmere {
class Panel;
class Scene;
class StoryBoard;
} // namespace Larkmere

// Writes the whole storyboard as a CelAction document (version "3.3P" of the storyboard
// document's vocabulary) with a folder beside it, named after the document's base name, holding
// one PNG per panel and sketch-note layer and a copy of every audio file.
//
// The export names its pictures with the storyboard document's naming rule on a list of its own:
// no layer is renamed, re-targeted or marked, so the storyboard's next save is unaffected. Every
// file is written beside its name and renamed over it once complete, pictures and sound copies
// first and the document last; when any of them fails, the document is not written.
class CelActionWriter {
public:
  CelActionWriter(Larkmere::StoryBoard *storyBoard, const QFileInfo &file);

  // Told of progress (scenes, then audio tracks) and of failures; not owned, may be null.
  void setReporter(ExportReporter *reporter) { m_reporter = reporter; }

  // The companion folder: dir/base.
  const QString &folder() const { return m_folder; }
  // Why the export may not write here, or empty: the folder holds the pictures or sounds the
  // storyboard itself reads (its document's own companion folder), which the export would
  // write over.
  QString refusal() const;

  // The export: refusal checked, the folder made beside the file (whose own folder must be
  // there), pictures and sounds written, then the document at the file's path. False when
  // anything failed; failures() then names each file and reason, and the reporter has been told
  // them in one warning. Clips without sound (their files missing) are left out. Once done, the
  // reporter's closing names the document, the folder and the clips left out.
  bool write();
  const QStringList &failures() const { return m_failures; }

  // The document to the open device, the pictures (every one, or with onlyModified only those of
  // modified layers) and the audio copies into the folder. False without a storyboard.
  bool writeFile(QIODevice *device, bool onlyModified);

  void writeScene(Larkmere::Scene *scene);
  void writePanel(Larkmere::Panel *panel);
  void writeSketch(Sketch *sketch);
  void writeLayer(Layer *layer);
  void writeSketchNote(Sketch *sketch);
  void writeSketchNoteLayer(Layer *layer);
  void writeStartTransition(Transition *transition);
  void writeEndTransition(Transition *transition);
  void writeAudioStrip(AudioTrack *track);
  void writeSoundSequence(SoundSequence *clip);
  void writeAnimationStrip(int index, bool visible);
  void writePlacement(const QString &name, const Placement &placement);
  void writeMatrix(const QString &name, const QTransform &matrix);
  void writeRect(const QRectF &rect, const QString &name);
  void writeSize(const QString &name, const QSize &size);
  void writeColor(const QString &name, const QColor &color);
  void writePoint(const QString &name, const QPointF &point);

  // Writes the layer's picture (when due) and returns its file name.
  QString savePixmap(Layer *layer);
  // Places the audio file in the folder (an existing file of its name is used as it is) and
  // returns its file name; empty when there is no file to place.
  QString saveAudio(const QString &path);

private:
  void writeText(const QString &name, const QString &text);
  void writeCamera(Sketch *sketch);
  // Writes the bytes of a new file beside the target, then renames it into place.
  bool placeFile(const QString &target,
                 const std::function<bool(const QString &, QString *)> &write);
  void fail(const QString &file, const QString &reason);

  QXmlStreamWriter m_stream;
  Larkmere::StoryBoard *m_storyBoard; // not owned
  QFileInfo m_fileInfo;
  QString m_folder;
  QString m_base;
  ExportReporter *m_reporter = nullptr;
  bool m_onlyModified = false;
  QHash<Layer *, QString> m_names; // picture file name of every layer, by the naming rule
  QHash<QString, QString> m_audioNames;
  QStringList m_failures;
  QStringList m_leftOutSounds; // clips without sound, by file name: not written
};
