// The main window's editing slots: each picks its arguments from the application's current state
// (panel, selection, tool, the right-clicked caption, the shown frame) and hands them to an
// undoable command. A slot whose arguments are missing returns without effect.

#include "mainwindow/mainwindow.h"

#include "app/panelhandle.h"
#include "app/selection.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/cameracmd.h"
#include "commands/layercmd.h"
#include "commands/layerselection.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "commands/soundcmd.h"
#include "commands/transitioncmd.h"
#include "mainwindow/captionlist.h"
#include "mainwindow/documentcontroller.h"
#include "mainwindow/horizontalviewframe.h"
#include "frames/mainview.h"
#include "mainwindow/panelnavigation.h"
#include "mainwindow/panelview.h"
#include "mainwindow/singleviewframe.h"
#include "mainwindow/typing.h"
#include "mainwindow/verticalviewframe.h"
#include "model/audiotrack.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"
#include "timeline/timelinesketchviewframe.h"
#include "timeline/timelineviewframe.h"
#include "app/tool.h"

#include <QColor>
#include <QPixmap>
#include <QStackedWidget>
#include <QUndoStack>

namespace {

TApp *app() { return TApp::instance(); }
Larkmere::Panel *currentPanel() { return app()->getPanelHandle()->getPanel(); }
Larkmere::StoryBoard *storyBoard() { return app()->getStoryBoardHandle()->getStoryBoard(); }

// The main window's current selection when it is a non-empty one of the kind asked for.
template <class Kind> Kind *currentSelectionOf() {
  auto *selection =
      dynamic_cast<Kind *>(Selection::getCurrentOf(EditingWindowHandle::MainEditingWindow));
  return selection && !selection->isEmpty() ? selection : nullptr;
}

std::string currentToolName() {
  TTool *tool = app()->getToolHandle()->getTool();
  return tool ? tool->getName() : std::string();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Cut, copy, paste and delete act only while this window's undo stack is the current one (the
// page-layout and exposure-sheet windows make their own stack current and handle these keys
// themselves), and only on this window's selection: a text box or pixels selected on a sheet
// page, or a frame of the page layout, stay the other window's. Pixels copied in either window
// paste into this window's pixel selection.

#define SELECTION_EDIT(slot, selectionOf)                                                          \
  void MainWindow::slot() {                                                                        \
    if (m_app->undoStack() != m_undoStack) return;                                                 \
    Selection::putAwayGoneOf(EditingWindowHandle::MainEditingWindow);                              \
    if (Selection *selection = Selection::selectionOf(EditingWindowHandle::MainEditingWindow))     \
      selection->slot();                                                                           \
  }
SELECTION_EDIT(doCut, getCurrentOf)
SELECTION_EDIT(doCopy, getCurrentOf)
SELECTION_EDIT(doPaste, getPasteTargetOf)
SELECTION_EDIT(doDelete, getCurrentOf)
#undef SELECTION_EDIT

// ---------------------------------------------------------------------------------------------
// Panels and scenes: the panel buttons and the steps end the typing, as a click outside the text
// does, also when they have nothing to act on.

void MainWindow::onAddPanelClicked() {
  Typing::end();
  Larkmere::StoryBoard *sb = storyBoard();
  Larkmere::Panel *panel = currentPanel();
  if (!sb || sb->getSceneCount() == 0 || !panel) return;
  const int sceneIndex = sb->getSceneIndex(panel->getScene());
  if (sceneIndex < 0) return;
  const int at = panel->getScene()->getPanelIndex(panel) + 1;
  PanelCmd::insertPanel({sceneIndex, at}, new Larkmere::Panel(nullptr, true));
}

void MainWindow::onNewSceneClicked() {
  Typing::end();
  Larkmere::StoryBoard *sb = storyBoard();
  if (!sb) return;
  Larkmere::Panel *panel = currentPanel();
  int index;
  if (sb->getSceneCount() == 0)
    index = 0;
  else if (!panel)
    index = sb->getSceneCount();
  else if (!panel->getScene())
    return;
  else
    index = sb->getSceneIndex(panel->getScene()) + 1;
  PanelCmd::createScene(index);
}

void MainWindow::onSplitPanel() {
  // The cut is where the selection starts in the caption editor of the current panel's view.
  auto *frame = qobject_cast<MainView *>(m_stackedWidget->currentWidget());
  PanelView *view = frame && currentPanel() ? frame->getCurrentPanelView() : nullptr;
  if (view) {
    const LkToolBox *captions = view->getCaptionList();
    const int index = captions->getTabIndexWithSelection();
    const int position = index < 0 ? -1 : captions->getSelectionStart(index);
    if (position >= 0) PanelCmd::splitPanel(currentPanel(), index, position);
  }
  // The caption editor gives the focus back, so its selection no longer shows.
  setFocus(Qt::MouseFocusReason);
}

void MainWindow::onMergePanels() {
  Larkmere::Panel *panel = currentPanel();
  auto *selection = currentSelectionOf<PanelSelection>();
  if (!panel || !selection || selection->getIndices().size() < 2) return;
  const std::set<int> indices = selection->getIndices();
  PanelCmd::mergePanels(panel, indices);
}

void MainWindow::onJoinPanelClicked() {
  Typing::end();
  auto *selection = currentSelectionOf<PanelSelection>();
  if (!selection) return;
  // The joined panels stay selected: the selection follows them to their new indices.
  PanelCmd::joinPanels(selection->getIndices());
}

void MainWindow::onSeparatePanelClicked() {
  Typing::end();
  auto *selection = currentSelectionOf<PanelSelection>();
  if (!selection) return;
  const std::set<int> indices = selection->getIndices();
  PanelCmd::separatePanels(indices);
}

// ---------------------------------------------------------------------------------------------
// Sketch, layers and camera

void MainWindow::onClearLayer() {
  if (Larkmere::Panel *panel = currentPanel()) PanelCmd::clearLayer(panel);
}

void MainWindow::onClearSketch() {
  if (Larkmere::Panel *panel = currentPanel()) PanelCmd::clearSketch(panel);
}

void MainWindow::onAddLayerToPanel() {
  if (Larkmere::Panel *panel = currentPanel()) PanelCmd::addLayer(panel, tr("Layer"), QPixmap());
}

// The layers selected, in the panel they lie in, whichever panel is current.
void MainWindow::onMergeLayer() {
  auto *selection = currentSelectionOf<LayerSelection>();
  Sketch *sketch = selection ? selection->getSketch() : nullptr;
  Larkmere::Panel *panel = sketch ? sketch->getPanel() : nullptr;
  if (!panel || selection->getIndices().size() < 2) return;
  const std::set<int> indices = selection->getIndices();
  PanelCmd::mergeLayers(panel, indices);
}

void MainWindow::onClearSketchNote() {
  Larkmere::Panel *panel = currentPanel();
  if (panel && panel->hasSketchNote()) PanelCmd::clearSketchNote(panel);
}

void MainWindow::onFitSketchNote() { CameraCmd::fitSketchNote(); }
// Each a step of the panel's sketch: what is typed in a field of the panel is handed on first.
void MainWindow::onFitToCanvas() {
  Typing::end();
  CameraCmd::fitToCanvas();
}
void MainWindow::onFitToCamera() {
  Typing::end();
  CameraCmd::fitToCamera();
}

void MainWindow::onResetCanvasRotation() {
  Typing::end();
  if (auto *selection = currentSelectionOf<PanelSelection>()) {
    const std::set<int> indices = selection->getIndices();
    PanelCmd::resetCanvasRotation(indices);
  } else if (Larkmere::Panel *panel = currentPanel()) {
    PanelCmd::resetCanvasRotation(panel);
  }
}

// The edit tool works on the current layer; every other tool on the camera.
void MainWindow::onResetRotation() {
  if (currentToolName() != "EditTool")
    CameraCmd::resetCameraRotation();
  else if (Larkmere::Panel *panel = currentPanel())
    PanelCmd::resetLayerRotation(panel);
}

void MainWindow::onFlipAnimation() {
  if (currentToolName() != "EditTool")
    CameraCmd::flipCamera();
  else if (Larkmere::Panel *panel = currentPanel())
    PanelCmd::flipAnimation(panel);
}

void MainWindow::onResetAnimation() {
  Larkmere::Panel *panel = currentPanel();
  if (!panel) return;
  const std::string tool = currentToolName();
  if (tool == "CameraTool")
    CameraCmd::resetCameraAnimation(panel);
  else if (tool == "EditTool")
    PanelCmd::resetLayerAnimation(panel);
}

// ---------------------------------------------------------------------------------------------
// Captions: edits of the storyboard's columns and the panels' sketch notes, not recorded on the
// undo stack. The document stores them all the same, so each one that changes something marks
// the storyboard modified: closing asks to save it.
//
// The steps recorded before such an edit hold captions by column position, or act on a sketch
// note: undone or redone after it, they would put texts under other columns, rename or move
// another column, or draw in a note no longer there. So the history goes, as when another
// storyboard is opened. Copied or cut panels stay: the storyboard gives them the same column edit.

void MainWindow::captionsEdited(bool changed, bool historyOutdated) {
  if (changed) {
    if (historyOutdated) m_documents->clearHistory();
    m_app->getStoryBoardHandle()->setModified(true);
  }
  updateRemoveCaptionAction();
  updateCurrentView();
}

void MainWindow::onAddTextCaption() {
  Larkmere::StoryBoard *sb = storyBoard();
  if (!sb) return;
  // A caption being typed keeps its text, with the columns it was typed under.
  Typing::end();
  const int before = sb->getCaptionCount();
  sb->addTextCaption(m_contextCaptionIndex, QString());
  captionsEdited(sb->getCaptionCount() != before, true);
}

void MainWindow::onRemoveCaption() {
  Larkmere::StoryBoard *sb = storyBoard();
  // The last caption column stays.
  if (!sb || sb->getCaptionCount() == 1) return;
  Typing::end();
  const int before = sb->getCaptionCount();
  sb->removeCaption(m_contextCaptionIndex);
  captionsEdited(sb->getCaptionCount() != before, true);
}

void MainWindow::onAddSketchCaption() {
  Larkmere::Panel *panel = currentPanel();
  if (!panel) return;
  const bool had = panel->hasSketchNote();
  panel->addSketchNote();
  // No step acts on a note not yet there.
  captionsEdited(panel->hasSketchNote() != had, false);
}

void MainWindow::onRemoveSketchCaption() {
  Larkmere::Panel *panel = currentPanel();
  if (!panel) return;
  Typing::end();
  const bool had = panel->hasSketchNote();
  panel->removeSketchNote();
  // Copied panels stay: a panel is copied without its sketch note.
  captionsEdited(panel->hasSketchNote() != had, true);
}

// ---------------------------------------------------------------------------------------------
// Transitions: each goes to the panel the user sees current, whatever is selected. A timeline
// layout shows the panel under the timeline's current frame (in the player or on the canvas),
// which neither a click on the ruler nor the arrow keys make the current panel or select;
// elsewhere it is the current panel.

Larkmere::Panel *MainWindow::transitionPanel() const {
  if (TimeLineFrame *frame = shownTimeLineFrame()) return frame->getPanelAtCurrentFrame();
  return currentPanel();
}

// A dissolve or wipe joins that panel to the one before it: never a panel with itself or with
// one far away. Null for the first panel, which has none before it.
std::pair<Larkmere::Panel *, Larkmere::Panel *> MainWindow::transitionNeighbours() const {
  Larkmere::Panel *panel = transitionPanel();
  Larkmere::StoryBoard *sb = storyBoard();
  Larkmere::Panel *previous = panel && sb ? sb->getPanel(panel->getGlobalIndex() - 1) : nullptr;
  return previous ? std::pair{previous, panel} : std::pair{nullptr, nullptr};
}

void MainWindow::updateTransitionActions() {
  const bool panel = m_transitionsOffered && transitionPanel();
  setActionsEnabled({"Fade In (Black)", "Fade Out (Black)", "Fade In (White)", "Fade Out (White)"},
                    panel);
  setActionsEnabled({"Dissolve", "Wipe Left", "Wipe Right"}, panel && transitionNeighbours().first);
}

void MainWindow::onAddFadeInBlack() {
  if (Larkmere::Panel *panel = transitionPanel())
    TransitionCmd::addFadeInTransition(panel, Qt::black);
}
void MainWindow::onAddFadeOutBlack() {
  if (Larkmere::Panel *panel = transitionPanel())
    TransitionCmd::addFadeOutTransition(panel, Qt::black);
}
void MainWindow::onAddFadeInWhite() {
  if (Larkmere::Panel *panel = transitionPanel())
    TransitionCmd::addFadeInTransition(panel, Qt::white);
}
void MainWindow::onAddFadeOutWhite() {
  if (Larkmere::Panel *panel = transitionPanel())
    TransitionCmd::addFadeOutTransition(panel, Qt::white);
}

void MainWindow::onAddDissolve() {
  auto [previous, next] = transitionNeighbours();
  if (previous) TransitionCmd::addDissolveTransition(previous, next);
}
void MainWindow::onAddWipeLeft() {
  auto [previous, next] = transitionNeighbours();
  if (previous) TransitionCmd::addWipeTransition(previous, next, true);
}
void MainWindow::onAddWipeRight() {
  auto [previous, next] = transitionNeighbours();
  if (previous) TransitionCmd::addWipeTransition(previous, next, false);
}

// ---------------------------------------------------------------------------------------------
// Navigation through the shown frame

void MainWindow::stepShownPanels(int step) {
  using namespace PanelNavigation;
  Typing::end();
  const int count = m_app->getStoryBoardHandle()->getPanelCount();
  QWidget *frame = m_stackedWidget->currentWidget();
  if (auto *columns = qobject_cast<VerticalViewFrame *>(frame)) {
    const int to = firstShownAfter(Step(step), columns->getLeftMostPanelIndex(), count);
    if (to >= 0) columns->setLeftMostPanelIndex(to, true);
  } else if (auto *rows = qobject_cast<HorizontalViewFrame *>(frame)) {
    const int to = firstShownAfter(Step(step), rows->getTopMostPanelIndex(), count);
    if (to >= 0) rows->setTopMostPanelIndex(to, true);
  } else if (auto *single = qobject_cast<SingleViewFrame *>(frame)) {
    switch (Step(step)) {
    case ForwardOnePanel: single->moveForwardOnePanel(); break;
    case BackOnePanel: single->moveBackOnePanel(); break;
    case ForwardOnePage: single->moveForwardOnePage(); break;
    case BackOnePage: single->moveBackOnePage(); break;
    }
  }
}

void MainWindow::onForwardOnePanel() { stepShownPanels(PanelNavigation::ForwardOnePanel); }
void MainWindow::onBackOnePanel() { stepShownPanels(PanelNavigation::BackOnePanel); }
void MainWindow::onForwardOnePage() { stepShownPanels(PanelNavigation::ForwardOnePage); }
void MainWindow::onBackOnePage() { stepShownPanels(PanelNavigation::BackOnePage); }

// ---------------------------------------------------------------------------------------------
// Audio tracks

TimeLineFrame *MainWindow::shownTimeLineFrame() const {
  if (m_isFullScreen) return nullptr;
  if (m_viewLayout == TimelineLayout) return m_timeLineViewFrame;
  if (m_viewLayout == TimelineDrawLayout) return m_timeLineSketchViewFrame;
  return nullptr;
}

AudioStrip *MainWindow::getCurrentAudioStrip() const {
  TimeLineFrame *frame = shownTimeLineFrame();
  return frame ? frame->getCurrentAudioStrip() : nullptr;
}

void MainWindow::onAddTrack() {
  TimeLine *timeLine = app()->getTimeLine();
  if (!timeLine || !storyBoard()) return;
  TimeLineFrame *frame = shownTimeLineFrame();
  const int before = frame ? frame->getCurrentStripIndex() : -1;
  const int last = timeLine->getStripCount(TimeLineStrip::AudioType);
  SoundCmd::addAudioTrack(last);
  // The new track took the header's mark. It keeps it when no strip was current, so that the
  // track commands have a track to act on; otherwise the strip selected before gets it back,
  // one place further down when it comes after the new track.
  if (!frame || before < 0) return;
  frame->setCurrentStripIndex(before >= last ? before + 1 : before);
  frame->updateCurrentStripIndex();
}

namespace {
AudioTrack *trackOf(const AudioStrip *strip) { return strip ? strip->getTrack() : nullptr; }
} // namespace

void MainWindow::onRemoveTrack() {
  if (AudioTrack *track = trackOf(getCurrentAudioStrip())) SoundCmd::removeAudioTrack(track);
}

void MainWindow::onClearTrack() {
  if (AudioTrack *track = trackOf(getCurrentAudioStrip())) SoundCmd::clearAudioTrack(track);
}

void MainWindow::onMoveTrackUp() {
  if (AudioTrack *track = trackOf(getCurrentAudioStrip())) SoundCmd::moveAudioTrackUp(track);
}

void MainWindow::onMoveTrackDown() {
  if (AudioTrack *track = trackOf(getCurrentAudioStrip())) SoundCmd::moveAudioTrackDown(track);
}

void MainWindow::onSplitSequence() {
  AudioTrack *track = trackOf(getCurrentAudioStrip());
  TimeLine *timeLine = app()->getTimeLine();
  if (!track || !timeLine) return;
  const int frame = timeLine->getCurrentFrame();
  if (SoundSequence *clip = track->getSoundSequenceByFrame(frame))
    SoundCmd::splitSound(track, clip, frame);
}
