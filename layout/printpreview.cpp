/*
 * Builds the window around the page canvas and turns its menu, key and tool strip commands into
 * calls on the canvas, the frame selection, the printer and the layout files. The canvas holds the
 * layout, printer and view; the window adds the current file name, the recent list and an undo
 * stack of its own. New, Load and Open Recent first go through the save question, then replace the
 * layout's content and clear selection, modified flag and history together. Commands that read or
 * replace the layout first end a drag under way, so that its step is already counted.
 */
#include "layout/printpreview.h"

#include "layout/itemview.h"
#include "layout/layoutitemselection.h"
#include "layout/pagesetuppopup.h"
#include "layout/pageviewer.h"

#include "app/editingwindowhandle.h"
#include "app/history.h"
#include "app/recentfiles.h"
#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/undo.h"
#include "fieldkeys.h"
#include "filedialogs.h"
#include "lkicons.h"
#include "lksliderlineedit.h"
#include "msgbox.h"
#include "progressbox.h"
#include "texception.h"
#include "pagelayout/layoutfile.h"
#include "pagelayout/pageprinter.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

const char *const kTitle = "Plotvane - Page Layout";

QString recentKey() { return QStringLiteral("recentLayoutList"); }

// Keeps the extension: "/work/plan.pgl" gives "plan.pgl".
QString strippedName(const QString &fullFileName) { return QFileInfo(fullFileName).fileName(); }

} // namespace

// The order matters: the menus and the tool strip are filled with actions that createActions
// makes, and the tool handlers call the canvas, so the canvas comes first and the actions second.
PrintPreview::PrintPreview(QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_viewer(nullptr), m_itemView(nullptr),
      m_undoStack(new QUndoStack(this)), m_clock(ToolHandle::monotonicMs) {
  setWindowTitle(tr(kTitle));
  m_viewer = new PageViewer(this);
  m_viewer->setObjectName(QStringLiteral("viewFrame"));
  createActions();
  createMenus();
  createToolBar();
  m_itemView = new ItemView(this);

  auto *central = new QWidget(this);
  auto *row = new QHBoxLayout(central);
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);
  auto *column = new QVBoxLayout();
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(m_toolBar);
  column->addWidget(m_itemView);
  row->addLayout(column);
  // Only the canvas has a stretch factor, so it takes the width gained when the window grows while
  // the tool and palette column keeps its own.
  row->addWidget(m_viewer, 1);
  setCentralWidget(central);

  // Checking an action in code does not emit triggered, so the canvas is told its first tool by a
  // direct call.
  onToolGroupTriggered(m_editToolAct);
  TApp::instance()->setPrintPreview(this, this);
  resize(800, 600);
}

PrintPreview::~PrintPreview() {
  // The stack, a child, is cleared as it goes: nothing may follow it among what is torn down.
  History::release(m_undoStack);
  // Child objects are deleted by the base class destructors, after this body and after the
  // window's members are gone. A signal from the stack at that point would reach a half-destroyed
  // window.
  m_undoStack->disconnect();
  TApp::instance()->getEditingWindowHandle()->closeWindow(this);
  // Withdraws only its own registration: if the application already points at another window, that
  // one stays.
  if (TApp::instance()->getPrintPreview() == this) TApp::instance()->setPrintPreview(nullptr);
}

PrintLayout *PrintPreview::getPrintLayout() const { return m_viewer->getPrintLayout(); }

PageSetup &PrintPreview::getPageSetup() const { return m_viewer->getPageSetup(); }

// ---------------------------------------------------------------------------------------------
// Actions, menus, tool bar

QAction *PrintPreview::addAction(const QString &text, const QString &shortcut,
                                 void (PrintPreview::*slot)()) {
  auto *action = new QAction(text, this);
  if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
  if (slot) connect(action, &QAction::triggered, this, slot);
  // The window gets the action too, so its shortcut does not depend on a menu or bar holding it.
  // The call is qualified because this class's addAction hides the base one.
  QWidget::addAction(action);
  return action;
}

