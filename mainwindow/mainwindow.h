#pragma once

#include "app/mainwindowinterface.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <utility>

class AboutPopup;
class AudioStrip;
class CameraPopup;
class ColorChooser;
class DockNote;
class DockPreview;
class DocumentController;
class ExportAnimaticPopup;
class ExportCelActionPopup;
class ExportCelvioPopup;
class ExportFinalCutPopup;
class ExportImagePopup;
class ExportXSheetPDFPopup;
class FullScreenViewFrame;
class HorizontalViewFrame;
class ImportCommands;
class PreferencesPopup;
class PresetChooser;
class PrintPreview;
class PsdSettingsPopup;
class MainView;
class MovieSettingsPopup;
class QActionGroup;
class QFileSystemModel;
class QMenu;
class QStackedWidget;
class QToolBar;
class QUndoStack;
class SingleViewFrame;
class Sketch;
class StoryboardSettingsPopup;
class StylePopup;
class TApp;
class TTool;
class ThumbViewFrame;
class ThumbnailsScene;
class TimeLineFrame;
class TimeLineSketchViewFrame;
class TimeLineViewFrame;
class ToolOptions;
class UpdateChecker;
class VerticalViewFrame;
class XSheetWindow;
namespace Larkmere {
class Panel;
}

// The program's one main window. It builds every long-lived piece of the editor: the main undo
// stack, the colour chooser and tool options bar, the shared timeline, the thumbnails scene, the
// actions, menus and tool bar, the seven view frames, the page-layout and exposure-sheet windows
// and one instance of every dialog. The preferences are read while it is built and written when
// it closes.
class MainWindow : public QMainWindow, public MainWindowInterface {
  Q_OBJECT
public:
  MainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MainWindow() override;

  // The main window the application holds; null while there is none.
  static MainWindow *current();
  // Its thumbnails scene; null while there is no main window.
  static ThumbnailsScene *currentThumbnailsScene();

  QWidget *widget() override { return this; }
  ViewLayout getViewLayout() const override { return m_viewLayout; }
  bool isInFullScreen() const { return m_isFullScreen; }
  QUndoStack *getUndoStack() const override { return m_undoStack; }
  ColorChooser *getColorChooser() const { return m_colorChooser; }
  ToolOptions *getToolOptions() const { return m_toolOptions; }
  // Null while there is no tool options bar.
  PresetChooser *getPresetChooser() const;
  XSheetWindow *getXSheetWindow() const { return m_xsheetWindow; }
  PrintPreview *getPrintPreview() const { return m_printPreview; }
  // The preview window; null until it is first opened.
  QWidget *getDockPreview() const override;
  DockPreview *getPreview() const { return m_dockPreview; }
  ThumbnailsScene *getThumbnailsScene() const { return m_thumbnailsScene; }
  // The current track of the shown timeline frame; null in the other layouts and in full screen.
  AudioStrip *getCurrentAudioStrip() const;
  QStackedWidget *getStackedWidget() const { return m_stackedWidget; }
  QToolBar *getMainToolBar() const { return m_mainToolBar; }
  FullScreenViewFrame *getFullScreenViewFrame() const { return m_fullScreenViewFrame; }
  // The frame that shows the layout.
  QWidget *getViewFrame(ViewLayout layout) const;
  // The layout actions in the order the frames' bottom tool bars show them: Single Panel,
  // Columns, Rows, Thumbnails, Timeline Sketch, Timeline Preview.
  QList<QAction *> getLayoutActions() const override;
  // The action whose untranslated text is given ("&Save", "Pencil (P)"); null for none.
  QAction *getAction(const char *text) const { return m_actions.value(QByteArray(text)); }
  QMenu *getCaptionMenu() const { return m_captionMenu; }
  QMenu *getSketchNoteMenu() const { return m_sketchNoteMenu; }
  QMenu *getRecentFilesMenu() const { return m_recentFilesMenu; }
  QMenu *getExportMenu() const { return m_exportMenu; }
  TTool *getLastDrawingTool() const { return m_lastDrawingTool; }
  bool isVectorObjectHidden() const { return m_vectorObjectHidden; }

  // The caption-list index of the last caption context-menu request.
  void setContextCaptionIndex(int index) { m_contextCaptionIndex = index; }
  int getContextCaptionIndex() const { return m_contextCaptionIndex; }
  // The menu a context click on caption m_contextCaptionIndex opens: the caption menu for a
  // text caption, the sketch-note menu past them; null without a storyboard.
  QMenu *getCaptionContextMenu();

