#include "app/tapp.h"

#include "msgbox.h"

#include "app/appmodelservices.h"
#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/toolhandle.h"
#include "model/storyboard.h"
#include "commands/layerselection.h"
#include "commands/panelselection.h"
#include "mainwindow/mainwindow.h"
#include "tools/colorchooser.h"
#include "tools/arrowtool.h"
#include "tools/cameratool.h"
#include "tools/edittool.h"
#include "tools/paintbrushtool.h"
#include "tools/pickertool.h"
#include "tools/rastertools.h"
#include "tools/selectiontool.h"
#include "tools/texttool.h"
#include "tools/tool.h"
#include "tools/viewtools.h"
#include "xsheet/thumbnailtool.h"
#include "xsheet/xsheetpagehandle.h"

#include "tconvert.h"
#include "tsystem.h"

#include <QApplication>
#include <QUndoCommand>
#include <QUndoStack>

namespace {
// A new colour for one swatch of the main window's or the exposure-sheet window's chooser.
class UndoSetColor final : public QUndoCommand {
public:
  UndoSetColor(const QColor &oldColor, const QColor &newColor, int slot, bool xsheet)
      : QUndoCommand(QObject::tr("Set Color")), m_oldColor(oldColor), m_newColor(newColor),
        m_slot(slot), m_xsheet(xsheet) {}

  void undo() override { apply(m_oldColor); }
  void redo() override { apply(m_newColor); }

private:
  void apply(const QColor &color) const {
    if (m_xsheet)
      TApp::instance()->setXSheetColorNoUndo(m_slot, color);
    else
      TApp::instance()->setColorNoUndo(m_slot, color);
  }

  QColor m_oldColor, m_newColor;
  int m_slot;
  bool m_xsheet;
};
} // namespace

TApp *TApp::instance() {
  static TApp _instance;
  return &_instance;
}

TApp::TApp()
    : m_storyBoardPath(getStuffStoriesPath()), m_layoutPath(getStuffLayoutsPath()),
      m_lastCvoExportFolder(getStuffOutputsPath()), m_lastImageExportFolder(getStuffOutputsPath()),
      m_lastMovieExportFolder(getStuffOutputsPath()),
      m_lastFinalCutExportFolder(getStuffOutputsPath()),
      m_lastMagpieImportFolder(getStuffStoriesPath()) {
  // Never destroyed: model objects may still ask for it while the process ends.
  ModelServices::install(new AppModelServices());
  m_storyBoardHandle = new StoryBoardHandle();
  m_panelHandle = new PanelHandle();
  m_selectionHandle = new SelectionHandle();
  m_toolHandle = new ToolHandle();
  m_pageHandle = new XSheetPageHandle();

  m_panelSelection = new PanelSelection();
  m_layerSelection = new LayerSelection();

  m_toolHandle->bind(QStringLiteral("Pencil"), new PencilTool());
  m_toolHandle->bind(QStringLiteral("PaintBrush"), new PaintBrushTool());
  m_toolHandle->bind(QStringLiteral("AirBrush"), new AirBrushTool());
  m_toolHandle->bind(QStringLiteral("Arrow"), new ArrowTool());
  m_toolHandle->bind(QStringLiteral("Text"), new TextTool());
  m_toolHandle->bind(QStringLiteral("Eraser"), new EraserTool());
  m_toolHandle->bind(QStringLiteral("Camera"), new CameraTool());
  m_toolHandle->bind(QStringLiteral("Zoom"), new ZoomTool());
  m_toolHandle->bind(QStringLiteral("Pan"), new PanTool());
  m_toolHandle->bind(QStringLiteral("Rotate"), new RotateTool());
  m_toolHandle->bind(QStringLiteral("Pick"), new PickerTool());
  m_toolHandle->bind(QStringLiteral("Thumbnail"), new ThumbnailTool());
  auto *selectionTool = new SelectionTool();
  m_toolHandle->bind(QStringLiteral("Selection"), selectionTool);

  // A pending pixel selection is confirmed whenever what it belongs to changes.
  connect(m_panelHandle, &PanelHandle::panelSwitched, selectionTool,
          &SelectionTool::doConfirmSelection);
  connect(m_selectionHandle, &SelectionHandle::selectionSwitched, selectionTool,
          &SelectionTool::doConfirmSelection);
  connect(m_toolHandle, &ToolHandle::toolSwitched, selectionTool,
          &SelectionTool::doConfirmSelection);
  connect(m_pageHandle, &XSheetPageHandle::pageSwitched, selectionTool,
          &SelectionTool::doConfirmSelection);

  m_toolHandle->bind(QStringLiteral("Edit"), new EditTool());
}

