/*
 * Builds the one TApp object and gives the rest of the program a shared route to the handles it
 * creates, the main window and the application-wide preferences. Requests are mostly passed on:
 * colours go to the colour handle, window changes to the editing-window handle, animation strip
 * visibility to the current storyboard. Changed time-code and numbering modes are kept here and
 * announced through the storyboard handle. The first call of instance() also fixes the starting
 * export and import folders, so the stuff folder must be settled before it.
 */
#include "app/tapp.h"

#include "msgbox.h"
#include "toutputproperties.h"

#include "app/colorhandle.h"
#include "app/editingwindowhandle.h"
#include "app/mainwindowinterface.h"
#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tool.h"
#include "app/toolhandle.h"
#include "app/xsheetpagehandle.h"
#include "model/storyboard.h"

#include "tconvert.h"
#include "tsystem.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUndoStack>
#include <QWidget>

// Built on the first call. A constructor run from TApp's own must not call this, since re-entering
// the initialisation of a local static is undefined.
TApp *TApp::instance() {
  static TApp _instance;
  return &_instance;
}

// The path getters run here before the object is complete, which works because they read no
// members. The colour connection comes after the tool handle is made, as its slot uses that
// handle.
TApp::TApp()
    : m_lastCvoExportFolder(getStuffOutputsPath()), m_lastImageExportFolder(getStuffOutputsPath()),
      m_lastMovieExportFolder(getStuffOutputsPath()),
      m_lastFinalCutExportFolder(getStuffOutputsPath()),
      m_lastMagpieImportFolder(getStuffStoriesPath()) {
  m_storyBoardHandle = new StoryBoardHandle();
  m_panelHandle = new PanelHandle();
  m_selectionHandle = new SelectionHandle();
  m_toolHandle = new ToolHandle();
  m_pageHandle = new XSheetPageHandle();
  m_colorHandle = new ColorHandle();
  m_editingWindowHandle = new EditingWindowHandle();
  m_outputProperties = new TOutputProperties();
  // The brushes keep the colour in their pixmaps.
  connect(m_colorHandle, &ColorHandle::colorChanged, this, &TApp::notifyColorChanged);
}

TApp::~TApp() = default;

void TApp::openQuicktimeSettingsPopup() {
  static bool popupIsOpen = false;
  TPropertyGroup *props = m_outputProperties->getFileFormatProperties("mov");
  // A call arriving while the opener is still running, as from a nested event loop, returns here
  // instead of opening a second popup.
  if (popupIsOpen || !m_movieSettingsOpener) return;
  popupIsOpen = true;
  m_movieSettingsOpener(props);
  popupIsOpen = false;
}

void TApp::setSelections(PanelSelection *panels, LayerSelection *layers) {
  m_panelSelection = panels;
  m_layerSelection = layers;
}

// Without a main window the request is dropped, and setMainWindow() does not replay it; the next
// two setters do the same.
void TApp::setAddTrackActionEnabled(bool enabled) {
  if (m_mainWindow) m_mainWindow->setAddTrackActionEnabled(enabled);
}

void TApp::setTransitionActionEnabled(bool enabled) {
  if (m_mainWindow) m_mainWindow->setTransitionActionEnabled(enabled);
}

void TApp::setSoundActionEnabled(bool enabled) {
  if (m_mainWindow) m_mainWindow->setSoundActionEnabled(enabled);
}

void TApp::setMainWindow(MainWindowInterface *w) {
  // Must run before m_mainWindow is overwritten, while the old window can still be reached.
  // Passing null closes the old window and registers none.
  if (m_mainWindow && m_mainWindow != w) m_editingWindowHandle->closeWindow(m_mainWindow->widget());
  m_mainWindow = w;
  if (w)
    m_editingWindowHandle->openWindow(EditingWindowHandle::MainEditingWindow, w->widget(),
                                      w->getUndoStack());
}

void TApp::setUndoLimit(int levels) {
  m_undoLevels = levels;
  applyUndoLimit(m_undoStack);
}

void TApp::applyUndoLimit(QUndoStack *stack) const {
  // QUndoStack accepts a new limit only while empty, so a stack holding commands keeps its old one
  // until this is called again after it has been cleared.
  if (stack && stack->count() == 0) stack->setUndoLimit(m_undoLevels);
}