  // The caption and note editors switch the menu bar off while they hold the focus.
  void setMenuBarEnabled(bool enabled);
  // The audio and transition actions, which only a shown timeline frame offers.
  void setAddTrackActionEnabled(bool enabled) override;
  void setSoundActionEnabled(bool enabled) override;
  void setTransitionActionEnabled(bool enabled) override;
  std::shared_ptr<void> holdUnfinishedWork() override;
  // Whether a visible canvas of the layout shown shows the sketch.
  bool showsSketch(const Sketch *sketch) const;
  // The tool presets of the options bar.
  void restoreWindowSettings(QSettings &settings) override;
  void saveWindowSettings(QSettings &settings) const override;
  // Rebuilds the shown frame; nothing in full screen.
  void updateCurrentView();
  void setDrawingToolBarVisible(bool visible);

  // Makes the colour the drawing colour and brings back the last painting tool; ignored while
  // no storyboard is open.
  void setColor(const QColor &color);

  // Asks whether to save a modified storyboard, after the typing in a field has ended (what was
  // typed counts as a change); false means the caller must abandon what it was about to do.
  bool saveIfNeeded();
  // Replaces the storyboard by the document in the file; false when it was not read.
  bool loadFile(const QString &fileName);
  // The recent-file actions show the stored list of recent documents.
  void updateRecentFileActions();
  DocumentController *getDocumentController() const { return m_documents; }

  // The notepad's rich text (HTML): the current storyboard's, which its document carries.
  QString getDockNoteText() const;
  // Makes the notepad (hidden) on first use and shows the text in it.
  void setDockNoteText(const QString &text);
  // The notepad; null until first used.
  DockNote *getDockNote() const { return m_dockNote; }
  // The windows that hold state of the storyboard start afresh: the exposure-sheet window, the
  // text tool's editor and the notepad.
  void resetDocumentWindows();
  StoryboardSettingsPopup *getNewStoryBoardPopup() const { return m_newStoryBoardPopup.get(); }

  void exportXSheetPDF();

  // Asks the update service, once, whether a newer release exists; returns at once, and the
  // answer offers the release's page once per release. Nothing while a check runs, the check is
  // switched off or no service is set.
  void checkForUpdates();
  bool isCheckingForUpdates() const { return m_updateChecker != nullptr; }

public slots:
  // Starts a new storyboard with the settings chosen in the storyboard settings dialog.
  void doNewStoryBoard();
  // Opens a document chosen in a file dialog.
  void doLoad();
  // Opens the document of the recent-file action that sent the signal.
  void openRecentFile();
  // Writes the storyboard, with what is being typed in a field, to its current file, or under a
  // name chosen as Save As does when it has none; false when nothing was written.
  bool doSave();
  // Writes the storyboard under a name chosen in a file dialog; false when nothing was written.
  bool doSaveAs();
  // Shows and raises the notepad, made on first use.
  void onOpenDockNote();

  void setOneViewLayout();
  void setVerticalLayout();
  void setHorizontalLayout();
  void setThumbnailsLayout();
  void setTimelineLayout();
  void setTimelineDrawLayout();
  // Toggles full screen for the current panel.
  void onShowFullScreen();

  void onToolSwitched();
  void onStoryBoardSwitched();
  void onSelectionSwitchedOrChanged();
  void onToolGroupTriggered(QAction *action);
  void onToolPresetTriggered(QAction *action);
  void onColorPresetTriggered(QAction *action);
  void onHideVectorObject();

  void onOpenPreferences();
  void openStoryBoardSettings();
  void openCameraSettings();
  void onSetCaptionStyle();
  void onOpenAbout();
  // The Help menu's web site, and the user guide PDF of the stuff folder (a warning when it is
  // missing).
  void onOpenPlotvaneUrl();
  void onOpenPlotvaneManual();
  void onUpdateCheckerDone(bool failed);
  void onPageLayout();
  void onXSheetWindow();
  // Each runs its export dialog, an empty stand-in until the exports come (exportdialogs/ over
  // the engines in export/).
  void onExportQuicktime();
  void onExportFlash();
  void onExportAVI();
  void onExportImages();
  void onExportCelAction();
  void onExportFinalCutXML();
  void onExportSceneToCelvio();

