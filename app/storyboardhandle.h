#pragma once

#include "app/tapp.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

namespace Larkmere {
class Panel;
class Scene;
class StoryBoard;
} // namespace Larkmere

// Holds the current storyboard and the document's modified flag, and announces changes. Getters
// give safe values and setters do nothing while no storyboard is installed.
class StoryBoardHandle : public QObject {
  Q_OBJECT
public:
  StoryBoardHandle();

  Larkmere::StoryBoard *getStoryBoard() const { return m_storyBoard; }
  // Takes ownership; the storyboard it replaces is deleted.
  void setStoryBoard(Larkmere::StoryBoard *storyBoard);

  bool isModified() const { return m_modified; }
  void setModified(bool modified) { m_modified = modified; }

  int getPanelCount() const;
  QSize getCameraSize() const;
  QSize getCanvasSize() const;
  bool getCameraVerticalFit() const;
  double getDefaultCameraSize() const;
  double getCameraAspectRatio() const;
  Larkmere::Panel *getPanel(int index) const;
  int getSceneIndex(Larkmere::Scene *scene) const;
  // A new scene appended as one undo step.
  Larkmere::Scene *addScene();

  // Each marks the document modified and announces itself, even for an unchanged value.
  void setFPS(int fps);
  void setCameraSize(const QSize &size);
  void setCanvasSize(const QSize &size);
  void setCameraVerticalFit(bool on);
  void setDefaultCameraSize(double size);

  // A picture file fitted to the canvas: larger pictures are scaled down on one side, keeping
  // their aspect (to the canvas width when wider than tall, else to its height); smaller ones
  // stay as they are; turned upright as the file's orientation tag says. Null without a
  // storyboard or when the file cannot be read, with the reason when asked (a picture too large
  // to hold says so).
  QImage importImage(const QString &path, QString *error = nullptr) const;
  // The same for the flattened picture of a layered (.psd) file. Throws TImageException when the
  // file is damaged or of a kind the reader does not know.
  QImage importPSDFlatImage(const QString &path) const;
  // The fitting of every import: a picture larger than the canvas on either side (and not of
  // its size) scaled down smoothly to the canvas width when wider than tall, else to its height,
  // keeping its aspect; the other side, when it comes within a pixel of the canvas's, takes it.
  static QImage fitToCanvas(const QImage &image, const QSize &canvas);
  // A new scene after the current panel's scene whose background shows the picture, centred on
  // white; its panel becomes current. Nothing without a storyboard or a readable picture: false
  // then, with the reason when asked (a damaged layered file included).
  bool addSceneWithImage(const QString &path, QString *error = nullptr);
  // Its two halves: the picture read and fitted as importImage() or importPSDFlatImage() give
  // it (null when unreadable, with the reason when asked), then the scene made with it.
  QImage sceneImage(const QString &path, QString *error = nullptr) const;
  bool addSceneWithImage(const QImage &image);
  // Whether the file goes to the layered-image reader: suffix "psd" in any case.
  static bool isLayeredFile(const QString &path);

  QString getTimeCodeString(int frame, TApp::TimeCode mode) const;
  // The panel's duration in the current time-code mode.
  QString getTimeCodeString(Larkmere::Panel *panel) const;
  QString getEmptyTimeCodeString() const;
  QString getSceneNumber(Larkmere::Panel *panel) const;

public slots:
  void notifyStoryBoardChanged();
  void notifyTimeCodeChanged() { emit timeCodeChanged(); }
  void notifySceneNumberingChanged() { emit sceneNumberingChanged(); }

signals:
  void cameraSizeChanged();
  void storyBoardChanged();
  void storyBoardSwitched();
  // How times are shown changed: the time-code preference, the frame rate (after FPSChanged) or
  // the storyboard's time-code offset.
  void timeCodeChanged();
  void sceneNumberingChanged();
  void FPSChanged();
  void storyBoardHasToDelete();

private:
  void followFPS();

  Larkmere::StoryBoard *m_storyBoard = nullptr; // owned
  bool m_modified = false;
};
