#include "mainwindow/mainwindow.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "mainwindow/documentcontroller.h"
#include "model/modelservices.h"
#include "model/storyboard.h"
#include "tools/colorchooser.h"
#include "tools/presetchooser.h"
#include "tools/tool.h"
#include "tools/tooloptions.h"

#include "msgbox.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPixmapCache>
#include <QPushButton>
#include <QToolBar>
#include <QUndoStack>

MainWindow::MainWindow(QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {
  // Bounds what the toolkit keeps of icon and style pixmaps.
  QPixmapCache::setCacheLimit(61440);
  setContextMenuPolicy(Qt::NoContextMenu);

  m_app = TApp::instance();
  StoryBoardHandle *storyBoardHandle = m_app->getStoryBoardHandle();
  m_app->setApplicationTitle(QStringLiteral("Plotvane 3.4.2 PRO ML"));

  // Every push, undo and redo on the main stack marks the document modified.
  m_undoStack = new QUndoStack(this);
  connect(m_undoStack, &QUndoStack::indexChanged, storyBoardHandle,
          &StoryBoardHandle::notifyStoryBoardChanged);

  m_colorChooser = new ColorChooser(this);
  m_toolOptions = new ToolOptions(this);
  ToolHandle *toolHandle = m_app->getToolHandle();
  connect(toolHandle, &ToolHandle::toolSwitched, m_toolOptions,
          [this, toolHandle] { m_toolOptions->bindTool(toolHandle->getTool()); });

  m_app->setUndoStack(m_undoStack);
  m_app->setMainWindow(this);
  m_app->restoreSettings();
  m_app->setColor(m_colorChooser->getSelectedColor());

  setMinimumSize(1024, 560);

  storyBoardHandle->setStoryBoard(new Larkmere::StoryBoard());
  m_app->getPanelHandle()->setPanel(nullptr);

  auto *toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("mainToolBar"));
  toolBar->setMovable(false);
  toolBar->addWidget(m_colorChooser);
  toolBar->addWidget(m_toolOptions);
  addToolBar(toolBar);

  auto *central = new QWidget(this);
  central->setObjectName(QStringLiteral("mainFrame"));
  setCentralWidget(central);

  m_documents = new DocumentController(this);
  connect(m_documents, &DocumentController::currentFileChanged, this,
          &MainWindow::onCurrentFileChanged);
  setWindowTitle(m_app->getApplicationTitle());

  // The window starts without a document.
  storyBoardHandle->setStoryBoard(nullptr);
}

MainWindow::~MainWindow() {
  if (m_app->getMainWindow() == this) {
    m_app->setMainWindow(nullptr);
    if (m_app->undoStack() == m_undoStack) m_app->setUndoStack(nullptr);
  }
}

PresetChooser *MainWindow::getPresetChooser() const {
  return m_toolOptions ? m_toolOptions->getPresetChooser() : nullptr;
}

void MainWindow::setColor(const QColor &color) {
  if (!m_app->getStoryBoardHandle()->getStoryBoard()) return;
  TTool *tool = m_app->getToolHandle()->getTool();
  m_app->setColor(color);
  if (tool) tool->onPropertyChanged(std::string());
}

bool MainWindow::saveIfNeeded() {
  if (!m_app->getStoryBoardHandle()->isModified()) return true;
  const int answer =
      MsgBox(tr("You modified the current storyboard.\nDo you want to save changes?"), tr("Yes"),
             tr("No"), tr("Cancel"), 1);
  if (answer == 1) return doSave();
  // Closing the box without an answer is a cancel: nothing is given up unasked.
  return answer == 2;
}

bool MainWindow::doSave() {
  // Without a file there is no name to save under until the window can ask for one: the request
  // fails, so that the caller gives nothing up.
  const QString file = m_documents->currentFile();
  if (file.isEmpty()) return false;
  return m_documents->saveFile(file);
}

bool MainWindow::loadFile(const QString &fileName) { return m_documents->loadFile(fileName); }

QString MainWindow::getDockNoteText() const {
  const Larkmere::StoryBoard *sb = currentStoryBoard();
  return sb ? sb->getNotes() : QString();
}

void MainWindow::setDockNoteText(const QString &text) {
  if (Larkmere::StoryBoard *sb = currentStoryBoard()) sb->setNotes(text);
}

void MainWindow::onCurrentFileChanged(const QString &fileName) {
  if (fileName.isEmpty())
    setWindowTitle(m_app->getApplicationTitle());
  else
    setWindowTitle(tr("%1 - %2").arg(QFileInfo(fileName).fileName(), m_app->getApplicationTitle()));
}

void MainWindow::closeEvent(QCloseEvent *e) {
  if (!saveIfNeeded()) {
    e->ignore();
    return;
  }
  m_app->saveSettings();
  e->accept();
}