  // Editing commands on the current panel, selection and storyboard, and navigation; each does
  // nothing where its arguments are missing.
  void doCut();
  void doCopy();
  void doPaste();
  void doDelete();
  void onClearSketch();
  void onAddLayerToPanel();
  void onClearLayer();
  void onMergeLayer();
  void onFlipAnimation();
  void onResetRotation();
  void onResetAnimation();
  void onNewSceneClicked();
  void onAddPanelClicked();
  void onJoinPanelClicked();
  void onSeparatePanelClicked();
  void onSplitPanel();
  void onMergePanels();
  void onFitToCamera();
  void onFitToCanvas();
  void onResetCanvasRotation();
  void onAddDissolve();
  void onAddWipeLeft();
  void onAddWipeRight();
  void onAddFadeInBlack();
  void onAddFadeInWhite();
  // The imports (pictures, layered files, Final Draft screenplays and sounds).
  void importImagesAsPanel();
  void importImagesAsLayer();
  void importFinalDraft();
  // A sound on the timeline's current audio track at its current frame.
  void onImportSound();
  PsdSettingsPopup *getPsdSettingsPopup() const { return m_psdSettingsPopup.get(); }

  void onAddFadeOutBlack();
  void onAddFadeOutWhite();
  void onAddTextCaption();
  void onAddSketchCaption();
  void onRemoveCaption();
  void onClearSketchNote();
  void onFitSketchNote();
  void onRemoveSketchCaption();
  void onForwardOnePanel();
  void onBackOnePanel();
  void onForwardOnePage();
  void onBackOnePage();

  // The audio-track commands act on the track selected in the shown timeline frame; in every
  // other layout and in full screen they do nothing, except Add Track, which adds a last track
  // anywhere.
  void onAddTrack();
  void onRemoveTrack();
  void onClearTrack();
  void onMoveTrackUp();
  void onMoveTrackDown();
  // Splits the current track's clip under the timeline's current frame.
  void onSplitSequence();
  // Shows and raises the Preview, made on first use, where it last was, on the panels chosen now.
  void onOpenDockPreview();

protected:
  void closeEvent(QCloseEvent *e) override;

private slots:
  // The title names the current file, or is the application's title alone.
  void onCurrentFileChanged(const QString &fileName);
  // A change the user typed into the notepad goes into the storyboard's note.
  void onNoteEdited();

private:
  using Slot = void (MainWindow::*)();

  void createActions();
  void createFileAndEditActions();
  void createPanelAndToolActions();
  void createExportAndLayoutActions();
  void createPresetActions();
  void createAudioAndTransitionActions();
  void makeLayoutAction(const char *text, const char *shortcut, const char *icon, Slot slot);
  void createMenus();
  void createToolBar();
  void setupToolBar();
  void createViewFrames();
  void createDialogs();
  DockNote *makeDockNote();
  // The notepad shows its placeholder, which becomes the storyboard's note.
  void resetDockNote();
  // The application title alone.
  void clearCurrentFile();

  // An action with the translated text, a shortcut (none when empty), an icon (none when null)
  // and its triggered() connected to the slot (none when null); recorded under its text.
  QAction *makeAction(QObject *parent, const char *text, const QKeySequence &shortcut,
                      const char *icon, Slot slot, bool enabled = true);
  // The same, checkable, in a group whose triggered(QAction*) does the work.
  QAction *makeGroupAction(QActionGroup *group, const char *text, const QKeySequence &shortcut,
                           const char *icon);
  void addActions(QWidget *target, std::initializer_list<const char *> texts);
  void setActionsEnabled(std::initializer_list<const char *> texts, bool enabled);
  void setLayout(ViewLayout layout, QWidget *frame);
  // Before the view changes: a stroke or drag under way ends where it was shown.
  void endGestureBeforeViewChange();
  // Brings a frame of the stacked widget to the front. Keyboard focus inside the outgoing frame
  // goes to the incoming frame's view of the current panel (or to the frame itself), never to a
  // widget the incoming frame remembers from before: that may sit in a view that shows another
  // panel by now, and focus entering a panel view makes its panel current.
  void showFrame(QWidget *frame);
  void setFullScreenActions(bool on);
  // Activates the tool action of the last painting tool when a tool of another kind is current
  // and that painting tool is the pencil, the paintbrush or the airbrush.
  void bringBackLastPaintingTool();
  void bringToFront(QWidget *window);
  void bindToolOptions(TTool *tool);
  // Moves the shown frame by a PanelNavigation::Step.
  void stepShownPanels(int step);
  // After a caption column or sketch note was added or removed: when something changed, marks
  // the document modified and, when the steps recorded before it no longer fit the storyboard,
  // empties the history; rebuilds the shown frame's panels.
  void captionsEdited(bool changed, bool historyOutdated);
  // Remove Caption is offered only where it removes something: never the last column.
  void updateRemoveCaptionAction();
  void updateForbiddenCursor();
  // The timeline frame the layout shows; null in the other layouts and in full screen.
  TimeLineFrame *shownTimeLineFrame() const;
  // The panel a transition goes to, the one the user sees current; null past the last panel.
  Larkmere::Panel *transitionPanel() const;
  // That panel and the one before it, which a dissolve or wipe joins; both null when there is
  // none before it.
  std::pair<Larkmere::Panel *, Larkmere::Panel *> transitionNeighbours() const;
  // While a timeline frame offers the transitions: greys those that have no panel to go to.
  void updateTransitionActions();

