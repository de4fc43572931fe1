#pragma once

#include "tfilepath.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QUndoStack;
class QWidget;
class StoryBoardHandle;
class PanelHandle;
class SelectionHandle;
class ToolHandle;
class XSheetPageHandle;
class PanelSelection;
class LayerSelection;
class ColorHandle;
class EditingWindowHandle;
class MainWindowInterface;
class TOutputProperties;
class TPropertyGroup;
// Owned by later parts of the program; the application only points at them.
class PrintPreview;
class TimeLine;
class TimeLineHeader;
class XSheetViewer;

// The process-wide state: the handles of what is current (storyboard, panel, selection, tool,
// exposure-sheet page, colour), the application's panel and layer selections, the window the user
// edits in with its undo stack, the preferences and the folders last used. Built on the first
// instance() and alive until the process ends. Start-up binds the tools and installs the
// selections and the model's services; the main window installs itself.
class TApp : public QObject {
  Q_OBJECT
public:
  // Fixed to int, so that a value read from settings or a document is never out of the type.
  enum TimeCode : int { HHMMSSFF = 0, MMSSFF = 1, SSFF = 2, Frames = 3 };
  enum SceneNumbering : int {
    SceneNumber = 0,
    ScenePanelNumber = 1,
    ScenePanelTotalNumber = 2,
    SceneNumberCont = 3,
  };

  static TApp *instance();
  ~TApp() override;

  // Handles: created here and never deleted.
  StoryBoardHandle *getStoryBoardHandle() const { return m_storyBoardHandle; }
  PanelHandle *getPanelHandle() const { return m_panelHandle; }
  SelectionHandle *getSelectionHandle() const { return m_selectionHandle; }
  ToolHandle *getToolHandle() const { return m_toolHandle; }
  XSheetPageHandle *getXSheetPageHandle() const { return m_pageHandle; }
  ColorHandle *getColorHandle() const { return m_colorHandle; }
  // The window the user edits in, whose stack, tool and colours are current.
  EditingWindowHandle *getEditingWindowHandle() const { return m_editingWindowHandle; }
  // The application's panel and layer selections, installed at start-up (not owned).
  PanelSelection *getPanelSelection() const { return m_panelSelection; }
  LayerSelection *getLayerSelection() const { return m_layerSelection; }
  void setSelections(PanelSelection *panels, LayerSelection *layers);
  // The format settings of the files written; kept for the run.
  TOutputProperties *getOutputProperties() const { return m_outputProperties; }
  // Shows the movie settings dialog on the "mov" settings and returns when it closes; at once
  // when it is already open or no dialog is installed.
  void openQuicktimeSettingsPopup();
  // The window layer installs the dialog: it edits the group it is given, modally.
  void setMovieSettingsOpener(std::function<void(TPropertyGroup *)> opener) {
    m_movieSettingsOpener = std::move(opener);
  }

  // The stack every command pushes on; null until a window sets one.
  QUndoStack *undoStack() const { return m_undoStack; }
  void setUndoStack(QUndoStack *stack) { m_undoStack = stack; }
  int getUndoLevels() const { return m_undoLevels; }
  // Qt takes a limit only on an empty stack: a current stack holding steps takes it when it is
  // next emptied through applyUndoLimit (a storyboard opened or made).
  void setUndoLimit(int levels);
  void applyUndoLimit(QUndoStack *stack) const;