void PrintPreview::createActions() {
  m_newAct = addAction(tr("&New"), tr("CTRL+N"), &PrintPreview::doNewLayout);
  m_loadAct = addAction(tr("&Load..."), tr("CTRL+L"), &PrintPreview::doLoad);
  // No slot is passed because doSave and doSaveAs return bool and do not fit the void member
  // pointer that addAction takes; a lambda drops the result.
  m_saveAct = addAction(tr("&Save"), tr("CTRL+S"), nullptr);
  connect(m_saveAct, &QAction::triggered, this, [this] { doSave(); });
  m_saveAsAct = addAction(tr("Save &As..."), tr("CTRL+SHIFT+S"), nullptr);
  connect(m_saveAsAct, &QAction::triggered, this, [this] { doSaveAs(); });
  m_printAct = addAction(tr("&Print..."), tr("CTRL+P"), &PrintPreview::print);
  m_printToPdfAct = addAction(tr("&Print to PDF..."), tr("CTRL+ALT+P"), &PrintPreview::printToPDF);
  m_pageSetupAct = addAction(tr("Page Setup..."), tr("CTRL+SHIFT+P"), &PrintPreview::pageSetup);
  m_cutAct = addAction(tr("&Cut"), {}, &PrintPreview::doCut);
  // The standard key is set afterwards because addAction takes shortcut text, while this form
  // follows the platform's own bindings.
  m_cutAct->setShortcut(QKeySequence::Cut);
  m_copyAct = addAction(tr("&Copy"), {}, &PrintPreview::doCopy);
  m_copyAct->setShortcut(QKeySequence::Copy);
  m_pasteAct = addAction(tr("&Paste"), {}, &PrintPreview::doPaste);
  m_pasteAct->setShortcut(QKeySequence::Paste);
  m_deleteAct = addAction(tr("&Delete"), {}, &PrintPreview::doDelete);
  m_deleteAct->setShortcut(QKeySequence::Delete);
  m_closeAct = addAction(tr("&Close"), tr("CTRL+Q"), nullptr);
  connect(m_closeAct, &QAction::triggered, this, &QWidget::close);
  for (QAction *a :
       {m_newAct, m_loadAct, m_saveAct, m_saveAsAct, m_cutAct, m_copyAct, m_pasteAct, m_deleteAct})
    a->setIcon(QIcon());

  m_snapToGridAct = addAction(tr("Snap to Grid"), {}, nullptr);
  m_snapToGridAct->setIcon(createQIcon("grid"));
  m_snapToGridAct->setCheckable(true);
  connect(m_snapToGridAct, &QAction::toggled, this, &PrintPreview::onSnapToGridToggled);
  createToolActions();

  // The stack links its own text updates to the action here, ahead of the handler connected below.
  // Qt runs slots in the order of connection, so the plain name is written last and wins.
  m_undoAct = m_undoStack->createUndoAction(this);
  m_undoAct->setText(tr("&Undo"));
  m_undoAct->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
  m_redoAct = m_undoStack->createRedoAction(this);
  m_redoAct->setText(tr("&Redo"));
  m_redoAct->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
  // The stack renames its actions after every step; the window's names stay.
  // The stack outlives the window's own part when the window goes: the handlers hold only the
  // actions.
  connect(m_undoStack, &QUndoStack::undoTextChanged, m_undoAct,
          [undo = m_undoAct] { undo->setText(PrintPreview::tr("&Undo")); });
  connect(m_undoStack, &QUndoStack::redoTextChanged, m_redoAct,
          [redo = m_redoAct] { redo->setText(PrintPreview::tr("&Redo")); });
  // Enabled while the stack has a step for them or a drag is under way on the page, which ends
  // before they act.
  Undo::connectActions(this, m_undoStack, m_undoAct, m_redoAct);
  for (QAction *a : {m_undoAct, m_redoAct}) {
    a->setIcon(QIcon());
    QWidget::addAction(a);
  }
  // While a field of the window types (the grid size), Undo's and Redo's keys are its own.
  new FieldKeys(this, m_undoAct, m_redoAct);
  // These start hidden and without a file; updateRecentFileActions fills in name and path. All
  // share one slot, which finds the file through the action that sent the signal.
  for (QAction *&recent : m_recentActs) {
    recent = new QAction(this);
    recent->setVisible(false);
    connect(recent, &QAction::triggered, this, &PrintPreview::openRecentLayout);
  }
}

