#include "mainwindow/mainwindow.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "model/storyboard.h"
#include "tools/colorchooser.h"
#include "tools/presetchooser.h"
#include "tools/tool.h"
#include "tools/tooloptions.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPushButton>
#include <QToolBar>
#include <QUndoStack>

namespace {
int askWithMessageBox(QWidget *parent, const QString &title, const QString &text,
                      const QStringList &buttons) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
  QList<QAbstractButton *> added;
  for (const QString &b : buttons)
    added << box.addButton(b, QMessageBox::AcceptRole);
  if (!added.isEmpty()) {
    box.setDefaultButton(static_cast<QPushButton *>(added.first()));
    box.setEscapeButton(added.last());
  }
  box.exec();
  int index = int(added.indexOf(box.clickedButton()));
  return index < 0 ? int(buttons.size()) : index + 1;
}

MainWindow::Question &question() {
  static MainWindow::Question q;
  return q;
}
} // namespace

void MainWindow::setQuestion(Question q) { question() = std::move(q); }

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
  const QStringList buttons{tr("Yes"), QObject::tr("No"), tr("Cancel")};
  const QString text = tr("You modified the current storyboard.\nDo you want to save changes?");
  const Question &ask = question();
  const int answer = ask ? ask(this, m_app->getApplicationTitle(), text, buttons)
                         : askWithMessageBox(this, m_app->getApplicationTitle(), text, buttons);
  if (answer == 1) return doSave();
  if (answer == 3) return false;
  return true;
}

bool MainWindow::doSave() {
  // Documents are written by the document commands; until they are in place a request to save
  // keeps the window open, so that nothing is lost.
  return false;
}

void MainWindow::closeEvent(QCloseEvent *e) {
  if (!saveIfNeeded()) {
    e->ignore();
    return;
  }
  m_app->saveSettings();
  e->accept();
}
