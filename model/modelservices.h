#pragma once

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

class Sketch;
class Transition;
class XSheetGeometry;
class XSheetPage;
namespace Larkmere {
class Panel;
class Scene;
class StoryBoard;
} // namespace Larkmere

// What the storyboard model asks of the program around it: the storyboard being edited, the
// preferences new objects take their defaults from, the exposure-sheet page geometry and the
// undoable edits the storyboard forwards. The application installs its own at start-up; until
// then (and in tools that only read documents) the built-in defaults answer, with no current
// storyboard and no undo.
class ModelServices {
public:
  virtual ~ModelServices() = default;

  // The services in place; never null.
  static ModelServices *instance();
  // Installs the services (not owned; null puts the built-in ones back).
  static void install(ModelServices *services);

  // The storyboard the user edits; null when there is none.
  virtual Larkmere::StoryBoard *currentStoryBoard() const { return nullptr; }

  // Defaults of a new storyboard.
  virtual QSize defaultCanvasSize() const { return QSize(640, 480); }
  virtual QSize defaultCameraSize() const { return QSize(640, 480); }
  virtual bool defaultCameraVerticalFit() const { return true; }
  virtual double defaultCameraScale() const { return 1.0; }
  virtual int defaultFps() const { return 12; }
  // Frames of a new panel.
  virtual int defaultPanelDuration() const { return 5; }

  // The labels of a new camera's start and end box.
  virtual QString cameraStartLabel() const { return QStringLiteral("A"); }
  virtual QString cameraEndLabel() const { return QStringLiteral("B"); }
  virtual QColor cameraStartColor() const { return Qt::red; }
  virtual QColor cameraEndColor() const { return Qt::red; }

  // Exposure-sheet thumbnails: size in percent of the page width, alignment (0 left, 1 centre,
  // 2 right), and whether their pictures show the vector objects.
  virtual int thumbnailSize() const { return 50; }
  virtual int thumbnailAlignment() const { return 0; }
  virtual bool includeSymbols() const { return false; }
  // The exposure-sheet page view's geometry; null while there is no such view.
  virtual const XSheetGeometry *xsheetGeometry() const { return nullptr; }

  // Undoable edits of the current storyboard that the storyboard itself offers. Without an
  // editing layer they do nothing.
  virtual Larkmere::Scene *createScene(int index) { return nullptr; }
  virtual void insertScene(Larkmere::Scene *scene, int index) {}
  virtual void deleteScene(int index) {}
  virtual void moveCaption(int from, int to) {}
  virtual void renameCaption(int index, const QString &title) {}

  // Panels kept outside the storyboard to be pasted into it (copied or cut ones): they hold one
  // caption per column too, so a change of its columns applies to them as well. None by default.
  virtual QList<Larkmere::Panel *> copiedPanels(const Larkmere::StoryBoard *storyBoard) const {
    return {};
  }

  // A panel or page is being destroyed: nothing of the program may keep pointing at it.
  virtual void panelDestroyed(const Larkmere::Panel *panel) {}
  virtual void xsheetPageDestroyed(const XSheetPage *page) {}
};

// While a document is read into a storyboard that is not yet the user's, the objects made for it
// take their defaults from it: on the thread that holds the scope, it stands in as the current
// storyboard. Other threads still see the user's.
class CurrentStoryBoardScope {
public:
  explicit CurrentStoryBoardScope(Larkmere::StoryBoard *storyBoard);
  ~CurrentStoryBoardScope();
  CurrentStoryBoardScope(const CurrentStoryBoardScope &) = delete;
  CurrentStoryBoardScope &operator=(const CurrentStoryBoardScope &) = delete;

  // The storyboard standing in on this thread; null outside every scope.
  static Larkmere::StoryBoard *storyBoard();

private:
  Larkmere::StoryBoard *m_previous;
};

// The storyboard the user edits (or the one being read on this thread); null when there is none.
inline Larkmere::StoryBoard *currentStoryBoard() {
  if (Larkmere::StoryBoard *reading = CurrentStoryBoardScope::storyBoard()) return reading;
  return ModelServices::instance()->currentStoryBoard();
}

// Whether the thing is part of the storyboard the user edits: a panel, a panel's or a page's
// sketch, a page, a transition in a panel's slot. False for null and while there is none.
bool inStoryBoard(const Larkmere::Panel *panel);
bool inStoryBoard(const Sketch *sketch);
bool inStoryBoard(const XSheetPage *page);
bool inStoryBoard(const Transition *transition);

// The current storyboard's canvas size; (-1, -1) without a storyboard.
QSize currentCanvasSize();

// The page geometry exposure-sheet thumbnails are laid out by.
class XSheetGeometry {
public:
  virtual ~XSheetGeometry() = default;
  // Frame rows on one page.
  int framesPerPage = 100;
  // Page units of one frame row: 0 until the view has laid out its page for the first time.
  int rowHeight = 0;
};
