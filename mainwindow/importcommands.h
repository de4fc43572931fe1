#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class AudioStrip;
class MainWindow;
class PsdSettingsPopup;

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
  // A Final Draft screenplay as a new storyboard, untitled as after New.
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

  MainWindow *m_window;
  PsdSettingsPopup *m_psdSettings;
};