  TApp *m_app;
  QStackedWidget *m_stackedWidget = nullptr;
  ViewLayout m_viewLayout = VerticalLayout;
  SingleViewFrame *m_singleViewFrame = nullptr;
  VerticalViewFrame *m_verticalViewFrame = nullptr;
  HorizontalViewFrame *m_horizontalViewFrame = nullptr;
  ThumbViewFrame *m_thumbViewFrame = nullptr;
  FullScreenViewFrame *m_fullScreenViewFrame = nullptr;
  QWidget *m_frameBeforeFullScreen = nullptr; // not owned
  TimeLineViewFrame *m_timeLineViewFrame = nullptr;
  TimeLineSketchViewFrame *m_timeLineSketchViewFrame = nullptr;
  QToolBar *m_mainToolBar = nullptr;
  QActionGroup *m_layoutGroup = nullptr;
  QActionGroup *m_toolGroup = nullptr;
  QActionGroup *m_colorPresetGroup = nullptr;
  QActionGroup *m_toolPresetGroup = nullptr;
  ThumbnailsScene *m_thumbnailsScene = nullptr;
  int m_contextCaptionIndex = -1;
  QMenu *m_captionMenu = nullptr;
  QMenu *m_sketchNoteMenu = nullptr;
  DockPreview *m_dockPreview = nullptr;
  DockNote *m_dockNote = nullptr;
  ColorChooser *m_colorChooser = nullptr;
  ToolOptions *m_toolOptions = nullptr;
  DocumentController *m_documents = nullptr;
  // Folder model shared by the export dialogs; outlives them.
  std::unique_ptr<QFileSystemModel> m_fileSystemModel;
  // Dialogs without a parent; they go with the window.
  std::unique_ptr<StoryboardSettingsPopup> m_newStoryBoardPopup;
  std::unique_ptr<StoryboardSettingsPopup> m_storyBoardSettingsPopup;
  std::unique_ptr<PreferencesPopup> m_preferencesPopup;
  std::unique_ptr<CameraPopup> m_cameraPopup;
  std::unique_ptr<AboutPopup> m_aboutPopup;
  // The pending update request; a child, abandoned silently when the window goes.
  UpdateChecker *m_updateChecker = nullptr;
  std::unique_ptr<ExportCelvioPopup> m_exportCelvioPopup;
  std::unique_ptr<ExportImagePopup> m_exportImagePopup;
  std::unique_ptr<ExportAnimaticPopup> m_exportQuicktimePopup;
  std::unique_ptr<MovieSettingsPopup> m_movieSettingsPopup;
  std::unique_ptr<ExportAnimaticPopup> m_exportFlashPopup;
  std::unique_ptr<ExportAnimaticPopup> m_exportAviPopup;
  std::unique_ptr<ExportCelActionPopup> m_exportCelActionPopup;
  ExportXSheetPDFPopup *m_exportXSheetPDFPopup = nullptr; // child of the exposure-sheet window
  std::unique_ptr<ExportFinalCutPopup> m_exportFinalCutPopup;
  std::unique_ptr<PsdSettingsPopup> m_psdSettingsPopup;
  std::unique_ptr<ImportCommands> m_imports;
  std::unique_ptr<StylePopup> m_stylePopup;
  PrintPreview *m_printPreview = nullptr;
  XSheetWindow *m_xsheetWindow = nullptr;
  QUndoStack *m_undoStack = nullptr;
  bool m_vectorObjectHidden = false;
  // A shown timeline frame offers the transition actions.
  bool m_transitionsOffered = false;
  // The forbidden cursor this window put over the application while symbols are hidden.
  bool m_forbiddenCursor = false;
  QMenu *m_recentFilesMenu = nullptr;
  QMenu *m_exportMenu = nullptr;
  QHash<QByteArray, QAction *> m_actions; // by untranslated text
  QAction *m_recentFileActions[5] = {};
  bool m_isFullScreen = false;
  bool m_wasMaximized = false;
  TTool *m_lastDrawingTool = nullptr; // not owned
};
