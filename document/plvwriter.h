#pragma once

#include "document/companionfolder.h"
#include "document/documentstatus.h"
#include "document/savetransaction.h"
#include "model/layer.h"

#include "tsound.h"

#include <QColor>
#include <QFileInfo>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QXmlStreamWriter>

#include <functional>
#include <utility>
#include <vector>

class AudioTrack;
class DocumentProgress;
class Dialogue;
struct MotionTiming;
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
// sketches and exposure-sheet pages, audio tracks, dialogue tracks and the
// animation strips' visibility. Made for one file and one pass.
//
// The layer pictures and audio copies live in the companion folder beside the document; the
// document names them by their plain file names. A save is one transaction over the folder and
// the document (SaveTransaction): renumber() prepares the new names of moved pictures,
// writeDocument() or writeFile() the document and the pictures due, and once everything is
// prepared and synced the whole is switched at once. Until then nothing the previous document
// needs is touched. When anything fails, the previous files stay as they were, the layers'
// picture states are restored and the status says which file failed and why.
class PlvWriter {
public:
  // Makes the companion folder of the file and names every layer's picture in it.
  PlvWriter(Larkmere::StoryBoard *storyBoard, const QFileInfo &file);
  // Told how far the write has come (not owned; may be null).
  void setProgress(DocumentProgress *progress) { m_progress = progress; }
  // A save not carried to its end is taken back.
  ~PlvWriter();
  PlvWriter(const PlvWriter &) = delete;
  PlvWriter &operator=(const PlvWriter &) = delete;

  // Before a save under the document's own name: the pictures of layers that moved are to be
  // renamed, and those of modified layers that moved removed (they are written under their new
  // name). Files outside the companion folder are never renamed or deleted; such a picture is
  // written under its new name instead. Fails without a storyboard or when the preparation
  // failed (all taken back then).
  DocumentStatus renumber();

  // Writes the whole document to the open device, then the pictures due, and makes the changes
  // to the companion folder. onlyModified: only changed pictures are written (a save under the
  // document's own name), else every picture. Fails without a storyboard or when anything
  // failed; the save is then taken back.
  DocumentStatus writeFile(QIODevice *device, bool onlyModified);
  // The same, with the document itself replacing the file this writer was made for as part of
  // the one transaction.
  DocumentStatus writeDocument(bool onlyModified);

  // Files now in the companion folder that the save would rename, remove or write over.
  QStringList filesToReplace(bool onlyModified);

  // Takes back a save that is not to be completed: files and layer states as they were.
  void rollback();

  // The save so far: what failed, the file and the reason.
  const DocumentStatus &status() const { return m_status; }

  void writeCaptions();
  void writeScene(Larkmere::Scene *scene);
  void writePanel(Larkmere::Panel *panel);
  void writeAudioTrack(AudioTrack *track);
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
  // The hold and ease frames of a layer's or camera's motion, when any is set. Its path comes
  // earlier in the element, where the document has always kept it.
  void writeMotionTiming(const MotionTiming &timing);

  // The file name, inside the companion folder, under which the document stores the layer's
  // picture; the picture is written before the document is complete when it is due.
  QString savePixmap(Layer *layer);
  // The file name, inside the companion folder, of the clip's audio file, which is copied there
  // when it is not yet; a different file of the same name already there makes the copy take a
  // name of its own. When the file is nowhere to be found, the clip's samples are written there
  // as WAV (unless a file there holds them already). Empty when there is neither: the clip is
  // then left out, and the save reports it as lost.
  QString saveAudio(const QString &path, const TSoundTrackP &samples = TSoundTrackP());

private:
  struct PictureJob {
    Layer *layer = nullptr;
    QString target;
    QString staged;    // where the transaction wants the new file
    bool copy = false; // the layer's file copied as it is, else its pixels encoded
    QString copyFrom;
    bool ok = false;
    QString error;
  };
  // What a layer outside the storyboard (undo record, clipboard) becomes once the save is made.
  struct Follow {
    Layer *layer;
    Layer::PictureState state;
  };

  void writeTransition(const QString &element, Transition *transition);
  void writeText(const QString &name, const QString &text);

  void writeXml(QIODevice *device);
  // The names of sound files missing since the read (the storyboard's, and those of clips
  // without sound on its tracks) that are still away: no other sound is stored under them, or
  // it would be taken for the missing one's when the document is next read.
  void holdMissingSoundNames();
  // The layers whose picture file is gone, other than those the read told of: each is named
  // again as it was, so that the document shows it again when its file comes back.
  void findLostPictures();
  // Once the document is written: the pictures and sounds it needs but that the save had nothing
  // to write from, as a notice that the application shows as the save's failure.
  void reportLostFiles();
  // Stores a sound under the name, or the first numbered form of it that is free (written there
  // by write, given the staged path) or that holds the sound already (holds); the name it took.
  QString placeAudio(const QString &name, const std::function<bool(const QString &)> &holds,
                     const std::function<bool(const QString &, QString *)> &write);
  QString copyAudio(const QString &path, const QString &name);
  QString audioFromMemory(const QString &name, const TSoundTrackP &samples);
  bool makeFolder();
  bool inFolder(const QString &path) const;
  bool beginTransaction();
  void plan();
  bool willWrite(Layer *layer, bool onlyModified) const;
  bool writePictures();
  bool prepareOutsideLayers();
  // What the save makes of one layer outside the storyboard: after gets its new state, changed
  // whether it has one.
  bool followOutsideLayer(Layer *layer, const Layer::PictureState &was, Layer::PictureState *after,
                          bool *changed);
  // A hidden name in the folder for a copy of the file kept for a layer outside the storyboard.
  QString keptPath(const QString &source) const;
  // Keeps a copy of the file in the folder and points the layer at it.
  bool keepCopy(const QString &source, Layer::PictureState *after);
  // Makes the prepared changes and settles the layers' states.
  DocumentStatus finish();
  void commit();
  void fail(const QString &file, const QString &reason);
  // Whether the save may go on: a storyboard, a folder, not ended yet.
  bool canStart();
  // Puts everything back and says why.
  DocumentStatus takeBack();

  QXmlStreamWriter m_stream;
  Larkmere::StoryBoard *m_storyBoard;     // not owned
  DocumentProgress *m_progress = nullptr; // not owned
  QFileInfo m_fileInfo;
  bool m_onlyModified = false;

  QString m_folder;
  QString m_canonicalFolder;
  SaveTransaction m_transaction;
  // Every live layer's picture state before the save, to put back when it fails.
  std::vector<std::pair<Layer *, Layer::PictureState>> m_before;
  QList<Layer *> m_named;
  QSet<Layer *> m_namedSet;
  bool m_madeFolder = false; // made by this save: removed again when it fails
  bool m_planned = false;
  bool m_finished = false;
  QMap<QString, QString> m_renames;         // old picture -> its new name, normal paths
  QStringList m_removeOld;                  // pictures of modified layers that moved
  QSet<Layer *> m_mustWrite;                // pictures the renaming cannot carry over
  QSet<Layer *> m_missing;                  // layers whose picture is not there
  QList<QPair<Layer *, QString>> m_renamed; // layers whose file is renamed to its target
  std::vector<PictureJob> m_jobs;
  std::vector<Follow> m_follow;
  QHash<QString, QString> m_audioNames; // source -> stored name, this save
  QSet<QString> m_missingAudio;         // names of missing sound files: no other sound takes them
  QStringList m_lostSounds;             // clips with neither a file nor samples
  QList<Layer *> m_lostLayers;          // layers whose picture went missing since the read
  QStringList m_lostPictures;           // and the files they read from
  DocumentStatus m_status;
};
