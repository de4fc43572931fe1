#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AudioStrip;
class MainWindow;
class PsdSettingsPopup;
namespace Larkmere {
class StoryBoard;
}

// An image made to fill a canvas-sized transparent picture: with fit, a larger image is first
// scaled as StoryBoardHandle::fitToCanvas does; the result is centred and cut at the canvas
// edges. An image of exactly the canvas size comes through unchanged.
QPixmap adjustImportedImage(const QImage &image, const QSize &size, bool fit);

// The main window's imports: pictures as new scenes or as layers of the current panel, layered
// files through the layered-import dialog, a sound on the current audio track and a screenplay
// as a new untitled storyboard. Files that cannot be read are skipped and named, with the
// reason, in one message at the end; the rest come in.
class ImportCommands {
public:
  ImportCommands(MainWindow *window, PsdSettingsPopup *psdSettings);

  // "Import Image As Sketch": every chosen file a new scene, one undo step for all.
  void importImagesAsPanel();
  // "Import Image As Layer": every chosen picture a new layer of the current panel.
  void importImagesAsLayer();
  // The layered file the dialog holds, by its load mode 1 to 3; unreadable layers are named in
  // failures.
  void importPSDLayers(QStringList &failures);
  // A sound file on the strip at the frame, refused when a clip of that name is on the timeline.
  void importSound(AudioStrip *strip, int frame);
  // A Final Draft screenplay as a new storyboard, untitled as after New. A file that does not
  // read whole as a screenplay is reported and the open storyboard stays as it was.
  void importFinalDraft();

private:
  // Called before an import changes the storyboard.
  using Change = std::function<void()>;

  QStringList getImages(const QString &caption, const QString &filter);
  // A picture, flattened when layered, as a new scene; an unreadable one is named in failures.
  void addScene(const QString &path, QStringList &failures, const Change &change);
  // A layered file through the dialog; false when it was skipped (refused by the reader, which
  // failures then names, or the dialog cancelled).
  bool importLayeredFile(const QString &path, QStringList &failures, const Change &change);
  void showFailures(const QStringList &failures);
  // The screenplay in a storyboard of its own with the caption columns it fills; null, after
  // saying why, when the file cannot be read, breaks off or holds no screenplay.
  std::unique_ptr<Larkmere::StoryBoard> readScreenplay(const QString &path);

  MainWindow *m_window;
  PsdSettingsPopup *m_psdSettings;
};