TApp::~TApp() = default;

ThumbnailsScene *TApp::getThumbnailsScene() const {
  return m_mainWindow ? m_mainWindow->getThumbnailsScene() : nullptr;
}

void TApp::setAddTrackActionEnabled(bool enabled) {
  if (m_mainWindow) m_mainWindow->setAddTrackActionEnabled(enabled);
}

void TApp::setTransitionActionEnabled(bool enabled) {
  if (m_mainWindow) m_mainWindow->setTransitionActionEnabled(enabled);
}

void TApp::setSoundActionEnabled(bool enabled) {
  if (m_mainWindow) m_mainWindow->setSoundActionEnabled(enabled);
}

void TApp::setUndoLimit(int levels) {
  m_undoLevels = levels;
  if (m_undoStack) m_undoStack->setUndoLimit(levels);
}

void TApp::setTimeCode(TimeCode mode) {
  if (mode == m_timeCode) return;
  m_timeCode = mode;
  m_storyBoardHandle->notifyTimeCodeChanged();
}

void TApp::setSceneNumbering(SceneNumbering mode) {
  if (mode == m_sceneNumbering) return;
  m_sceneNumbering = mode;
  m_storyBoardHandle->notifySceneNumberingChanged();
}

void TApp::setColor(const QColor &color) {
  setChooserColor(m_mainWindow ? m_mainWindow->getColorChooser() : nullptr, color, false);
}

void TApp::setXSheetColor(const QColor &color) {
  setChooserColor(m_mainWindow ? m_mainWindow->getXSheetColorChooser() : nullptr, color, true);
}

void TApp::setChooserColor(ColorChooser *chooser, const QColor &color, bool xsheet) {
  if (!chooser) return;
  const QColor selected = chooser->getSelectedColor();
  // Selecting another swatch reports that swatch's own colour: nothing to record.
  if (color == selected) {
    m_currentColor = color;
    notifyColorChanged();
    return;
  }
  auto *command = new UndoSetColor(selected, color, chooser->getSelectedIndex(), xsheet);
  if (m_undoStack) {
    m_undoStack->push(command);
  } else {
    command->redo();
    delete command;
  }
}

void TApp::setColorNoUndo(int slot, const QColor &color) {
  storeChooserColor(m_mainWindow ? m_mainWindow->getColorChooser() : nullptr, slot, color);
}

void TApp::setXSheetColorNoUndo(int slot, const QColor &color) {
  ColorChooser *chooser = m_mainWindow ? m_mainWindow->getXSheetColorChooser() : nullptr;
  // The exposure-sheet window's stack is current only while it is shown, and then its chooser
  // gives the drawing colour: the tools paint with the colour just set, as on the main window.
  if (chooser) storeChooserColor(chooser, slot, color);
}

// Undoing a colour step for a swatch that is no longer selected changes that swatch only: the
// drawing colour stays the selected swatch's.
void TApp::storeChooserColor(ColorChooser *chooser, int slot, const QColor &color) {
  if (chooser) {
    chooser->setColor(slot, color);
    m_currentColor = chooser->getSelectedColor();
  } else {
    m_currentColor = color;
  }
  notifyColorChanged();
}

// The brushes keep the colour in their pixmaps.
void TApp::notifyColorChanged() {
  if (TTool *tool = m_toolHandle->getTool()) tool->onPropertyChanged(std::string());
}

bool TApp::isMainWindowActive() const {
  return m_mainWindow && QApplication::activeWindow() == m_mainWindow;
}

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

TFilePath TApp::getLanguagePath() const { return TEnv::getStuffDir() + TFilePath("config/loc"); }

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