void PrintPreview::createToolActions() {
  m_toolGroup = new QActionGroup(this);
  // One tool is checked at a time, which storeTool and restoreTool rely on when they ask the group
  // for its checked action.
  m_toolGroup->setExclusive(true);
  auto tool = [this](const QString &text, const char *key, const char *icon) {
    // An action created with a group as its parent joins that group by itself, so no separate call
    // adds it.
    auto *action = new QAction(createQIcon(icon), text, m_toolGroup);
    action->setShortcut(QKeySequence(QString::fromLatin1(key)));
    action->setCheckable(true);
    QWidget::addAction(action);
    return action;
  };
  m_editToolAct = tool(tr("Edit (E)"), "E", "select");
  m_handToolAct = tool(tr("Hand (H)"), "H", "hand");
  m_zoomToolAct = tool(tr("Zoom (Z)"), "Z", "zoom");
  m_editToolAct->setChecked(true);
  connect(m_toolGroup, &QActionGroup::triggered, this, &PrintPreview::onToolGroupTriggered);
}

void PrintPreview::createMenus() {
  QMenu *file = menuBar()->addMenu(tr("&File"));
  file->addActions({m_newAct, m_loadAct, m_saveAct, m_saveAsAct});
  QMenu *recent = file->addMenu(tr("&Open Recent"));
  for (QAction *a : m_recentActs)
    recent->addAction(a);
  file->addSeparator();
  file->addActions({m_pageSetupAct, m_printAct, m_printToPdfAct});
  file->addSeparator();
  file->addAction(m_closeAct);
  QMenu *edit = menuBar()->addMenu(tr("&Edit"));
  edit->addActions({m_undoAct, m_redoAct});
  edit->addSeparator();
  edit->addActions({m_cutAct, m_copyAct, m_pasteAct, m_deleteAct});
  // The recent entries have no text until this call, so it must follow createActions, which
  // creates them.
  updateRecentFileActions();
}

void PrintPreview::createToolBar() {
  m_toolBar = new QToolBar(tr("Print"), this);
  m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
  m_toolBar->setMovable(false);
  m_toolBar->setFixedHeight(31);
  m_toolBar->setMaximumWidth(205);
  // In a strip 205 pixels wide and 31 high the tools' 30-pixel pictures, Snap to Grid and the
  // grid size fit only without the bars' padding and grips and the buttons' frames (their
  // pictures show the state); the grid size's slider takes what is left.
  m_toolBar->setStyleSheet(QStringLiteral(
      "QToolBar#mainToolBar { border: 0px; padding: 0px; spacing: 2px; }"
      "QToolBar#toolToolBar, QToolBar#panelToolBar { border: 0px; padding: 0px; spacing: 0px; }"
      "QToolBar#toolToolBar QToolButton, QToolBar#panelToolBar QToolButton {"
      " border: 0px; padding: 0px; margin: 0px; }"
      "QToolBar#toolToolBar QToolButton { max-width: 30px; }"
      "QToolBar#panelToolBar QToolButton { max-width: 40px; }"));
  auto *tools = new QToolBar(m_toolBar);
  tools->setObjectName(QStringLiteral("toolToolBar"));
  tools->setMovable(false);
  tools->setIconSize(QSize(30, 30));
  tools->setFixedHeight(30);
  tools->addActions({m_editToolAct, m_handToolAct, m_zoomToolAct});
  tools->addSeparator();
  auto *panel = new QToolBar(m_toolBar);
  panel->setObjectName(QStringLiteral("panelToolBar"));
  panel->setMovable(false);
  panel->setIconSize(QSize(40, 30));
  // Three tools at 30 pixels take 90 and Snap to Grid takes 40, which leaves at most 75 of the 205
  // for the slider, less the separator and spacing. Fixed policies keep the two inner bars from
  // claiming more.
  for (QToolBar *bar : {tools, panel})
    bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  panel->addAction(m_snapToGridAct);
  m_gridSizeField = new LkSliderLineEdit(m_toolBar);
  m_gridSizeField->setRange(2, 100);
  // Equals the canvas's own initial grid size, so it is set before the signal is connected and the
  // canvas needs no call. A change to one default needs the same change to the other.
  m_gridSizeField->setValue(50);
  connect(m_gridSizeField, &LkSliderLineEdit::valueChanged, this,
          &PrintPreview::onSnapToGridChanged);
  m_toolBar->addWidget(tools);
  m_toolBar->addWidget(panel);
  m_toolBar->addWidget(m_gridSizeField);
}

// ---------------------------------------------------------------------------------------------
// Tools and grid

