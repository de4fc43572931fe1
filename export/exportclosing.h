#pragma once

#include <QString>
#include <QStringList>

// What an export that is done tells the user, in the one closing message every export ends
// with: where it wrote, so that the user finds it, and what else the user should know of it.
// Exports fill it and hand it to their reporter; the window shows message().
struct ExportClosing {
  ExportClosing() = default;
  explicit ExportClosing(const QString &writtenTo, const QString &filesIn = QString())
      : written(writtenTo), files(filesIn) {}

  // The file the user opens, or the folder that holds the files written.
  QString written;
  // The folder beside that file holding its own files (pictures, sounds, clips), if any.
  QString files;
  // Whether the system's viewer shows the written file: it then tells where it is by itself.
  bool shown = false;
  // The warning that no viewer could show the written file, if any.
  QString noViewer;
  // Lines told after where it wrote, each on its own: what the export left out, say.
  QStringList notices;

  // A notice naming the files of the clips the export left out because those sound files are
  // missing; none when there are none.
  void addLeftOutSounds(const QStringList &files);

  // The no-viewer warning, where it wrote and each notice, a line each. Empty when the viewer
  // shows the file and there is nothing more to tell.
  QString message() const;
  // Whether the message tells of something that went otherwise than asked.
  bool isWarning() const { return !noViewer.isEmpty() || !notices.isEmpty(); }
};