  // Windows and views of other parts of the program, set by themselves.
  MainWindowInterface *getMainWindow() const { return m_mainWindow; }
  // The main window opens as the first window edited in; with null every window closes.
  void setMainWindow(MainWindowInterface *w);
  PrintPreview *getPrintPreview() const { return m_printPreview; }
  // The page-layout window registers itself with its widget, whose geometry is kept.
  void setPrintPreview(PrintPreview *w, QWidget *window = nullptr) {
    m_printPreview = w;
    m_printPreviewWindow = w ? window : nullptr;
  }
  TimeLine *getTimeLine() const { return m_timeLine; }
  void setTimeLine(TimeLine *t) { m_timeLine = t; }
  TimeLineHeader *getTimeLineHeader() const { return m_timeLineHeader; }
  void setTimeLineHeader(TimeLineHeader *h) { m_timeLineHeader = h; }
  // The exposure-sheet window's page view; null until that window has built it.
  XSheetViewer *getXSheetViewer() const { return m_xsheetViewer; }
  void setXSheetViewer(XSheetViewer *v) { m_xsheetViewer = v; }
  // Forwarded to the main window's audio and transition actions; nothing without one.
  void setAddTrackActionEnabled(bool enabled);
  void setTransitionActionEnabled(bool enabled);
  void setSoundActionEnabled(bool enabled);
  const QString &getApplicationTitle() const { return m_applicationTitle; }
  // Also the caption of every message box.
  void setApplicationTitle(const QString &title);

  // Display preferences; a change is announced through the storyboard handle.
  TimeCode getTimeCode() const { return m_timeCode; }
  void setTimeCode(TimeCode mode);
  SceneNumbering getSceneNumbering() const { return m_sceneNumbering; }
  void setSceneNumbering(SceneNumbering mode);

  // Defaults of a new storyboard and of new panels.
  const QSize &getCanvasSize() const { return m_canvasSize; }
  void setCanvasSize(const QSize &size) { m_canvasSize = size; }
  const QSize &getCameraSize() const { return m_cameraSize; }
  void setCameraSize(const QSize &size) { m_cameraSize = size; }
  bool getCameraVerticalFit() const { return m_cameraVerticalFit; }
  void setCameraVerticalFit(bool on) { m_cameraVerticalFit = on; }
  double getDefaultCameraSize() const { return m_defaultCameraSize; }
  void setDefaultCameraSize(double size) { m_defaultCameraSize = size; }
  int getFPS() const { return m_fps; }
  void setFPS(int fps) { m_fps = fps; }
  int getDefaultPanelDuration() const { return m_defaultPanelDuration; }
  // At least one frame.
  void setDefaultPanelDuration(int frames);
  int getShrink() const { return m_shrink; }
  void setShrink(int shrink) { m_shrink = shrink; }

  // Other preferences.
  bool getPenPressure() const { return m_penPressure; }
  void setPenPressure(bool on) { m_penPressure = on; }
  bool getIncludeSymbols() const { return m_includeSymbols; }
  void setIncludeSymbols(bool on) { m_includeSymbols = on; }
  bool getIncludeTimeCode() const { return m_includeTimeCode; }
  void setIncludeTimeCode(bool on) { m_includeTimeCode = on; }
  bool getIncludeSceneNumbering() const { return m_includeSceneNumbering; }
  void setIncludeSceneNumbering(bool on) { m_includeSceneNumbering = on; }
  bool getIncludeEpisodeCode() const { return m_includeEpisodeCode; }
  void setIncludeEpisodeCode(bool on) { m_includeEpisodeCode = on; }
  bool getIncludeSceneTimeCode() const { return m_includeSceneTimeCode; }
  void setIncludeSceneTimeCode(bool on) { m_includeSceneTimeCode = on; }
  bool getHideVectorObjects() const { return m_hideVectorObjects; }
  void setHideVectorObjects(bool on) { m_hideVectorObjects = on; }
  bool getAudioLinked() const { return m_audioLinked; }
  void setAudioLinked(bool on) { m_audioLinked = on; }
  qint16 getAnimaticLabelPosition() const { return m_animaticLabelPosition; }
  void setAnimaticLabelPosition(qint16 pos) { m_animaticLabelPosition = pos; }
  int getPanelsPerRow() const { return m_panelsPerRow; }
  void setPanelsPerRow(int n) { m_panelsPerRow = n; }
  int getMarkerInterval() const { return m_markerInterval; }
  void setMarkerInterval(int frames) { m_markerInterval = frames; }
  int getThumbnailSize() const { return m_thumbnailSize; }
  void setThumbnailSize(int percent) { m_thumbnailSize = percent; }
  int getThumbnailAlignment() const { return m_thumbnailAlignment; }
  void setThumbnailAlignment(int alignment) { m_thumbnailAlignment = alignment; }