void PrintPreview::onToolGroupTriggered(QAction *action) {
  // An action that is none of the three leaves the mode as it is.
  if (action == m_editToolAct)
    m_viewer->setToolMode(PageViewer::EditMode);
  else if (action == m_zoomToolAct)
    m_viewer->setToolMode(PageViewer::ZoomMode);
  else if (action == m_handToolAct)
    m_viewer->setToolMode(PageViewer::HandMode);
}

void PrintPreview::setClock(Clock clock) {
  // An empty function is replaced by the default clock, because calling an empty std::function
  // throws and storeTool and restoreTool call it unchecked.
  m_clock = clock ? std::move(clock) : Clock(ToolHandle::monotonicMs);
}

// Must run before the tool key switches the tool. Called afterwards it would store the new tool,
// and restoreTool would find nothing to give back.
void PrintPreview::storeTool() {
  m_storedToolAct = m_toolGroup->checkedAction();
  m_storeTime = m_clock();
}

void PrintPreview::restoreTool() {
  // Nothing to do when no tool was ever stored or when the stored one is still checked.
  if (!m_storedToolAct || m_storedToolAct == m_toolGroup->checkedAction()) return;
  // Stored at 1000 ms and released at 1300, the difference is 300 and the new tool stays; released
  // at 1600 it is 600 and the old one returns. Exactly 500 still keeps the new tool. The action is
  // triggered rather than checked because only the triggered signal sets the canvas's mode.
  if (m_clock() - m_storeTime > 500) m_storedToolAct->trigger();
}

void PrintPreview::clearSelectionInItemView() { m_itemView->clearSelection(); }

bool PrintPreview::isSnapToGridOn() const { return m_viewer->isSnapToGrid(); }

int PrintPreview::snapToGridSize() const { return m_viewer->getGridSize(); }

void PrintPreview::onSnapToGridToggled(bool on) { m_viewer->setSnapToGrid(on); }

void PrintPreview::onSnapToGridChanged(int size) { m_viewer->setGridSize(size); }

// ---------------------------------------------------------------------------------------------
// Clipboard

bool PrintPreview::ownsClipboardCommands() const {
  return TApp::instance()->undoStack() == m_undoStack;
}

namespace {
LayoutItemSelection *currentLayoutSelection() {
  // Null both when there is no current selection and when it is of another kind.
  return dynamic_cast<LayoutItemSelection *>(
      TApp::instance()->getSelectionHandle()->getSelection());
}
} // namespace

// Null while another window's stack is the current one, so the four commands below then do
// nothing. They also check for null when no layout selection is current.
Selection *PrintPreview::clipboardSelection() const {
  if (!ownsClipboardCommands()) return nullptr;
  return Selection::getCurrentOf(EditingWindowHandle::LayoutEditingWindow);
}

void PrintPreview::doCut() {
  if (Selection *s = clipboardSelection()) s->doCut();
}

void PrintPreview::doCopy() {
  if (Selection *s = clipboardSelection()) s->doCopy();
}

void PrintPreview::doPaste() {
  if (Selection *s = clipboardSelection()) s->doPaste();
}

void PrintPreview::doDelete() {
  if (Selection *s = clipboardSelection()) s->doDelete();
}

// ---------------------------------------------------------------------------------------------
// Printing

void PrintPreview::endDrag() { TApp::instance()->getToolHandle()->requestGestureEnd(); }

void PrintPreview::print() {
  // Ends the drag before the layout is handed over, so the print shows the frame where the drag
  // leaves it.
  endDrag();
  PagePrinter::print(this, getPrintLayout(), m_viewer->printer());
}

void PrintPreview::printToPDF() {
  endDrag();
  PagePrinter::printToPdf(this, getPrintLayout(), m_viewer->printer());
}

void PrintPreview::pageSetup() {
  QPrinter &printer = m_viewer->printer();
  // Qt's page-setup dialog refuses its PDF printer, the one there is without a system printer.
  const int result = printer.outputFormat() == QPrinter::NativeFormat
                         ? QPageSetupDialog(&printer, this).exec()
                         : PageSetupPopup(printer, this).exec();
  // The dialogs change only the printer; the layout's page geometry follows when viewportSetup
  // reads it again. After a cancel there is nothing to take over.
  if (result == QDialog::Accepted) m_viewer->viewportSetup();
}

// ---------------------------------------------------------------------------------------------
// Files

