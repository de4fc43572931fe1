#include "mainwindow/mainwindow.h"

#include "app/aboutpopup.h"
#include "app/appinfo.h"
#include "app/history.h"
#include "app/popuputils.h"
#include "app/camerapopup.h"
#include "app/colorhandle.h"
#include "app/editingwindowhandle.h"
#include "app/panelhandle.h"
#include "app/preferencespopup.h"
#include "app/recentfiles.h"
#include "app/selection.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/storyboardsettingspopup.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "app/xsheetpagehandle.h"
#include "commands/stylepopup.h"
#include "commands/undo.h"
#include "commands/vectorobjectselection.h"
#include "exportdialogs/clipexportrunner.h"
#include "exportdialogs/exportpopups.h"
#include "mainwindow/importcommands.h"
#include "layout/printpreview.h"
#include "commands/panelcmd.h"
#include "mainwindow/docknote.h"
#include "mainwindow/dockpreview.h"
#include "mainwindow/documentcontroller.h"
#include "mainwindow/fullscreenviewframe.h"
#include "mainwindow/horizontalviewframe.h"
#include "mainwindow/panelview.h"
#include "mainwindow/singleviewframe.h"
#include "mainwindow/thumbnailsscene.h"
#include "mainwindow/thumbviewframe.h"
#include "mainwindow/typing.h"
#include "mainwindow/unfinishedwork.h"
#include "mainwindow/updatenotice.h"
#include "mainwindow/verticalviewframe.h"
#include "exportdialogs/moviesettingspopup.h"
#include "export/exportcmd.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "timeline/timeline.h"
#include "timeline/timelineheader.h"
#include "timeline/timelinesketchviewframe.h"
#include "timeline/timelineviewframe.h"
#include "tools/colorchooser.h"
#include "tools/presetchooser.h"
#include "tools/sketcharea.h"
#include "tools/texttool.h"
#include "app/tool.h"
#include "tools/tooloptions.h"
#include "xsheet/exportxsheetpdfpopup.h"
#include "xsheet/xsheetwindow.h"

#include "fieldkeys.h"
#include "filedialogs.h"
#include "lkicons.h"
#include "msgbox.h"
#include "tproperty.h"
#include "tsystem.h"
#include "updatechecker.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMenuBar>
#include <QPixmapCache>
#include <QPointer>
#include <QSettings>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QUndoStack>

#include <algorithm>

namespace {

// The tool actions: the action's text, the name the tool is bound under in the tool handle and
// the tool's own name.
struct ToolEntry {
  const char *text;
  const char *bindName;
  const char *toolName;
};

const ToolEntry toolTable[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "Pencil (P)"), "Pencil", "PencilTool"},
    {QT_TRANSLATE_NOOP("MainWindow", "Paintbrush (B)"), "PaintBrush", "PaintBrushTool"},
    {QT_TRANSLATE_NOOP("MainWindow", "Airbrush (A)"), "AirBrush", "AirBrushTool"},
    {QT_TRANSLATE_NOOP("MainWindow", "Eraser (E)"), "Eraser", "EraserTool"},
    {QT_TRANSLATE_NOOP("MainWindow", "Picker (K)"), "Pick", "PickTool"},
    {QT_TRANSLATE_NOOP("MainWindow", "Arrow (W)"), "Arrow", "ArrowTool"},
    {QT_TRANSLATE_NOOP("MainWindow", "Camera (C)"), "Camera", "CameraTool"},
    {QT_TRANSLATE_NOOP("MainWindow", "Type (T)"), "Text", "TextTool"},
    {QT_TRANSLATE_NOOP("MainWindow", "Hand (H)"), "Pan", "PanTool"},
    {QT_TRANSLATE_NOOP("MainWindow", "Rotate (R)"), "Rotate", "RotateTool"},
    {QT_TRANSLATE_NOOP("MainWindow", "Zoom (Z)"), "Zoom", "ZoomTool"},
    {QT_TRANSLATE_NOOP("MainWindow", "Edit (D)"), "Edit", "EditTool"},
    {QT_TRANSLATE_NOOP("MainWindow", "Selection (S)"), "Selection", "SelectionTool"},
};

// A shortcut given as translatable text.
QKeySequence key(const char *shortcut) { return QKeySequence(MainWindow::tr(shortcut)); }

const ToolEntry *toolByName(const std::string &toolName) {
  for (const ToolEntry &e : toolTable)
    if (toolName == e.toolName) return &e;
  return nullptr;
}

// Actions disabled in full screen and enabled again when it ends.
const char *const fullScreenDisabled[] = {"&New...",
                                          "&Load...",
                                          "&Storyboard Settings...",
                                          "&Camera Settings...",
                                          "&Add Panel",
                                          "&Add Scene",
                                          "&Separate Panels",
                                          "&Join Panels",
                                          "&Add Layer",
                                          "&Merge Layers",
                                          "&Notepad",
                                          "&Preview",
                                          "Page &Layout",
                                          "&Exposure Sheet Editor",
                                          "Set Captions &Style...",
                                          "Image As &Sketch...",
                                          "Image As &Layer...",
                                          "Print...",
                                          "&Single Panel",
                                          "&Columns",
                                          "&Rows",
                                          "&Thumbnails",
                                          "&Timeline Preview",
                                          "&Timeline Sketch"};
// Actions enabled on entering and on leaving full screen.
const char *const fullScreenEnabled[] = {
    "Clear Sketch",  "Clear Layer",           "&Split Panel",  "&Merge Panels",
    "Fit To Canvas", "Reset Canvas Rotation", "Fit To Camera", "Reverse Animation"};
// Actions that need a storyboard.
const char *const documentActions[] = {"&Save",
                                       "Save &As...",
                                       "&Undo",
                                       "&Redo",
                                       "&Cut",
                                       "&Copy",
                                       "&Paste",
                                       "&Delete",
                                       "&Storyboard Settings...",
                                       "&Camera Settings...",
                                       "&Add Panel",
                                       "&Add Scene",
                                       "&Separate Panels",
                                       "&Join Panels",
                                       "&Add Layer",
                                       "&Merge Layers",
                                       "&Notepad",
                                       "&Preview",
                                       "Page &Layout",
                                       "&Exposure Sheet Editor",
                                       "Hide Overlaying Symbols",
                                       "Clear Sketch",
                                       "Clear Layer",
                                       "&Split Panel",
                                       "&Merge Panels",
                                       "Fit To Canvas",
                                       "Reset Canvas Rotation",
                                       "Fit To Camera",
                                       "Reverse Animation",
                                       "Image As &Sketch...",
                                       "Image As &Layer...",
                                       "Print...",
                                       "&Celvio Project...",
                                       "&Quicktime Animatic...",
                                       "&Flash SWF Animatic...",
                                       "&Sketches...",
                                       "&CelAction2D...",
                                       "&Final Cut XML...",
                                       "&Full Screen",
                                       "Set Captions &Style..."};

} // namespace