  // Colours, kept by the colour handle: the main window's and the exposure-sheet window's rows
  // of swatches. A colour that differs from the row's selected swatch is written into it as one
  // undo step. Every change of the drawing colour, its undo and its redo tell the current tool
  // once (onPropertyChanged with an empty name).
  const QColor &getCurrentColor() const;
  void setColor(const QColor &color);
  void setXSheetColor(const QColor &color);
  void setColorNoUndo(int slot, const QColor &color);
  void setXSheetColorNoUndo(int slot, const QColor &color);
  const QColor &getLastCaptionColor() const { return m_lastCaptionColor; }
  void setLastCaptionColor(const QColor &c) { m_lastCaptionColor = c; }
  const QFont &getLastCaptionFont() const { return m_lastCaptionFont; }
  void setLastCaptionFont(const QFont &f) { m_lastCaptionFont = f; }
  const QColor &getCameraStartColor() const { return m_cameraStartColor; }
  void setCameraStartColor(const QColor &c) { m_cameraStartColor = c; }
  const QColor &getCameraEndColor() const { return m_cameraEndColor; }
  void setCameraEndColor(const QColor &c) { m_cameraEndColor = c; }

  // Folders of the file dialogs: the folder last used, empty before the first use.
  const QString &getImportImagesPath() const { return m_importImagesPath; }
  void setImportImagesPath(const QString &p) { m_importImagesPath = p; }
  const QString &getImportSoundPath() const { return m_importSoundPath; }
  void setImportSoundPath(const QString &p) { m_importSoundPath = p; }
  const QString &getStoryBoardPath() const { return m_storyBoardPath; }
  void setStoryBoardPath(const QString &p) { m_storyBoardPath = p; }
  const QString &getLayoutPath() const { return m_layoutPath; }
  void setLayoutPath(const QString &p) { m_layoutPath = p; }
  // Of the PDF exports (exposure sheets, page layouts).
  const QString &getPdfPath() const { return m_pdfPath; }
  void setPdfPath(const QString &p) { m_pdfPath = p; }
  // Where a file dialog opens: the folder last used while it is still there, else the user's
  // documents folder (the home folder where there is none).
  static QString startFolder(const QString &lastUsed);
  const QString &getCurrentDocumentBaseName() const { return m_documentBaseName; }
  void setCurrentDocumentBaseName(const QString &n) { m_documentBaseName = n; }
  const QString &getLastCvoExportFolder() const { return m_lastCvoExportFolder; }
  void setLastCvoExportFolder(const QString &p) { m_lastCvoExportFolder = p; }
  const QString &getLastImageExportFolder() const { return m_lastImageExportFolder; }
  void setLastImageExportFolder(const QString &p) { m_lastImageExportFolder = p; }
  const QString &getLastMovieExportFolder() const { return m_lastMovieExportFolder; }
  void setLastMovieExportFolder(const QString &p) { m_lastMovieExportFolder = p; }
  const QString &getLastFinalCutExportFolder() const { return m_lastFinalCutExportFolder; }
  void setLastFinalCutExportFolder(const QString &p) { m_lastFinalCutExportFolder = p; }
  const QString &getLastMagpieImportFolder() const { return m_lastMagpieImportFolder; }
  void setLastMagpieImportFolder(const QString &p) { m_lastMagpieImportFolder = p; }

  // The stuff folder's standard sub-folders (not created here).
  QString getStuffLayoutsPath() const;
  QString getStuffOutputsPath() const;
  QString getStuffStoriesPath() const;
  TFilePath getLanguagePath() const;

  // Which animation strips the timeline shows: the current storyboard's, which its document keeps.
  bool isAnimationStripVisible(int i) const;
  void insertAnimationStripVisible(int i, bool visible);
  void setAnimationStripVisible(int i, bool visible);
  void clearAnimationStripVisible();
  QList<bool> getAnimationStripVisibility() const;