void PrintPreview::warn(const QString &text) { MsgBox(this, LkWarning, text, {tr("OK")}, 1); }

bool PrintPreview::saveIfNeeded() {
  // The step of a drag ended here counts as a change.
  endDrag();
  if (!getPrintLayout()->m_modified) return true;
  // The answer is the button's position counted from 1: Yes is 1, No is 2, Cancel is 3. Yes
  // returns what doSave returns, so cancelling its file dialog also stops the caller; No lets the
  // caller go on and lose the changes.
  const int answer =
      MsgBox(LkWarning, tr("You modified the current layout.\nDo you want to save changes?"),
             {tr("Yes"), tr("No"), tr("Cancel")}, 1);
  if (answer == 1) return doSave();
  // Escape and closing the box cancel like "Cancel".
  return answer == 2;
}

void PrintPreview::layoutReplaced() {
  // Empties the application's current selection if it holds frames, then the canvas's own, which
  // need not be the current one. Both could otherwise still refer to frames of the old layout.
  if (LayoutItemSelection *s = currentLayoutSelection()) s->selectNone(true);
  m_viewer->getSelection()->selectNone(false);
  getPrintLayout()->notifyLayoutModified();
  // Cleared after the notification, so that nothing the notification sets off leaves a new or
  // freshly loaded layout marked as changed.
  getPrintLayout()->m_modified = false;
  // This window's history only: the records name frames that are gone, and another window's
  // stack may be the current one.
  m_undoStack->clear();
}

void PrintPreview::doNewLayout() {
  if (!saveIfNeeded()) return;
  getPrintLayout()->reset();
  layoutReplaced();
  // With no current file the next Save asks for a name instead of writing over the previous
  // layout's file.
  clearCurrentFile();
}

void PrintPreview::doLoad() {
  if (!saveIfNeeded()) return;
  const QString name = FileDialogs::getOpenFileName(
      this, tr("Load Layout"), TApp::startFolder(TApp::instance()->getLayoutPath()),
      tr("Layout Files (*.pgl)"));
  if (!name.isEmpty()) loadFile(name);
}

void PrintPreview::openRecentLayout() {
  // Works only when called through a recent action's signal; a direct call has no sender and does
  // nothing. The full path is in the action's data, as its text shows just the file name.
  auto *action = qobject_cast<QAction *>(sender());
  if (!action || !saveIfNeeded()) return;
  loadFile(action->data().toString());
}

void PrintPreview::loadFile(const QString &name) {
  const QFileInfo info(name);
  if (!info.isFile()) {
    // Never opened: a folder or a pipe would not read as a layout, and a pipe would block.
    QString why = tr("Not a file");
    if (!info.exists()) {
      // The path does not exist, so this open is expected to fail and serves only to fetch the
      // system's error text.
      QFile file(name);
      file.open(QIODevice::ReadOnly);
      why = file.errorString();
    }
    warn(cannotReadFileMessage(name, why));
    return;
  }
  // Remembered before the load is tried, so the next file dialog starts in this folder even if the
  // file turns out unreadable.
  TApp::instance()->setLayoutPath(info.absolutePath());
  // The loader gets a copy of the current view, and the canvas takes it over only after success,
  // so a failed load leaves the view alone.
  QTransform matrix = m_viewer->getViewMatrix();
  const DocumentStatus status =
      LayoutFile::load(name, getPrintLayout(), m_viewer->getPageSetup(), &matrix);
  if (!status.ok()) {
    // Nothing was applied: the layout, its file and its history stay.
    warn(status.message());
    return;
  }
  m_viewer->setViewMatrix(matrix);
  // Runs after the load, because the load itself may have marked the layout modified and the old
  // undo steps no longer fit it.
  layoutReplaced();
  setCurrentFile(name);
  // Notices come with a successful load and do not undo it, so they are shown last, when the
  // window already has the new layout and title.
  if (!status.notices.isEmpty()) warn(status.notices.join(QStringLiteral("\n")));
}

bool PrintPreview::doSave() {
  endDrag();
  // True comes back only when a file was written, on either path; saveIfNeeded relies on this
  // before the layout is discarded.
  if (m_currentFile.isEmpty()) return doSaveAs();
  return saveFile(m_currentFile);
}

