#pragma once

#include "document/documentstatus.h"

#include "progressbox.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QFileInfo;
namespace Larkmere {
class StoryBoard;
}

#include <memory>

// A window-modal progress dialog over the main window, without cancel button, shown only when the
// work lasts longer than 400 ms. Nothing is shown while there is no main window.
class DocumentProgressDialog final : public DocumentProgress {
public:
  DocumentProgressDialog() = default;
  ~DocumentProgressDialog() override;
  void start(const QString &label, int maximum) override;
  void setValue(int value) override;
  // Null until started, and without a main window.
  ProgressBox *dialog() const { return m_dialog.get(); }

private:
  std::unique_ptr<ProgressBox> m_dialog;
};

// The document commands without a window: reading a document into a new storyboard, writing the
// storyboard with its companion folder, the current file and the reset before another storyboard
// is installed. The main window owns one, asks its questions and shows its title from it.
class DocumentController : public QObject {
  Q_OBJECT
public:
  explicit DocumentController(QObject *parent = nullptr);

  // The document last read or written; empty for a storyboard never saved.
  const QString &currentFile() const { return m_currentFile; }

  // Replaces the storyboard by the document read from the file; its first panel becomes current,
  // the undo stack and the modified flag are cleared. A file that cannot be opened, or that is not
  // a well-formed storyboard document of a known version, is reported and nothing changes. After
  // a document that still does not read, the storyboard is empty and there is no current file,
  // so that no later save writes it over the previous document unasked.
  bool loadFile(const QString &fileName);

  // Writes the storyboard to the file: under the current name (or the first time) the pictures of
  // moved layers are renamed and only changed pictures are written, under a new name every
  // picture goes into the new companion folder. The document replaced keeps a ".bak" copy made
  // the first time it is saved over. Nothing is half written: on any failure the previous
  // document and its folder stay as they were, "Cannot write file %1:\n%2." is shown and the
  // modified flag is kept. When another document keeps its pictures in the same folder and the
  // save would replace some of them, the user is asked first. Pictures and sounds whose files
  // went missing while the storyboard was open cannot be written: the document is written
  // without them (still naming the pictures), the failure names them, false is returned and
  // the modified flag is kept; the next save names them without a word. Pixels left floating
  // are written where the screen shows them and stay floating; the history is left alone.
  bool saveFile(const QString &fileName);

  // Puts a storyboard read whole (owned from now on) in place of the open one, as the document of
  // the file (empty for one never saved): the previous storyboard's windows, workers and undo
  // steps go, every view shows the new one, which is unmodified and has no current panel yet.
  void installStoryBoard(Larkmere::StoryBoard *storyBoard, const QString &fileName);

  // Empties the undo history: the current stack and the main window's. Every step in them was
  // made for the storyboard as it stood, by position: after it is replaced, or changed by an edit
  // that takes no step, they would act on the wrong panels, captions or layers.
  void clearHistory();

  // Records the current file, puts it first in the recent-file list and names the storyboard.
  void setCurrentFile(const QString &fileName);

  // Installs next (owned; a new empty storyboard when null) and clears everything that belongs to
  // the previous one: cached pictures, current page, selection, current panel, clipboard, the
  // arrow tool's state and the main window's exposure-sheet window, text editor and notepad.
  void resetStoryBoard(Larkmere::StoryBoard *next = nullptr);

signals:
  // The current file changed (empty: none); the window shows it in its title.
  void currentFileChanged(const QString &fileName);

private:
  // Whether to save although other documents sharing the folder show pictures it replaces.
  bool confirmSharedFolder(const QFileInfo &document, const QStringList &users);

  QString m_currentFile;
};