MainWindow::MainWindow(QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {
  // Bounds what the toolkit keeps of icon and style pixmaps.
  QPixmapCache::setCacheLimit(61440);
  // No menu for showing and hiding the tool bars.
  setContextMenuPolicy(Qt::NoContextMenu);

  m_app = TApp::instance();
  StoryBoardHandle *storyBoardHandle = m_app->getStoryBoardHandle();
  m_app->setApplicationTitle(QStringLiteral("%1 %2 PRO ML")
                                 .arg(QString::fromLatin1(AppInfo::applicationName),
                                      QString::fromLatin1(AppInfo::releaseVersion)));
  // File > Export's Flash and Final Cut dialogs start the real exports.
  ExportAnimaticPopup::setDefaultFlashExport(
      [](const QString &path, int first, int end) { ExportCmd::exportFlash(path, first, end); });
  ExportFinalCutPopup::setDefaultFinalCutExport(
      [](const QString &path, int from, int to, int shrink, bool quickTime) {
        ExportCmd::exportFinalCut(path, from, to, shrink, quickTime);
      });

  // Every push, undo and redo on the main stack marks the document modified.
  m_undoStack = new QUndoStack(this);
  connect(m_undoStack, &QUndoStack::indexChanged, storyBoardHandle,
          &StoryBoardHandle::notifyStoryBoardChanged);

  m_colorChooser = new ColorChooser(this);
  connect(m_colorChooser, &ColorChooser::colorChosen, this, &MainWindow::setColor);
  m_toolOptions = new ToolOptions(this);
  m_documents = new DocumentController(this);
  connect(m_documents, &DocumentController::currentFileChanged, this,
          &MainWindow::onCurrentFileChanged);

  m_app->setUndoStack(m_undoStack);
  m_app->setMainWindow(this);
  m_app->restoreSettings();
  m_app->setColor(m_colorChooser->getSelectedColor());

  setMinimumSize(1024, 560);

  storyBoardHandle->setStoryBoard(new Larkmere::StoryBoard());
  m_app->getPanelHandle()->setPanel(nullptr);

  // One timeline for the whole run, whichever timeline frame shows it.
  if (!m_app->getTimeLine()) m_app->setTimeLine(new TimeLine());
  if (!m_app->getTimeLineHeader()) m_app->setTimeLineHeader(new TimeLineHeader());

  m_thumbnailsScene = new ThumbnailsScene(this);
  connect(storyBoardHandle, &StoryBoardHandle::storyBoardChanged, m_thumbnailsScene,
          &ThumbnailsScene::updatePanels);
  connect(storyBoardHandle, &StoryBoardHandle::storyBoardSwitched, m_thumbnailsScene,
          &ThumbnailsScene::resetPanels);

  // Made before the frames exist, so that these run before the frames' own slots.
  connect(m_app->getToolHandle(), &ToolHandle::toolSwitched, this, &MainWindow::onToolSwitched);
  connect(storyBoardHandle, &StoryBoardHandle::storyBoardSwitched, this,
          &MainWindow::onStoryBoardSwitched);

  createActions();

  SelectionHandle *selectionHandle = m_app->getSelectionHandle();
  connect(selectionHandle, &SelectionHandle::selectionSwitched, this,
          &MainWindow::onSelectionSwitchedOrChanged);
  connect(selectionHandle, &SelectionHandle::selectionChanged, this,
          &MainWindow::onSelectionSwitchedOrChanged);
  // Turning to another window ends what is under way in the one left, on that window's history;
  // what is selected there, floating pixels included, stays for the user's return.
  connect(m_app->getEditingWindowHandle(), &EditingWindowHandle::leavingWindow, this,
          &UnfinishedWork::end);

  createViewFrames();
  // The clipboard commands reach what lies on a sketch only while a canvas shows it: the
  // Thumbnails and Timeline Preview layouts draw no outline, text box or layer tabs to act on.
  m_app->getEditingWindowHandle()->setSketchShown(
      EditingWindowHandle::MainEditingWindow,
      [window = QPointer<MainWindow>(this)](const Sketch *sketch) {
        return window && window->showsSketch(sketch);
      });
  setWindowTitle(m_app->getApplicationTitle());
  createMenus();
  createToolBar();

  m_printPreview = new PrintPreview(this);
  m_xsheetWindow = new XSheetWindow(this);

  m_fileSystemModel = std::make_unique<QFileSystemModel>();
  m_fileSystemModel->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  m_fileSystemModel->setRootPath(QDir::rootPath());
  createDialogs();

  // The toggle inverts the flag: the stored preference reaches every frame and the action.
  m_vectorObjectHidden = !m_app->getHideVectorObjects();
  onHideVectorObject();

  // The window starts without a document; the actions keep the states they were created with.
  storyBoardHandle->setStoryBoard(nullptr);
}

MainWindow *MainWindow::current() {
  return dynamic_cast<MainWindow *>(TApp::instance()->getMainWindow());
}

ThumbnailsScene *MainWindow::currentThumbnailsScene() {
  const MainWindow *w = current();
  return w ? w->getThumbnailsScene() : nullptr;
}

MainWindow::~MainWindow() {
  // The stack, a child, is cleared as it goes: nothing may follow it among what is torn down.
  History::release(m_undoStack);
  m_undoStack->disconnect();
  // Child windows going after this body (the exposure sheet hands the tools back) set off the
  // application's signals: none may reach a window whose own part is already gone.
  const QObject *senders[] = {m_app,
                              m_app->getStoryBoardHandle(),
                              m_app->getPanelHandle(),
                              m_app->getSelectionHandle(),
                              m_app->getToolHandle(),
                              m_app->getXSheetPageHandle(),
                              m_app->getColorHandle(),
                              m_app->getEditingWindowHandle()};
  for (const QObject *sender : senders)
    if (sender) sender->disconnect(this);
  if (m_forbiddenCursor) QApplication::restoreOverrideCursor();
  m_app->setMovieSettingsOpener({});
  if (m_app->getMainWindow() == this) {
    m_app->setMainWindow(nullptr);
    if (m_app->undoStack() == m_undoStack) m_app->setUndoStack(nullptr);
  }
}

void MainWindow::restoreWindowSettings(QSettings &settings) {
  if (PresetChooser *presets = getPresetChooser())
    presets->restoreSettings(settings, m_app->getToolHandle());
}

void MainWindow::saveWindowSettings(QSettings &settings) const {
  if (const PresetChooser *presets = getPresetChooser()) presets->saveSettings(settings);
}

PresetChooser *MainWindow::getPresetChooser() const {
  return m_toolOptions ? m_toolOptions->getPresetChooser() : nullptr;
}

QWidget *MainWindow::getViewFrame(ViewLayout layout) const {
  switch (layout) {
  case OneViewLayout: return m_singleViewFrame;
  case VerticalLayout: return m_verticalViewFrame;
  case HorizontalLayout: return m_horizontalViewFrame;
  case ThumbnailsLayout: return m_thumbViewFrame;
  case TimelineLayout: return m_timeLineViewFrame;
  case TimelineDrawLayout: return m_timeLineSketchViewFrame;
  }
  return nullptr;
}

QList<QAction *> MainWindow::getLayoutActions() const {
  QList<QAction *> actions;
  for (const char *text : {"&Single Panel", "&Columns", "&Rows", "&Thumbnails", "&Timeline Sketch",
                           "&Timeline Preview"})
    if (QAction *a = getAction(text)) actions << a;
  return actions;
}

// ---------------------------------------------------------------------------------------------
// Actions, menus and tool bars

QAction *MainWindow::makeAction(QObject *parent, const char *text, const QKeySequence &shortcut,
                                const char *icon, Slot slot, bool enabled) {
  auto *action = new QAction(tr(text), parent);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  if (icon) action->setIcon(createQIcon(icon));
  if (slot) connect(action, &QAction::triggered, this, slot);
  action->setEnabled(enabled);
  m_actions.insert(QByteArray(text), action);
  return action;
}

QAction *MainWindow::makeGroupAction(QActionGroup *group, const char *text,
                                     const QKeySequence &shortcut, const char *icon) {
  QAction *action = makeAction(group, text, shortcut, icon, nullptr);
  action->setCheckable(true);
  group->addAction(action);
  return action;
}

void MainWindow::addActions(QWidget *target, std::initializer_list<const char *> texts) {
  for (const char *text : texts) {
    if (!text) {
      // A separator before it is added, so that a tool bar shows a line, not a button.
      auto *separator = new QAction(target);
      separator->setSeparator(true);
      target->addAction(separator);
    } else if (QAction *a = getAction(text))
      target->addAction(a);
  }
}

void MainWindow::setActionsEnabled(std::initializer_list<const char *> texts, bool enabled) {
  for (const char *text : texts)
    if (QAction *a = getAction(text)) a->setEnabled(enabled);
}

// In the order the actions are made: tools before the commands that depend on the current tool,
// the pencil made current once the animation actions exist.
void MainWindow::createActions() {
  createFileAndEditActions();
  createPanelAndToolActions();
  createExportAndLayoutActions();
  createPresetActions();
  createAudioAndTransitionActions();
}

void MainWindow::makeLayoutAction(const char *text, const char *shortcut, const char *icon,
                                  Slot slot) {
  connect(makeGroupAction(m_layoutGroup, text, key(shortcut), icon), &QAction::triggered, this,
          slot);
}

void MainWindow::createFileAndEditActions() {
  connect(makeAction(this, "&Quit", key("CTRL+Q"), nullptr, nullptr), &QAction::triggered, this,
          &QWidget::close);
  makeAction(this, "Plotvane &Online", {}, nullptr, &MainWindow::onOpenPlotvaneUrl);
  makeAction(this, "Plotvane PRO User &Guide", QKeySequence(QKeySequence::HelpContents), nullptr,
             &MainWindow::onOpenPlotvaneManual);
  makeAction(this, "&About", {}, nullptr, &MainWindow::onOpenAbout);

  m_layoutGroup = new QActionGroup(this);
  makeLayoutAction("&Single Panel", "ALT+1", "viewsingle", &MainWindow::setOneViewLayout);
  makeLayoutAction("&Columns", "ALT+2", "viewcolumns", &MainWindow::setVerticalLayout);
  getAction("&Columns")->setChecked(true);
  makeLayoutAction("&Rows", "ALT+3", "viewrows", &MainWindow::setHorizontalLayout);
  makeLayoutAction("&Thumbnails", "ALT+4", "viewthumbnails", &MainWindow::setThumbnailsLayout);

  makeAction(this, "&New...", key("CTRL+N"), nullptr, &MainWindow::doNewStoryBoard);
  makeAction(this, "&Load...", key("CTRL+L"), nullptr, &MainWindow::doLoad);
  connect(makeAction(this, "&Save", key("CTRL+S"), nullptr, nullptr, false), &QAction::triggered,
          this, &MainWindow::doSave);
  connect(makeAction(this, "Save &As...", key("CTRL+SHIFT+S"), nullptr, nullptr, false),
          &QAction::triggered, this, &MainWindow::doSaveAs);

  for (QAction *&recent : m_recentFileActions) {
    recent = new QAction(this);
    recent->setVisible(false);
    connect(recent, &QAction::triggered, this, &MainWindow::openRecentFile);
  }

  // The stack keeps their text up to date from now on; they are enabled while the stack has a
  // step for them or a gesture is under way in the window, which ends before they act.
  QAction *undo = m_undoStack->createUndoAction(this, tr("&Undo"));
  QAction *redo = m_undoStack->createRedoAction(this, tr("&Redo"));
  Undo::connectActions(this, m_undoStack, undo, redo);
  for (auto [action, text, shortcut] :
       {std::make_tuple(undo, "&Undo", "CTRL+Z"), std::make_tuple(redo, "&Redo", "CTRL+Y")}) {
    action->setText(tr(text));
    action->setIcon(QIcon());
    action->setEnabled(false);
    action->setShortcut(key(shortcut));
    m_actions.insert(QByteArray(text), action);
  }
  // While a field of the window types, Undo's and Redo's keys are its own; a key it leaves to the
  // window ends its typing, with the focus back on the current panel.
  Typing::followFields(new FieldKeys(this, undo, redo, [](QWidget *) { Typing::end(); }));

  makeAction(this, "&Cut", QKeySequence::Cut, nullptr, &MainWindow::doCut, false);
  makeAction(this, "&Copy", QKeySequence::Copy, nullptr, &MainWindow::doCopy, false);
  makeAction(this, "&Paste", QKeySequence::Paste, nullptr, &MainWindow::doPaste, false);
  makeAction(this, "&Delete", QKeySequence::Delete, nullptr, &MainWindow::doDelete, false);
  // The standard keys may be several; every one of them belongs to the action.
  getAction("&Cut")->setShortcuts(QKeySequence::Cut);
  getAction("&Copy")->setShortcuts(QKeySequence::Copy);
  getAction("&Paste")->setShortcuts(QKeySequence::Paste);
  getAction("&Delete")->setShortcuts(QKeySequence::Delete);
  getAction("Plotvane PRO User &Guide")->setShortcuts(QKeySequence::HelpContents);

  makeAction(this, "&Preferences...", {}, nullptr, &MainWindow::onOpenPreferences);
  makeAction(this, "&Storyboard Settings...", {}, nullptr, &MainWindow::openStoryBoardSettings,
             false);
  makeAction(this, "&Camera Settings...", {}, nullptr, &MainWindow::openCameraSettings, false);
}

void MainWindow::createPanelAndToolActions() {
  makeAction(this, "Add &Text Caption", {}, nullptr, &MainWindow::onAddTextCaption);
  makeAction(this, "Add &Sketch Note", {}, nullptr, &MainWindow::onAddSketchCaption);
  makeAction(this, "&Remove Sketch Note", {}, nullptr, &MainWindow::onRemoveSketchCaption);
  makeAction(this, "&Clear Sketch Note", {}, nullptr, &MainWindow::onClearSketchNote);
  makeAction(this, "&Fit Sketch Note", {}, nullptr, &MainWindow::onFitSketchNote);
  makeAction(this, "&Remove Caption", {}, nullptr, &MainWindow::onRemoveCaption);

  makeAction(this, "&Add Panel", key("CTRL+A"), "newscenepanel", &MainWindow::onAddPanelClicked,
             false);
  makeAction(this, "&Add Scene", key("CTRL+I"), "newpanel", &MainWindow::onNewSceneClicked, false);
  makeAction(this, "&Separate Panels", key("CTRL+T"), "splitpanels",
             &MainWindow::onSeparatePanelClicked, false);
  makeAction(this, "&Join Panels", key("CTRL+J"), "joinpanels", &MainWindow::onJoinPanelClicked,
             false);
  makeAction(this, "&Add Layer", {}, nullptr, &MainWindow::onAddLayerToPanel, false);
  makeAction(this, "&Merge Layers", {}, nullptr, &MainWindow::onMergeLayer, false);

  makeAction(this, "One Panel Forward", {}, nullptr, &MainWindow::onForwardOnePanel);
  makeAction(this, "One Panel Back", {}, nullptr, &MainWindow::onBackOnePanel);
  makeAction(this, "One Page Forward", {}, nullptr, &MainWindow::onForwardOnePage);
  makeAction(this, "One Page Back", {}, nullptr, &MainWindow::onBackOnePage);
  makeAction(this, "&Notepad", {}, nullptr, &MainWindow::onOpenDockNote, false);
  makeAction(this, "&Preview", key("ALT+P"), nullptr, &MainWindow::onOpenDockPreview, false);
  makeAction(this, "Page &Layout", {}, nullptr, &MainWindow::onPageLayout, false);
  makeAction(this, "&Exposure Sheet Editor", {}, nullptr, &MainWindow::onXSheetWindow, false);

  m_toolGroup = new QActionGroup(this);
  connect(m_toolGroup, &QActionGroup::triggered, this, &MainWindow::onToolGroupTriggered);
  const char *const toolIcons[] = {"pencil",     "brush", "airbrush", "eraser", "picker", "arrow",
                                   "cameratool", "text",  "hand",     "rotate", "zoom"};
  const char *const toolKeys[] = {"P", "B", "A", "E", "K", "W", "C", "T", "H", "R", "Z"};
  for (int i = 0; i < 11; ++i)
    makeGroupAction(m_toolGroup, toolTable[i].text, key(toolKeys[i]), toolIcons[i]);
  getAction("Pencil (P)")->setChecked(true);

  makeAction(this, "Hide Overlaying Symbols", key("CTRL+H"), nullptr,
             &MainWindow::onHideVectorObject, true);
  makeAction(this, "Clear Sketch", {}, nullptr, &MainWindow::onClearSketch, false);
  makeAction(this, "Clear Layer", {}, nullptr, &MainWindow::onClearLayer, false);
  makeAction(this, "&Split Panel", {}, nullptr, &MainWindow::onSplitPanel, false);
  makeAction(this, "&Merge Panels", {}, nullptr, &MainWindow::onMergePanels, false);
  makeAction(this, "Fit To Camera", key("CTRL+F"), nullptr, &MainWindow::onFitToCamera, false);
  makeAction(this, "Fit To Canvas", key("CTRL+SHIFT+F"), nullptr, &MainWindow::onFitToCanvas,
             false);
  makeAction(this, "Reset Canvas Rotation", key("CTRL+R"), nullptr,
             &MainWindow::onResetCanvasRotation, false);
  makeAction(this, "Reverse Animation", {}, nullptr, &MainWindow::onFlipAnimation, false);
  makeAction(this, "Reset Rotation", {}, nullptr, &MainWindow::onResetRotation, false);
  makeAction(this, "Reset &Animation", {}, nullptr, &MainWindow::onResetAnimation, false);
  makeAction(this, "Set Captions &Style...", {}, nullptr, &MainWindow::onSetCaptionStyle, false);

  // The pencil is the first tool. A handle that has it current already announces nothing, so
  // the window then follows it by itself.
  ToolHandle *toolHandle = m_app->getToolHandle();
  TTool *before = toolHandle->getTool();
  onToolGroupTriggered(getAction("Pencil (P)"));
  if (toolHandle->getTool() == before) onToolSwitched();
}

void MainWindow::createExportAndLayoutActions() {
  makeAction(this, "Image As &Sketch...", {}, nullptr, &MainWindow::importImagesAsPanel, false);
  makeAction(this, "Image As &Layer...", {}, nullptr, &MainWindow::importImagesAsLayer, false);
  makeAction(this, "&Final Draft Script...", {}, nullptr, &MainWindow::importFinalDraft);
  makeAction(this, "&Celvio Project...", {}, nullptr, &MainWindow::onExportSceneToCelvio, false);
  makeAction(this, "&Sketches...", {}, nullptr, &MainWindow::onExportImages, false);
  makeAction(this, "&CelAction2D...", {}, nullptr, &MainWindow::onExportCelAction, false);
  makeAction(this, "&Final Cut XML...", {}, nullptr, &MainWindow::onExportFinalCutXML, false);
  makeAction(this, "&Full Screen", key("F"), nullptr, &MainWindow::onShowFullScreen, false);
  makeAction(this, "&Quicktime Animatic...", key("CTRL+E"), nullptr, &MainWindow::onExportQuicktime,
             false);
  makeAction(this, "&Flash SWF Animatic...", {}, nullptr, &MainWindow::onExportFlash, false);
  makeAction(this, "Print...", key("CTRL+P"), nullptr, &MainWindow::onPageLayout, false);

  makeLayoutAction("&Timeline Preview", "ALT+5", "viewtimeline", &MainWindow::setTimelineLayout);
  makeLayoutAction("&Timeline Sketch", "ALT+6", "viewtimelinesketch",
                   &MainWindow::setTimelineDrawLayout);

  makeGroupAction(m_toolGroup, toolTable[11].text, QKeySequence(QStringLiteral("D")), "edit");
  makeGroupAction(m_toolGroup, toolTable[12].text, QKeySequence(QStringLiteral("S")), "select");
}

void MainWindow::createPresetActions() {
  m_colorPresetGroup = new QActionGroup(this);
  m_colorPresetGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  connect(m_colorPresetGroup, &QActionGroup::triggered, this, &MainWindow::onColorPresetTriggered);
  m_toolPresetGroup = new QActionGroup(this);
  m_toolPresetGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  connect(m_toolPresetGroup, &QActionGroup::triggered, this, &MainWindow::onToolPresetTriggered);
  static const char *const colorPresets[] = {
      QT_TR_NOOP("Color Preset 1"), QT_TR_NOOP("Color Preset 2"), QT_TR_NOOP("Color Preset 3"),
      QT_TR_NOOP("Color Preset 4")};
  static const char *const toolPresets[] = {QT_TR_NOOP("Preset 1"), QT_TR_NOOP("Preset 2"),
                                            QT_TR_NOOP("Preset 3"), QT_TR_NOOP("Preset 4")};
  for (int i = 0; i < 4; ++i) {
    QAction *color =
        makeAction(m_colorPresetGroup, colorPresets[i],
                   QKeySequence(QStringLiteral("CTRL+%1").arg(i + 1)), nullptr, nullptr);
    m_colorPresetGroup->addAction(color);
    m_colorChooser->addAction(color);
  }
  for (int i = 0; i < 4; ++i) {
    QAction *preset =
        makeAction(m_toolPresetGroup, toolPresets[i],
                   QKeySequence(QStringLiteral("CTRL+%1").arg(i + 5)), nullptr, nullptr);
    m_toolPresetGroup->addAction(preset);
    m_toolOptions->addAction(preset);
  }
}

void MainWindow::createAudioAndTransitionActions() {
  makeAction(this, "Import Clip...", {}, nullptr, &MainWindow::onImportSound);
  makeAction(this, "Add Track", {}, nullptr, &MainWindow::onAddTrack);
  makeAction(this, "Clear Track", {}, nullptr, &MainWindow::onClearTrack);
  makeAction(this, "Remove Track", {}, nullptr, &MainWindow::onRemoveTrack);
  makeAction(this, "Move Track Up", {}, nullptr, &MainWindow::onMoveTrackUp);
  makeAction(this, "Move Track Down", {}, nullptr, &MainWindow::onMoveTrackDown);
  makeAction(this, "Split Clip", {}, nullptr, &MainWindow::onSplitSequence);
  makeAction(this, "Fade In (Black)", {}, nullptr, &MainWindow::onAddFadeInBlack);
  makeAction(this, "Fade Out (Black)", {}, nullptr, &MainWindow::onAddFadeOutBlack);
  makeAction(this, "Fade In (White)", {}, nullptr, &MainWindow::onAddFadeInWhite);
  makeAction(this, "Fade Out (White)", {}, nullptr, &MainWindow::onAddFadeOutWhite);
  makeAction(this, "Dissolve", {}, nullptr, &MainWindow::onAddDissolve);
  makeAction(this, "Wipe Left", {}, nullptr, &MainWindow::onAddWipeLeft);
  makeAction(this, "Wipe Right", {}, nullptr, &MainWindow::onAddWipeRight);
}

void MainWindow::createMenus() {
  QMenuBar *bar = menuBar();
  QMenu *file = bar->addMenu(tr("&File"));
  addActions(file, {"&New...", "&Load...", "&Save", "Save &As..."});
  m_recentFilesMenu = file->addMenu(tr("&Open Recent"));
  for (QAction *recent : m_recentFileActions)
    m_recentFilesMenu->addAction(recent);
  // Files deleted or renamed since the last look are not offered.
  connect(m_recentFilesMenu, &QMenu::aboutToShow, this, &MainWindow::updateRecentFileActions);
  updateRecentFileActions();
  file->addSeparator();
  QMenu *import = file->addMenu(tr("&Import"));
  addActions(import, {"Image As &Sketch...", "Image As &Layer...", "&Final Draft Script..."});
  m_exportMenu = file->addMenu(tr("&Export"));
  addActions(m_exportMenu, {"&Quicktime Animatic...", "&Flash SWF Animatic...", "&Sketches...",
                            "&Celvio Project...", "&CelAction2D...", "&Final Cut XML..."});
  addActions(file, {nullptr, "Print...", nullptr, "&Quit"});

  addActions(bar->addMenu(tr("&Edit")),
             {"&Undo", "&Redo", nullptr, "&Cut", "&Copy", "&Paste", "&Delete", nullptr,
              "Clear Sketch", "&Add Layer", "Clear Layer", "&Merge Layers", nullptr,
              "Reverse Animation", "Reset Rotation", "Reset &Animation", nullptr,
              "&Preferences..."});
  addActions(bar->addMenu(tr("&Storyboard")),
             {"&Add Scene", "&Add Panel", "&Join Panels", "&Separate Panels", "&Split Panel",
              "&Merge Panels", nullptr, "Set Captions &Style...", nullptr,
              "&Storyboard Settings...", "&Camera Settings..."});
  addActions(bar->addMenu(tr("&View")),
             {"Fit To Camera", "Fit To Canvas", "Reset Canvas Rotation", nullptr,
              "Hide Overlaying Symbols", nullptr, "&Single Panel", "&Columns", "&Rows",
              "&Thumbnails", "&Timeline Preview", "&Timeline Sketch", nullptr, "&Full Screen"});
  addActions(bar->addMenu(tr("&Audio")),
             {"Import Clip...", nullptr, "Add Track", "Remove Track", "Clear Track", nullptr,
              "Move Track Up", "Move Track Down", nullptr, "Split Clip", nullptr});
  QMenu *transitions = bar->addMenu(tr("&Transition"));
  addActions(transitions, {"Dissolve", "Wipe Left", "Wipe Right", nullptr, "Fade In (Black)",
                           "Fade In (White)", "Fade Out (Black)", "Fade Out (White)"});
  // The panel under the frame changes as the frame moves, also quietly while the animatic plays
  // or after an edit: the menu looks again when it opens.
  connect(transitions, &QMenu::aboutToShow, this, &MainWindow::updateTransitionActions);
  if (TimeLine *timeLine = m_app->getTimeLine())
    connect(timeLine, &TimeLine::currentFrameChanged, this, &MainWindow::updateTransitionActions);
  addActions(bar->addMenu(tr("&Window")),
             {"&Notepad", "Page &Layout", "&Exposure Sheet Editor", "&Preview"});
  addActions(bar->addMenu(tr("&Help")), {"Plotvane &Online", "Plotvane PRO User &Guide", "&About"});

  m_captionMenu = new QMenu(this);
  addActions(m_captionMenu, {"Add &Text Caption", "Add &Sketch Note", "&Remove Caption"});
  m_sketchNoteMenu = new QMenu(this);
  addActions(m_sketchNoteMenu, {"&Clear Sketch Note", "&Fit Sketch Note", "&Remove Sketch Note"});
}

void MainWindow::createToolBar() {
  m_mainToolBar = new QToolBar(this);
  m_mainToolBar->setMovable(false);
  m_mainToolBar->setFloatable(false);
  setupToolBar();
  addToolBar(Qt::TopToolBarArea, m_mainToolBar);
}

void MainWindow::setupToolBar() {
  m_mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
  m_mainToolBar->clear();
  m_mainToolBar->setIconSize(QSize(40, 30));
  m_mainToolBar->setFixedHeight(31);

  auto *spacer = new QWidget(m_mainToolBar);
  spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
  spacer->setFixedHeight(30);

  auto *tools = new QToolBar(tr("Tools"), this);
  tools->setObjectName(QStringLiteral("toolToolBar"));
  tools->setIconSize(QSize(30, 30));
  tools->setFixedHeight(30);
  tools->addWidget(m_colorChooser);
  addActions(tools,
             {nullptr, "Paintbrush (B)", "Airbrush (A)", "Pencil (P)", "Eraser (E)", "Picker (K)",
              "Selection (S)", nullptr, "Arrow (W)", "Type (T)", nullptr, "Camera (C)", "Edit (D)",
              nullptr, "Hand (H)", "Zoom (Z)", "Rotate (R)", nullptr});
  m_mainToolBar->addWidget(tools);
  m_mainToolBar->addWidget(m_toolOptions);

  auto *panels = new QToolBar(tr("Panel"), this);
  panels->setObjectName(QStringLiteral("panelToolBar"));
  panels->setIconSize(QSize(40, 30));
  panels->setFixedHeight(30);
  panels->addSeparator();
  m_mainToolBar->addWidget(spacer);
  addActions(panels, {"&Add Scene", "&Add Panel", "&Join Panels", "&Separate Panels"});
  m_mainToolBar->addWidget(panels);
}

void MainWindow::createViewFrames() {
  m_stackedWidget = new QStackedWidget(this);
  m_verticalViewFrame = new VerticalViewFrame(this);
  m_singleViewFrame = new SingleViewFrame(this);
  m_horizontalViewFrame = new HorizontalViewFrame(this);
  m_thumbViewFrame = new ThumbViewFrame(this);
  m_fullScreenViewFrame = new FullScreenViewFrame(this);
  m_timeLineViewFrame = new TimeLineViewFrame(this);
  m_timeLineSketchViewFrame = new TimeLineSketchViewFrame(this);
  for (QWidget *frame :
       {static_cast<QWidget *>(m_singleViewFrame), static_cast<QWidget *>(m_verticalViewFrame),
        static_cast<QWidget *>(m_horizontalViewFrame), static_cast<QWidget *>(m_thumbViewFrame),
        static_cast<QWidget *>(m_fullScreenViewFrame),
        static_cast<QWidget *>(m_timeLineSketchViewFrame),
        static_cast<QWidget *>(m_timeLineViewFrame)})
    m_stackedWidget->addWidget(frame);
  m_stackedWidget->setCurrentWidget(m_verticalViewFrame);
  setCentralWidget(m_stackedWidget);
}

void MainWindow::createDialogs() {
  QFileSystemModel *folders = m_fileSystemModel.get();
  m_newStoryBoardPopup = std::make_unique<StoryboardSettingsPopup>(true);
  m_storyBoardSettingsPopup = std::make_unique<StoryboardSettingsPopup>(false);
  m_preferencesPopup = std::make_unique<PreferencesPopup>();
  m_aboutPopup = std::make_unique<AboutPopup>();
  m_cameraPopup = std::make_unique<CameraPopup>();
  m_exportCelvioPopup = std::make_unique<ExportCelvioPopup>(folders);
  m_exportImagePopup = std::make_unique<ExportImagePopup>(folders);
  m_exportQuicktimePopup =
      std::make_unique<ExportAnimaticPopup>(folders, ExportAnimaticPopup::QuickTime);
  m_exportAviPopup = std::make_unique<ExportAnimaticPopup>(folders, ExportAnimaticPopup::Avi);
  m_exportFlashPopup = std::make_unique<ExportAnimaticPopup>(folders, ExportAnimaticPopup::Flash);
  m_exportCelActionPopup = std::make_unique<ExportCelActionPopup>(folders);
  m_exportXSheetPDFPopup = new ExportXSheetPDFPopup(m_xsheetWindow);
  m_xsheetWindow->setPdfExporter([this] { exportXSheetPDF(); });
  m_exportFinalCutPopup = std::make_unique<ExportFinalCutPopup>(folders);
  m_psdSettingsPopup = std::make_unique<PsdSettingsPopup>();
  m_imports = std::make_unique<ImportCommands>(this, m_psdSettingsPopup.get());
  m_stylePopup = std::make_unique<StylePopup>();
  // Built when asked for and kept, so that its place on the screen is kept for the run.
  m_app->setMovieSettingsOpener([this](TPropertyGroup *properties) {
    if (!m_movieSettingsPopup)
      m_movieSettingsPopup = std::make_unique<MovieSettingsPopup>("mov", this);
    m_movieSettingsPopup->setProperties(properties);
    m_movieSettingsPopup->exec();
  });
}

// ---------------------------------------------------------------------------------------------
// Layouts, full screen and the enabling rules

// A stroke or drag under way ends as its release would, at the last point shown, before the view
// that shows it goes: the rest of that press reaches no tool.
void MainWindow::endGestureBeforeViewChange() { m_app->getToolHandle()->requestGestureEnd(); }

void MainWindow::setLayout(ViewLayout layout, QWidget *frame) {
  if (frame != m_stackedWidget->currentWidget()) endGestureBeforeViewChange();
  m_viewLayout = layout;
  if (layout == TimelineLayout)
    m_mainToolBar->hide();
  else if (!m_mainToolBar->isVisible())
    m_mainToolBar->show();
  showFrame(frame);
}

void MainWindow::showFrame(QWidget *frame) {
  // The window's focus widget, also while the window is inactive: the stacked widget would
  // restore that one's counterpart, and the window would give it focus on its next activation.
  QWidget *focus = focusWidget();
  const bool focusInFrames = focus && m_stackedWidget->isAncestorOf(focus);
  // Held by the stacked widget itself while the frames change, the focus is on neither frame,
  // and the stacked widget hands the incoming one nothing.
  if (focusInFrames) m_stackedWidget->setFocus(Qt::OtherFocusReason);
  m_stackedWidget->setCurrentWidget(frame);
  if (focusInFrames) PanelView::focusCurrentPanelView(frame);
}

void MainWindow::setOneViewLayout() { setLayout(OneViewLayout, m_singleViewFrame); }
void MainWindow::setVerticalLayout() { setLayout(VerticalLayout, m_verticalViewFrame); }
void MainWindow::setHorizontalLayout() { setLayout(HorizontalLayout, m_horizontalViewFrame); }
void MainWindow::setThumbnailsLayout() { setLayout(ThumbnailsLayout, m_thumbViewFrame); }
void MainWindow::setTimelineLayout() { setLayout(TimelineLayout, m_timeLineViewFrame); }
void MainWindow::setTimelineDrawLayout() {
  setLayout(TimelineDrawLayout, m_timeLineSketchViewFrame);
}

void MainWindow::setDrawingToolBarVisible(bool visible) { m_mainToolBar->setVisible(visible); }

void MainWindow::onShowFullScreen() {
  endGestureBeforeViewChange();
  if (!m_isFullScreen) {
    m_frameBeforeFullScreen = getViewFrame(m_viewLayout);
    if (m_viewLayout == TimelineLayout) m_mainToolBar->show();
    m_wasMaximized = isMaximized();
    m_fullScreenViewFrame->setPanel(m_app->getPanelHandle()->getPanel());
    showFrame(m_fullScreenViewFrame);
    setFullScreenActions(true);
    m_isFullScreen = true;
    showFullScreen();
  } else {
    if (m_frameBeforeFullScreen == m_timeLineViewFrame) m_mainToolBar->hide();
    showFrame(m_frameBeforeFullScreen);
    setFullScreenActions(false);
    m_isFullScreen = false;
    if (m_wasMaximized)
      showMaximized();
    else
      showNormal();
  }
}

void MainWindow::setFullScreenActions(bool on) {
  m_recentFilesMenu->setEnabled(!on);
  m_exportMenu->setEnabled(!on);
  for (const char *text : fullScreenDisabled)
    if (QAction *a = getAction(text)) a->setEnabled(!on);
  for (const char *text : fullScreenEnabled)
    if (QAction *a = getAction(text)) a->setEnabled(true);
}

void MainWindow::updateCurrentView() {
  if (auto *view = qobject_cast<MainView *>(m_stackedWidget->currentWidget())) view->updatePanels();
}

void MainWindow::onStoryBoardSwitched() {
  const bool has = m_app->getStoryBoardHandle()->getStoryBoard() != nullptr;
  for (const char *text : documentActions)
    if (QAction *a = getAction(text)) a->setEnabled(has);
  // Undo and redo offer only what the stack holds or a gesture under way they would end: enabled
  // otherwise they would do nothing.
  getAction("&Undo")->setEnabled(has && Undo::canUndo(m_undoStack, this));
  getAction("&Redo")->setEnabled(has && Undo::canRedo(m_undoStack, this));
  updateRemoveCaptionAction();
}

void MainWindow::updateRemoveCaptionAction() {
  const Larkmere::StoryBoard *sb = m_app->getStoryBoardHandle()->getStoryBoard();
  getAction("&Remove Caption")->setEnabled(sb && sb->getCaptionCount() != 1);
}

void MainWindow::onSelectionSwitchedOrChanged() {
  // Another window's selection is not this window's to cut.
  Selection *selection =
      m_app->getSelectionHandle()->getSelectionOf(EditingWindowHandle::MainEditingWindow);
  if (!selection || selection->isEmpty()) return;
  // A camera cannot be cut, whatever its place among the objects.
  auto *objects = dynamic_cast<VectorObjectSelection *>(selection);
  getAction("&Cut")->setEnabled(!objects || !objects->isCutRefused());
}

void MainWindow::setAddTrackActionEnabled(bool enabled) {
  setActionsEnabled({"Add Track"}, enabled);
}

void MainWindow::setSoundActionEnabled(bool enabled) {
  setActionsEnabled({"Add Track", "Remove Track", "Clear Track", "Split Clip", "Move Track Up",
                     "Move Track Down", "Import Clip..."},
                    enabled);
}

void MainWindow::setTransitionActionEnabled(bool enabled) {
  m_transitionsOffered = enabled;
  updateTransitionActions();
}

bool MainWindow::showsSketch(const Sketch *sketch) const {
  const QList<SketchArea *> canvases = findChildren<SketchArea *>();
  return std::any_of(canvases.cbegin(), canvases.cend(), [sketch](const SketchArea *canvas) {
    return canvas->isVisible() && canvas->getSketch() == sketch;
  });
}

std::shared_ptr<void> MainWindow::holdUnfinishedWork() {
  return std::make_shared<UnfinishedWork::AsShown>();
}

void MainWindow::setMenuBarEnabled(bool enabled) { menuBar()->setEnabled(enabled); }

QMenu *MainWindow::getCaptionContextMenu() {
  Larkmere::Panel *panel = m_app->getPanelHandle()->getPanel();
  getAction("Add &Sketch Note")->setEnabled(!(panel && panel->getSketchNote()));
  Larkmere::StoryBoard *sb = m_app->getStoryBoardHandle()->getStoryBoard();
  if (!sb) return nullptr;
  updateRemoveCaptionAction();
  return m_contextCaptionIndex < sb->getCaptionTitles().size() ? m_captionMenu : m_sketchNoteMenu;
}

// ---------------------------------------------------------------------------------------------
// Tools, presets and colour

void MainWindow::onToolGroupTriggered(QAction *action) {
  for (const ToolEntry &e : toolTable) {
    if (getAction(e.text) != action) continue;
    m_app->getToolHandle()->setTool(QString::fromLatin1(e.bindName));
    return;
  }
}

void MainWindow::onToolSwitched() {
  // While the exposure sheet holds the tools the buttons keep showing this window's own tool,
  // which comes back with the tools.
  if (m_app->getEditingWindowHandle()->getToolWindow() != EditingWindowHandle::MainEditingWindow)
    return;
  TTool *tool = m_app->getToolHandle()->getTool();
  if (!tool) return;
  const std::string &name = tool->getName();
  if (const ToolEntry *e = toolByName(name)) getAction(e->text)->activate(QAction::Trigger);
  m_toolOptions->bindTool(tool);
  if (tool->getToolType() == TTool::RasterType) m_lastDrawingTool = tool;
  const bool animates = name == "CameraTool" || name == "EditTool";
  setActionsEnabled({"Reverse Animation", "Reset &Animation", "Reset Rotation"}, animates);
  if (m_vectorObjectHidden && (name == "CameraTool" || name == "ArrowTool" || name == "TextTool"))
    onHideVectorObject();
  updateForbiddenCursor();
}

void MainWindow::bringBackLastPaintingTool() {
  TTool *tool = m_app->getToolHandle()->getTool();
  if (!m_lastDrawingTool || (tool && tool->getToolType() == TTool::RasterType)) return;
  const std::string &name = m_lastDrawingTool->getName();
  // The eraser is no tool to paint a colour with: the current tool stays.
  if (name != "PencilTool" && name != "PaintBrushTool" && name != "AirBrushTool") return;
  if (const ToolEntry *e = toolByName(name)) getAction(e->text)->activate(QAction::Trigger);
}

void MainWindow::onToolPresetTriggered(QAction *action) {
  TTool *tool = m_app->getToolHandle()->getTool();
  if (!tool || tool->getToolType() != TTool::RasterType) return;
  const int index = m_toolPresetGroup->actions().indexOf(action);
  if (index >= 0) m_toolOptions->setSelectedPreset(tool->getName(), index);
}

void MainWindow::onColorPresetTriggered(QAction *action) {
  bringBackLastPaintingTool();
  const int index = m_colorPresetGroup->actions().indexOf(action);
  if (index >= 0) m_colorChooser->setSelectedColorIndex(index);
}

void MainWindow::setColor(const QColor &color) {
  if (!m_app->getStoryBoardHandle()->getStoryBoard()) return;
  // The tool at work is told of the new colour by the colour handle.
  m_app->setColor(color);
  bringBackLastPaintingTool();
}

void MainWindow::onHideVectorObject() {
  // The objects a drag moves go out of sight: the drag ends first, where it was shown.
  endGestureBeforeViewChange();
  const bool hidden = !m_vectorObjectHidden;
  getAction("Hide Overlaying Symbols")
      ->setText(hidden ? tr("Show Overlaying Symbols") : tr("Hide Overlaying Symbols"));
  m_vectorObjectHidden = hidden;
  m_app->setHideVectorObjects(hidden);
  for (int i = 0; i < m_stackedWidget->count(); ++i)
    if (auto *view = qobject_cast<MainView *>(m_stackedWidget->widget(i)))
      view->setVectorObjectHidden(hidden);
  m_fullScreenViewFrame->setVectorObjectHidden(hidden);
  updateForbiddenCursor();
}

// While the symbols are hidden, the tools that work on them show the forbidden cursor; any
// other tool, or shown symbols, take it away again.
void MainWindow::updateForbiddenCursor() {
  TTool *tool = m_app->getToolHandle()->getTool();
  const std::string name = tool ? tool->getName() : std::string();
  const bool forbidden =
      m_vectorObjectHidden && (name == "CameraTool" || name == "ArrowTool" || name == "TextTool");
  if (forbidden == m_forbiddenCursor) return;
  m_forbiddenCursor = forbidden;
  if (forbidden)
    QApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
  else
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------------------------
// Dialogs and windows

namespace {
template <class Dialog> void runDialog(Dialog *dialog) {
  if (!dialog) return;
  // The dialog reads the storyboard before it takes the focus.
  Typing::end();
  dialog->init();
  dialog->exec();
}

// An export writes what the screen shows: pixels left floating lie on their layer meanwhile.
template <class Dialog> void runExport(Dialog *dialog) {
  if (!dialog) return;
  UnfinishedWork::AsShown shown;
  runDialog(dialog);
}
} // namespace

void MainWindow::onOpenPreferences() { runDialog(m_preferencesPopup.get()); }
void MainWindow::openCameraSettings() { runDialog(m_cameraPopup.get()); }
void MainWindow::onSetCaptionStyle() { runDialog(m_stylePopup.get()); }
void MainWindow::onExportQuicktime() { runExport(m_exportQuicktimePopup.get()); }
void MainWindow::onExportFlash() { runExport(m_exportFlashPopup.get()); }
void MainWindow::onExportAVI() { runExport(m_exportAviPopup.get()); }
void MainWindow::onExportImages() { runExport(m_exportImagePopup.get()); }
void MainWindow::onExportCelAction() { runExport(m_exportCelActionPopup.get()); }
void MainWindow::onExportFinalCutXML() { runExport(m_exportFinalCutPopup.get()); }
void MainWindow::onExportSceneToCelvio() { runExport(m_exportCelvioPopup.get()); }
void MainWindow::exportXSheetPDF() { runExport(m_exportXSheetPDFPopup); }

void MainWindow::openStoryBoardSettings() {
  if (!m_storyBoardSettingsPopup) return;
  Typing::end();
  m_storyBoardSettingsPopup->init(false);
  m_storyBoardSettingsPopup->exec();
}

void MainWindow::onOpenAbout() {
  if (m_aboutPopup) m_aboutPopup->exec();
}

void MainWindow::onOpenPlotvaneUrl() { QDesktopServices::openUrl(UpdateNotice::webSiteUrl()); }

void MainWindow::onOpenPlotvaneManual() {
  const QString guide =
      (TEnv::getStuffDir() + QString("User Guide") + QString("PlotvanePRO_userguide.pdf"))
          .getQString();
  if (!QFileInfo(guide).isFile()) {
    PopupUtils::warning(this, tr("The User Guide file cannot be retrieved\nbecause it was not "
                                 "properly installed."));
    return;
  }
  // A desktop without a PDF reader says so, as for a page layout's PDF: the command never
  // passes in silence.
  const QString noViewer = ExportCmd::showDocument(TFilePath(guide));
  if (!noViewer.isEmpty()) PopupUtils::warning(this, noViewer);
}

void MainWindow::checkForUpdates() {
  if (m_updateChecker) return;
  const QUrl request = UpdateNotice::requestUrl();
  if (request.isEmpty()) return;
  m_updateChecker = new UpdateChecker(request, this);
  connect(m_updateChecker, &UpdateChecker::done, this, &MainWindow::onUpdateCheckerDone);
}

void MainWindow::onUpdateCheckerDone(bool failed) {
  UpdateChecker *checker = m_updateChecker;
  m_updateChecker = nullptr;
  if (!checker) return;
  checker->deleteLater();
  const QDate update = checker->getUpdateDate();
  const QUrl page = checker->getWebPageUrl();
  if (failed || !update.isValid() || page.isEmpty()) return;
  const QDate announced = UpdateNotice::readLastNotice();
  if (announced.isValid() && announced >= update) return;
  const int answer = MsgBox(this, LkInformation,
                            QObject::tr("An update is available for this software.\nVisit the "
                                        "Web site for more information."),
                            {tr("Visit Web Site"), tr("Cancel")}, 0);
  if (answer == 1)
    QDesktopServices::openUrl(UpdateNotice::pageToOpen(page, UpdateNotice::webSiteUrl()));
  // Whatever the answer: the notice comes once per release.
  UpdateNotice::writeLastNotice(update);
}

void MainWindow::onPageLayout() {
  // The pages show the panels' notes and durations as typed before the window takes the focus;
  // pixels left floating stay so, as on any other turn to a window (its prints hold them as
  // shown).
  UnfinishedWork::end();
  bringToFront(m_printPreview);
}

void MainWindow::onXSheetWindow() { bringToFront(m_xsheetWindow); }

// Asked for again while it is open behind this window, it comes to the front to be worked in.
void MainWindow::bringToFront(QWidget *window) {
  if (!window) return;
  window->setVisible(true);
  window->raise();
  window->activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Documents

bool MainWindow::saveIfNeeded() {
  // What is being typed, and pixels left floating, count as a change, and the save takes them in.
  UnfinishedWork::finish();
  if (!m_app->getStoryBoardHandle()->isModified()) return true;
  // "No" is looked up where the translations hold the generic answers.
  const int answer =
      MsgBox(tr("You modified the current storyboard.\nDo you want to save changes?"), tr("Yes"),
             QObject::tr("No"), tr("Cancel"), 0);
  if (answer == 1) return doSave();
  // Only "No" gives the changes up: Escape or closing the box cancels like "Cancel".
  return answer == 2;
}

void MainWindow::doNewStoryBoard() {
  if (!saveIfNeeded()) return;
  StoryBoardHandle *handle = m_app->getStoryBoardHandle();
  // The dialog starts from a storyboard; without a document there is none to put back when
  // the dialog is rejected.
  const bool hadStoryBoard = handle->getStoryBoard() != nullptr;
  if (!hadStoryBoard) m_documents->resetStoryBoard();
  m_newStoryBoardPopup->init(true);
  if (m_newStoryBoardPopup->exec() != QDialog::Accepted) {
    if (!hadStoryBoard) {
      // Back to no document: the handle announces no switch to nothing, so the actions are
      // brought back here.
      handle->setStoryBoard(nullptr);
      onStoryBoardSwitched();
    }
    return;
  }
  m_documents->resetStoryBoard();
  Larkmere::StoryBoard *sb = handle->getStoryBoard();
  const StoryboardSettingsPopup *popup = m_newStoryBoardPopup.get();
  sb->setProduction(popup->getProduction());
  sb->setTitle(popup->getTitle());
  sb->setEpisode(popup->getEpisode());
  sb->setEpisodeCode(popup->getEpisodeCode());
  sb->setFPS(popup->getFPS());
  sb->setFrameCountOffset(popup->getFrameCountOffset());
  handle->setCanvasSize(popup->getCanvasSize());
  handle->setFPS(popup->getFPS());
  clearCurrentFile();
  // Clearing a stack that holds commands marks the document modified: the flag comes after.
  m_undoStack->clear();
  m_app->applyUndoLimit(m_undoStack);
  handle->setModified(false);
  if (m_dockPreview) m_dockPreview->init();
  // The first scene is the new storyboard's one undo step.
  if (Larkmere::Scene *scene = PanelCmd::createScene(0))
    m_app->getPanelHandle()->setPanel(scene->getPanel(0));
}

void MainWindow::doLoad() {
  if (!saveIfNeeded()) return;
  const QString fileName = FileDialogs::getOpenFileName(
      this, tr("Load Storyboard"), TApp::startFolder(m_app->getStoryBoardPath()),
      tr("StoryBoard Files (*.plv)"));
  if (!fileName.isEmpty()) loadFile(fileName);
}

void MainWindow::openRecentFile() {
  auto *action = qobject_cast<QAction *>(sender());
  if (!action || !saveIfNeeded()) return;
  loadFile(action->data().toString());
}

bool MainWindow::doSave() {
  // The save, or Save As for a storyboard never saved, ends the typing and the gesture itself.
  const QString file = m_documents->currentFile();
  return file.isEmpty() ? doSaveAs() : m_documents->saveFile(file);
}

bool MainWindow::doSaveAs() {
  UnfinishedWork::end();
  QString fileName = FileDialogs::getSaveFileName(this, tr("Save Storyboard"),
                                                  TApp::startFolder(m_app->getStoryBoardPath()),
                                                  tr("StoryBoard Files (*.plv)"));
  if (fileName.isEmpty()) return false;
  const QFileInfo info(fileName);
  m_app->setStoryBoardPath(info.absolutePath());
  if (info.suffix().isEmpty()) fileName += QStringLiteral(".plv");
  return m_documents->saveFile(fileName);
}

void MainWindow::updateRecentFileActions() {
  // Files gone since they were used are not offered; the list keeps them, for a folder that
  // comes back (a drive mounted again).
  QStringList files = RecentFiles::read(QStringLiteral("recentFileList"));
  files.erase(std::remove_if(files.begin(), files.end(),
                             [](const QString &f) { return !QFileInfo::exists(f); }),
              files.end());
  for (int i = 0; i < RecentFiles::MaxCount; ++i) {
    QAction *action = m_recentFileActions[i];
    if (i < files.size()) {
      action->setText(tr("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
      action->setData(files[i]);
    }
    action->setVisible(i < files.size());
  }
}

bool MainWindow::loadFile(const QString &fileName) { return m_documents->loadFile(fileName); }

QString MainWindow::getDockNoteText() const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? sb->getNotes() : QString();
}

void MainWindow::setDockNoteText(const QString &text) {
  DockNote *note = makeDockNote();
  {
    const QSignalBlocker quiet(note->editor());
    note->setNote(text);
  }
  // The note keeps its text as written, not as the editor would put it.
  if (Larkmere::StoryBoard *sb = currentStoryBoard()) sb->setNotes(text);
}

DockNote *MainWindow::makeDockNote() {
  if (m_dockNote) return m_dockNote;
  m_dockNote = new DockNote(this);
  connect(m_dockNote->editor(), &QTextEdit::textChanged, this, &MainWindow::onNoteEdited);
  return m_dockNote;
}

void MainWindow::onOpenDockNote() {
  if (!m_dockNote) {
    const Larkmere::StoryBoard *sb = currentStoryBoard();
    if (sb && !sb->getNotes().isEmpty()) {
      setDockNoteText(sb->getNotes());
    } else {
      makeDockNote();
      resetDockNote();
    }
  }
  m_dockNote->show();
  m_dockNote->raise();
}

void MainWindow::onNoteEdited() {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb || !m_dockNote) return;
  sb->setNotes(m_dockNote->getNote());
  // Typed text is the user's work: closing asks to save it.
  m_app->getStoryBoardHandle()->setModified(true);
}

void MainWindow::resetDockNote() {
  {
    const QSignalBlocker quiet(m_dockNote->editor());
    m_dockNote->reset();
  }
  // Once the notepad exists, the untouched placeholder is the note the document stores.
  if (Larkmere::StoryBoard *sb = currentStoryBoard()) sb->setNotes(m_dockNote->getNote());
}

QWidget *MainWindow::getDockPreview() const { return m_dockPreview; }

void MainWindow::onOpenDockPreview() {
  if (!m_dockPreview) {
    m_dockPreview = new DockPreview(this);
    SelectionHandle *selection = m_app->getSelectionHandle();
    connect(selection, &SelectionHandle::selectionSwitched, m_dockPreview,
            &DockPreview::onSelectionOrPanelChanged);
    connect(selection, &SelectionHandle::selectionChanged, m_dockPreview,
            &DockPreview::onSelectionOrPanelChanged);
    connect(m_app->getPanelHandle(), &PanelHandle::panelSwitched, m_dockPreview,
            &DockPreview::onSelectionOrPanelChanged);
  }
  m_app->restorePreviewerGeometry();
  m_dockPreview->init();
  m_dockPreview->show();
  m_dockPreview->raise();
}

void MainWindow::resetDocumentWindows() {
  if (m_xsheetWindow) m_xsheetWindow->reset();
  if (auto *text =
          dynamic_cast<TextTool *>(m_app->getToolHandle()->getTool(QStringLiteral("Text"))))
    text->resetTextEdit();
  if (m_dockNote) resetDockNote();
}

// An import adds to the storyboard or replaces it: what is being typed goes in first.
void MainWindow::importImagesAsPanel() {
  Typing::end();
  m_imports->importImagesAsPanel();
}
void MainWindow::importImagesAsLayer() {
  Typing::end();
  m_imports->importImagesAsLayer();
}
void MainWindow::importFinalDraft() {
  Typing::end();
  m_imports->importFinalDraft();
}

void MainWindow::onImportSound() {
  Typing::end();
  // Only on the track selected in the shown timeline frame.
  AudioStrip *strip = getCurrentAudioStrip();
  if (TimeLine *timeLine = m_app->getTimeLine(); strip && timeLine)
    m_imports->importSound(strip, timeLine->getCurrentFrame());
}

void MainWindow::clearCurrentFile() { m_documents->setCurrentFile(QString()); }

void MainWindow::onCurrentFileChanged(const QString &fileName) {
  if (fileName.isEmpty())
    setWindowTitle(m_app->getApplicationTitle());
  else
    setWindowTitle(tr("%1 - %2").arg(QFileInfo(fileName).fileName(), m_app->getApplicationTitle()));
  updateRecentFileActions();
}

void MainWindow::closeEvent(QCloseEvent *e) {
  // The page layout is asked about too: quitting would lose it, while closing its window does not.
  if (!saveIfNeeded() || (m_printPreview && !m_printPreview->saveIfNeeded())) {
    e->ignore();
    return;
  }
  m_app->saveSettings();
  e->accept();
}