  // Every bound tool refreshes its translated texts.
  void updateToolsPropertiesTranslation();

  bool isMainWindowActive() const;

  // The settings store (QSettings in the scope start-up sets): restoreSettings() reads the tools'
  // main values, the preferences and the colour swatches once while the main window is built;
  // saveSettings() writes them, with the main window's geometry, when it closes. The tool
  // presets are the tool options bar's own. Absent keys keep the defaults, and stored values of
  // the wrong kind or out of range are kept out.
  void restoreSettings();
  void saveSettings();

  // Window geometries in group "Preferences". Without a stored geometry the main window is
  // placed as a 1024 x 768 window centred on its screen would be.
  void restoreMainWindowGeometry();
  void savePreviewerGeometry();
  void restorePreviewerGeometry();
  // "PrintPreviewGeometry": nothing without a registered page-layout window.
  void savePrintPreviewGeometry();
  void restorePrintPreviewGeometry();
  static QPoint defaultMainWindowPosition(const QSize &screenSize);

  // The stored preferences of group "Preferences": one entry a key, read and written by it.
  struct Preference;

private:
  static const std::vector<Preference> &preferences();
  TApp();
  void notifyColorChanged();

  MainWindowInterface *m_mainWindow = nullptr;
  PrintPreview *m_printPreview = nullptr;
  QWidget *m_printPreviewWindow = nullptr;
  QString m_applicationTitle;
  StoryBoardHandle *m_storyBoardHandle = nullptr;
  PanelHandle *m_panelHandle = nullptr;
  SelectionHandle *m_selectionHandle = nullptr;
  ToolHandle *m_toolHandle = nullptr;
  XSheetPageHandle *m_pageHandle = nullptr;
  ColorHandle *m_colorHandle = nullptr;
  EditingWindowHandle *m_editingWindowHandle = nullptr;
  bool m_penPressure = true;
  bool m_includeSymbols = false;
  bool m_includeTimeCode = false;
  bool m_includeSceneNumbering = false;
  bool m_includeEpisodeCode = false;
  bool m_includeSceneTimeCode = false;
  bool m_hideVectorObjects = false;
  bool m_audioLinked = false;
  int m_defaultPanelDuration = 5;
  qint16 m_animaticLabelPosition = 0;
  int m_undoLevels = 25;
  PanelSelection *m_panelSelection = nullptr;
  LayerSelection *m_layerSelection = nullptr;
  TOutputProperties *m_outputProperties = nullptr; // created, never deleted
  std::function<void(TPropertyGroup *)> m_movieSettingsOpener;
  QColor m_lastCaptionColor = Qt::black;
  QFont m_lastCaptionFont;
  QColor m_cameraStartColor = Qt::red;
  QColor m_cameraEndColor = Qt::red;
  TimeCode m_timeCode = SSFF;
  SceneNumbering m_sceneNumbering = SceneNumber;
  QUndoStack *m_undoStack = nullptr;
  QString m_importImagesPath;
  QString m_importSoundPath;
  QString m_storyBoardPath;
  QString m_layoutPath;
  QString m_pdfPath;
  QString m_documentBaseName;
  QString m_lastCvoExportFolder;
  QString m_lastImageExportFolder;
  QString m_lastMovieExportFolder;
  QString m_lastFinalCutExportFolder;
  QString m_lastMagpieImportFolder;
  QSize m_canvasSize{640, 480};
  QSize m_cameraSize{640, 480};
  bool m_cameraVerticalFit = true;
  double m_defaultCameraSize = 1.0;
  int m_panelsPerRow = 6;
  int m_fps = 12;
  int m_shrink = 1;
  TimeLine *m_timeLine = nullptr;
  TimeLineHeader *m_timeLineHeader = nullptr;
  int m_markerInterval = 10;
  int m_thumbnailSize = 50;
  int m_thumbnailAlignment = 0;
  XSheetViewer *m_xsheetViewer = nullptr;
};
