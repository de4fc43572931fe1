#pragma once

#include "document/documentstatus.h"

#include "tsmartobject.h"

#include <QColor>
#include <QFileInfo>
#include <QPointF>
#include <QRectF>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QXmlStreamReader>

class AudioTrack;
class Layer;
struct MotionTiming;
class Placement;
class QIODevice;
class Sketch;
class SoundSequence;
class Transition;
class XSheetPage;
namespace Larkmere {
class Panel;
class Scene;
class StoryBoard;
} // namespace Larkmere

// Reads a storyboard document (.plv) into a fresh storyboard: settings, captions, notes, scenes
// with panels, sketches and exposure-sheet pages, audio tracks, the timeline's zoom, dialogue
// tracks and the animation strips' visibility. While it reads, the storyboard stands in as the
// current one (new objects take their defaults from it), so it need not be the user's yet and a
// document that fails to read leaves the open one alone. Made for one file and one pass.
//
// Elements may come in any order; unknown ones are skipped with everything inside them. Numbers
// that do not parse read as 0, and values the program could not work with (a frame rate, size,
// duration or transition length that is not positive, sizes beyond what a canvas can be) take
// safe defaults. Picture and audio names must be plain names inside the companion folder.
class PlvReader {
public:
  PlvReader(Larkmere::StoryBoard *storyBoard, const QFileInfo &file);
  ~PlvReader();
  PlvReader(const PlvReader &) = delete;
  PlvReader &operator=(const PlvReader &) = delete;

  // Told how far the read has come (not owned; may be null).
  void setProgress(DocumentProgress *progress) { m_progress = progress; }

  // Reads the document from the open device. A document that does not read leaves the storyboard
  // partly filled and says why; the caller then drops it. A read that succeeds lists what the
  // user should hear: names refused, pictures and sounds that could not be read.
  DocumentStatus read(QIODevice *device);
  // Whether the device holds well-formed XML under a storyboard root of a version this reader
  // knows, without building anything: a file that is no document can be refused before the
  // current storyboard is given up. Reads the device to its end.
  static DocumentStatus check(QIODevice *device);

  void readStoryBoard();
  void readCaptions();
  void readSettings();
  void readNotes();
  void readInfo();
  // Skips the current element with everything inside it.
  void readUnknownElement();
  void initProgressDialog();

  void readScene();
  void readPanel();
  void readPanelCaptions();
  void readAudioStrip();
  void readSoundSequence();
  void readDialogue();
  void readAnimationStrip();

  void readSketch();
  void readLayer();
  void readArrow();
  // A text box appended to a panel sketch or an exposure-sheet page.
  void readText(Sketch *sketch);
  void readCamera();
  void readStartTransition();
  void readEndTransition();
  void readSketchNote();
  void readSketchNoteLayer();

  void readXSheetPage();
  void readXSheetSketch();
  void readXSheetLayer();
  void readThumb();

  // The value encodings, read from the attributes of the current start tag.
  QPointF readPoint();
  QRectF readRect();
  QSize readSize();
  QColor readColor();
  QTransform readMatrix();
  Placement readPlacement();

private:
  // Reads the children of the current element up to its end tag: each start tag goes to
  // readChild, and what it does not take is skipped.
  template <class F> void readChildren(F &&readChild);
  // A text element's text; its end tag is consumed.
  QString readString();
  int readInt();
  double readDouble();
  // A value element's end tag, after its attributes have been read.
  void endValue();
  // The value element's attributes and its end tag.
  template <class T> T readValue(T (PlvReader::*reader)());

  TSmartPointerT<Transition> readTransition(bool start);
  // The motion timing element the tag names, into timing; false for any other tag.
  bool readMotionTiming(QStringView tag, MotionTiming &timing);
  // The companion-folder path of a stored picture or audio name; empty for an empty name and
  // for a name that is no plain file name, which is noted for the load's message.
  QString companionPath(const QString &name);
  // A picture file that is there but is no picture is tried at once, so that the load can say so.
  void checkPicture(Layer *layer);
  void addProgress();
  QStringList loadNotices();

  QXmlStreamReader m_stream;
  Larkmere::StoryBoard *m_storyBoard; // not owned
  Larkmere::Scene *m_scene = nullptr;
  Larkmere::Panel *m_panel = nullptr;
  XSheetPage *m_page = nullptr;
  Sketch *m_sketch = nullptr;
  Sketch *m_sketchNote = nullptr;
  Sketch *m_pageSketch = nullptr;
  AudioTrack *m_audioTrack = nullptr;
  // The current track's clips without sound, put on it when the track ends.
  QList<TSmartPointerT<SoundSequence>> m_soundless;
  // A dissolve or wipe read from a panel's end, waiting for the next panel's start.
  TSmartPointerT<Transition> m_pendingTransition;
  QFileInfo m_fileInfo;
  DocumentProgress *m_progress = nullptr; // not owned
  int m_progressValue = 0;
  int m_sceneCount = 0;
  int m_audioStripCount = 0;

  // The panel read before the current one: the only one whose dissolve or wipe it may take.
  Larkmere::Panel *m_previousPanel = nullptr;
  QStringList m_refusedNames;
  QSet<QString> m_checkedPictures;
  // What the companion folder holds, by name, listed at the first picture checked.
  enum class Entry { Missing, File, Other };
  Entry folderEntry(const QString &path);
  bool m_folderListed = false;
  QHash<QString, Entry> m_folderEntries;
  QStringList m_missingPictures; // named by the document, not in its folder
  QSet<QString> m_missingSet;    // the same, to look up
  QStringList m_soundMessages;
};
