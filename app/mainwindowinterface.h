#pragma once

#include <QList>

#include <memory>

class QAction;
class QSettings;
class QUndoStack;
class QWidget;

// What the parts of the program below the main window ask of it. The main window implements it
// and installs itself in the application (TApp::setMainWindow) while it is built.
class MainWindowInterface {
public:
  // The view layouts; full screen is shown on top of one of them and is no layout of its own.
  enum ViewLayout : int {
    OneViewLayout = 0,
    VerticalLayout = 1,
    HorizontalLayout = 2,
    ThumbnailsLayout = 3,
    TimelineLayout = 4,
    TimelineDrawLayout = 5,
  };

  virtual ~MainWindowInterface() = default;

  // The window itself: parent of messages and progress, and what is active when the user works
  // in it.
  virtual QWidget *widget() = 0;
  virtual QUndoStack *getUndoStack() const = 0;
  virtual ViewLayout getViewLayout() const = 0;
  // The layout actions in the order the frames' bottom tool bars show them.
  virtual QList<QAction *> getLayoutActions() const = 0;
  // The preview window; null until it is first opened.
  virtual QWidget *getDockPreview() const = 0;
  // The window's own part of the settings store (the tool presets of its options bar), read and
  // written with the application's settings.
  virtual void restoreWindowSettings(QSettings &settings) = 0;
  virtual void saveWindowSettings(QSettings &settings) const = 0;
  // The audio and transition actions, which only a shown timeline frame offers.
  virtual void setAddTrackActionEnabled(bool enabled) = 0;
  virtual void setSoundActionEnabled(bool enabled) = 0;
  virtual void setTransitionActionEnabled(bool enabled) = 0;
  // Ends what the user still has under way in the storyboard's windows (a stroke, typing), and
  // lays pixels left floating on their layer too, where the screen shows them, for as long as
  // the token returned is held: what a print reads meanwhile is what the user sees. No step is
  // made, and the pixels go on floating.
  virtual std::shared_ptr<void> holdUnfinishedWork() { return nullptr; }
};