bool PrintPreview::doSaveAs() {
  endDrag();
  QString name = FileDialogs::getSaveFileName(this, tr("Save Layout"),
                                              TApp::startFolder(TApp::instance()->getLayoutPath()),
                                              tr("Layout Files (*.pgl)"));
  if (name.isEmpty()) return false;
  QFileInfo info(name);
  TApp::instance()->setLayoutPath(info.absolutePath());
  // "plan" becomes "plan.pgl", while "plan.txt" keeps the suffix the user typed.
  if (info.suffix().isEmpty()) name += QStringLiteral(".pgl");
  return saveFile(name);
}

bool PrintPreview::saveFile(const QString &name) {
  // Declared outside the block so that the progress box is destroyed at the block's end, before a
  // warning can appear, while the result lives on.
  DocumentStatus status;
  {
    ProgressBox progress(m_viewer, TApp::instance()->getApplicationTitle(), tr("Saving Layout..."),
                         0, getPrintLayout()->getItemCount());
    status =
        LayoutFile::save(name, getPrintLayout(), m_viewer->getViewMatrix(), m_viewer->printer(),
                         [&progress](int done, int) { progress.setValue(done); });
  }
  if (!status.ok()) {
    // The old file stays as it was and the layout stays modified.
    warn(status.message());
    return false;
  }
  setCurrentFile(name);
  // The undo stack is not cleared here, unlike after a load: the frames its steps name are still
  // there.
  getPrintLayout()->m_modified = false;
  return true;
}

void PrintPreview::setCurrentFile(const QString &name) {
  m_currentFile = name;
  // Both strings go into one arg call, which fills the places in a single pass. With chained calls
  // a file name containing "%2" would have its own text replaced.
  setWindowTitle(tr("%1 - %2").arg(strippedName(name), QString::fromLatin1(kTitle)));
  RecentFiles::add(recentKey(), name);
  updateRecentFileActions();
}

void PrintPreview::clearCurrentFile() {
  m_currentFile.clear();
  setWindowTitle(tr(kTitle));
}

// Must follow each change to the stored list. With two files the first two actions are shown and
// the other three hidden; files beyond the fifth are ignored.
void PrintPreview::updateRecentFileActions() {
  const QStringList files = RecentFiles::read(recentKey());
  for (int i = 0; i < RecentCount; ++i) {
    QAction *action = m_recentActs[i];
    action->setVisible(i < files.size());
    if (i >= files.size()) continue;
    // The digit after the ampersand is the entry's menu key, so the first file reads "&1
    // plan.pgl". The name is filled in last, so a percent sign in it is not taken for a place to
    // fill.
    action->setText(tr("&%1 %2").arg(i + 1).arg(strippedName(files[i])));
    action->setData(files[i]);
  }
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void PrintPreview::showEvent(QShowEvent *e) {
  // Only a window opened anew takes over: one the desktop gives back after minimising it takes
  // over when the desktop activates it.
  if (!isOpen()) {
    TApp::instance()->restorePrintPreviewGeometry();
    // From here on isOpen is true, so later show events skip this block until closed has run.
    TApp::instance()->getEditingWindowHandle()->openWindow(EditingWindowHandle::LayoutEditingWindow,
                                                           this, m_undoStack);
    m_itemView->init();
  }
  QMainWindow::showEvent(e);
}

// An ordinary close passes through closeEvent first, which already ends the open state, so the
// hide that follows does not close a second time.
void PrintPreview::hideEvent(QHideEvent *e) {
  QMainWindow::hideEvent(e);
  // Hidden without a close (and not only minimised): the window is closed as well.
  if (isOpen() && !e->spontaneous() && !isMinimized()) closed();
}

void PrintPreview::closeEvent(QCloseEvent *e) {
  // No save question is asked here, since closing only hides the window and its layout stays in
  // memory.
  if (isOpen()) closed();
  e->accept();
}

bool PrintPreview::isOpen() const {
  // Asks the handle rather than the widget's visibility, because a minimised window is still open.
  return TApp::instance()->getEditingWindowHandle()->isOpen(this);
}

// Both closeEvent and hideEvent end here, each only while the window is open, so it runs once for
// each opening.
void PrintPreview::closed() {
  // On this window's stack, before the stack worked on goes back to another window.
  endDrag();
  TApp::instance()->savePrintPreviewGeometry();
  TApp::instance()->getEditingWindowHandle()->closeWindow(this);
}