void TApp::setTimeCode(TimeCode mode) {
  if (mode == m_timeCode) return;
  // Stored before the signal, because listeners that ask the storyboard handle for a time string
  // make it read the mode back from here.
  m_timeCode = mode;
  m_storyBoardHandle->notifyTimeCodeChanged();
}

void TApp::setSceneNumbering(SceneNumbering mode) {
  if (mode == m_sceneNumbering) return;
  m_sceneNumbering = mode;
  m_storyBoardHandle->notifySceneNumberingChanged();
}

const QColor &TApp::getCurrentColor() const { return m_colorHandle->getCurrentColor(); }

void TApp::setColor(const QColor &color) {
  m_colorHandle->setColor(ColorHandle::MainPalette, color);
}

void TApp::setXSheetColor(const QColor &color) {
  m_colorHandle->setColor(ColorHandle::XSheetPalette, color);
}

void TApp::setColorNoUndo(int slot, const QColor &color) {
  m_colorHandle->setSwatchColor(ColorHandle::MainPalette, slot, color);
}

void TApp::setXSheetColorNoUndo(int slot, const QColor &color) {
  m_colorHandle->setSwatchColor(ColorHandle::XSheetPalette, slot, color);
}

// Reaches the current tool only; the empty name singles out no property.
void TApp::notifyColorChanged() {
  if (TTool *tool = m_toolHandle->getTool()) tool->onPropertyChanged(std::string());
}

// False also while another window of the application, such as a dialog, is the active one.
bool TApp::isMainWindowActive() const {
  return m_mainWindow && QApplication::activeWindow() == m_mainWindow->widget();
}

// A panel lasts at least one frame: 0 or -5 becomes 1, while 24 stays 24.
void TApp::setDefaultPanelDuration(int frames) { m_defaultPanelDuration = std::max(1, frames); }

QString TApp::getStuffLayoutsPath() const {
  return (TEnv::getStuffDir() + TFilePath("layouts")).getQString();
}

QString TApp::getStuffOutputsPath() const {
  return (TEnv::getStuffDir() + TFilePath("outputs")).getQString();
}

QString TApp::getStuffStoriesPath() const {
  return (TEnv::getStuffDir() + TFilePath("stories")).getQString();
}

// A remembered folder that has been deleted, or a path naming a file, falls through to the
// documents folder, then to the home folder.
QString TApp::startFolder(const QString &lastUsed) {
  if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir()) return lastUsed;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

TFilePath TApp::getLanguagePath() const { return TEnv::getStuffDir() + TFilePath("config/loc"); }

// The flags belong to the storyboard, so they change with it. Without one, reads give false or an
// empty list and writes are ignored.
bool TApp::isAnimationStripVisible(int i) const {
  const Larkmere::StoryBoard *sb = m_storyBoardHandle->getStoryBoard();
  return sb && sb->isAnimationStripVisible(i);
}

void TApp::insertAnimationStripVisible(int i, bool visible) {
  if (Larkmere::StoryBoard *sb = m_storyBoardHandle->getStoryBoard())
    sb->insertAnimationStripVisible(i, visible);
}

void TApp::setAnimationStripVisible(int i, bool visible) {
  if (Larkmere::StoryBoard *sb = m_storyBoardHandle->getStoryBoard())
    sb->setAnimationStripVisible(i, visible);
}

void TApp::clearAnimationStripVisible() {
  if (Larkmere::StoryBoard *sb = m_storyBoardHandle->getStoryBoard())
    sb->clearAnimationStripVisible();
}

QList<bool> TApp::getAnimationStripVisibility() const {
  const Larkmere::StoryBoard *sb = m_storyBoardHandle->getStoryBoard();
  return sb ? sb->getAnimationStripVisibility() : QList<bool>();
}

void TApp::updateToolsPropertiesTranslation() {
  const QMap<QString, TTool *> tools = m_toolHandle->getToolsTable();
  for (TTool *tool : tools)
    if (tool) tool->updateTranslation();
}

void TApp::setApplicationTitle(const QString &title) {
  m_applicationTitle = title;
  setMsgBoxCaption(title);
}
