#include "mainwindow/documentcontroller.h"

#include "app/clipboard.h"
#include "app/panelhandle.h"
#include "app/popuputils.h"
#include "app/recentfiles.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "document/companionfolder.h"
#include "document/plvdocument.h"
#include "document/plvreader.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/unfinishedwork.h"
#include "model/storyboard.h"
#include "app/tool.h"
#include "app/xsheetpagehandle.h"

#include "timagecache.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QUndoStack>

#include <algorithm>
#include <memory>

namespace {
void warn(const QString &text) { PopupUtils::warning(MainWindow::current(), text); }

// The storyboard just read becomes the one everything shows.
void announceLoaded(Larkmere::StoryBoard *sb) {
  TApp *app = TApp::instance();
  StoryBoardHandle *handle = app->getStoryBoardHandle();
  app->setShrink(sb->getShrink());
  handle->setModified(true);
  emit handle->cameraSizeChanged();
  handle->notifyStoryBoardChanged();
  emit handle->FPSChanged();
}

// The notepad shows the note of the document read; it is made when the document has one.
void showNotes(const QString &notes) {
  MainWindow *window = MainWindow::current();
  if (window && (!notes.isEmpty() || window->getDockNote())) window->setDockNoteText(notes);
}

// Reads the open file into a storyboard of its own under a wait cursor, with the undo stack quiet:
// nothing read is an edit of the user's.
DocumentStatus readDocument(QFile &file, Larkmere::StoryBoard *storyBoard) {
  TApp *app = TApp::instance();
  QUndoStack *stack = app->undoStack();
  const bool wasBlocked = stack && stack->blockSignals(true);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  DocumentProgressDialog progress;
  PlvReader reader(storyBoard, QFileInfo(file));
  reader.setProgress(&progress);
  const DocumentStatus status = reader.read(&file);
  QGuiApplication::restoreOverrideCursor();
  if (stack) stack->blockSignals(wasBlocked);
  return status;
}
} // namespace

void DocumentProgressDialog::start(const QString &label, int maximum) {
  QWidget *parent = MainWindow::current();
  if (!parent) return;
  m_dialog = std::make_unique<ProgressBox>(parent, TApp::instance()->getApplicationTitle(), label,
                                           0, maximum);
}

void DocumentProgressDialog::setValue(int value) {
  if (m_dialog) m_dialog->setValue(value);
}

DocumentProgressDialog::~DocumentProgressDialog() = default;

DocumentController::DocumentController(QObject *parent) : QObject(parent) {}

bool DocumentController::loadFile(const QString &fileName) {
  TApp *app = TApp::instance();
  // A save of the document cut short is finished or taken back first; what cannot be is said,
  // and the document is read as it stands.
  if (const DocumentStatus recovered = PlvDocument::recover(fileName); !recovered.ok())
    warn(recovered.message());
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    warn(DocumentStatus::cannotRead(fileName, file.errorString()).message());
    return false;
  }
  // A file that is no storyboard document is refused while the current storyboard is still
  // there to keep.
  if (const DocumentStatus checked = PlvReader::check(&file); !checked.ok()) {
    warn(checked.message());
    return false;
  }
  file.seek(0);
  // The whole document is read before anything of the open one is given up: a document that
  // breaks half-way leaves the open storyboard, its file and its history as they were.
  auto read = std::make_unique<Larkmere::StoryBoard>();
  const DocumentStatus status = readDocument(file, read.get());
  file.close();
  if (!status.ok()) {
    warn(status.message());
    return false;
  }

  if (!fileName.isEmpty()) app->setStoryBoardPath(QFileInfo(fileName).absolutePath());
  Larkmere::StoryBoard *sb = read.release();
  installStoryBoard(sb, fileName);
  if (!status.notices.isEmpty()) warn(status.notices.join(QStringLiteral("\n\n")));
  app->getPanelHandle()->setPanel(sb->getPanel(0));
  return true;
}

void DocumentController::installStoryBoard(Larkmere::StoryBoard *storyBoard,
                                           const QString &fileName) {
  TApp *app = TApp::instance();
  // Clearing the windows of the previous storyboard empties the notepad, which writes back into
  // the storyboard now current: the note read is kept aside and put back.
  const QString notes = storyBoard->getNotes();
  resetStoryBoard(storyBoard);
  storyBoard->setNotes(notes);
  announceLoaded(storyBoard);
  setCurrentFile(fileName);
  showNotes(notes);
  // Clearing a stack that holds commands marks the document modified: the flag comes after.
  clearHistory();
  app->getStoryBoardHandle()->setModified(false);
}

void DocumentController::clearHistory() {
  TApp *app = TApp::instance();
  // The main window's history goes too while another window's stack is current.
  MainWindow *window = MainWindow::current();
  for (QUndoStack *stack : {app->undoStack(), window ? window->getUndoStack() : nullptr}) {
    if (!stack) continue;
    stack->clear();
    app->applyUndoLimit(stack);
  }
}

bool DocumentController::saveFile(const QString &fileName) {
  TApp *app = TApp::instance();
  StoryBoardHandle *handle = app->getStoryBoardHandle();
  Larkmere::StoryBoard *storyBoard = handle->getStoryBoard();
  if (!storyBoard || fileName.isEmpty()) return false;
  // The file holds what the screen shows, pixels left floating included; they stay floating.
  const UnfinishedWork::AsShown shown;
  // The first save of a storyboard is one under its own name: nothing to rename, and only the
  // pictures not yet in the folder are written.
  const bool inPlace = m_currentFile.isEmpty() || m_currentFile == fileName;
  const QFileInfo info(fileName);
  const auto ask = [&](const QStringList &users) { return confirmSharedFolder(info, users); };
  DocumentProgressDialog progress;
  const DocumentStatus status = PlvDocument::save(storyBoard, fileName, inPlace, ask, &progress);
  if (!status.ok()) {
    if (status.code() != DocumentStatus::Declined) warn(status.message());
    return false;
  }
  setCurrentFile(fileName);
  // Written, but without pictures or sounds whose files are gone: said as a failure to write
  // the document whole, and the storyboard stays modified.
  if (!status.notices.isEmpty()) {
    warn(DocumentStatus::cannotWrite(fileName, status.notices.join(QStringLiteral("\n\n")))
             .message());
    return false;
  }
  handle->setModified(false);
  return true;
}

bool DocumentController::confirmSharedFolder(const QFileInfo &document, const QStringList &users) {
  const QString text =
      tr("The folder %1 also holds the pictures of %2.\nSaving %3 replaces or removes pictures "
         "that %2 shows: if you answer Yes, %2 will lose those pictures or show other pictures "
         "in their place.\n\nSave anyway?")
          .arg(QDir::toNativeSeparators(CompanionFolder::folderPath(document)),
               users.join(QStringLiteral(", ")), document.fileName());
  return PopupUtils::warning(MainWindow::current(), text, QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) == QMessageBox::Yes;
}

void DocumentController::setCurrentFile(const QString &fileName) {
  m_currentFile = fileName;
  // The name without its last four characters, whatever they are; a document never saved has
  // none, so that nothing is offered or written under the previous document's name.
  const QString name = QFileInfo(fileName).fileName();
  TApp::instance()->setCurrentDocumentBaseName(name.left(std::max<qsizetype>(0, name.size() - 4)));
  if (!fileName.isEmpty()) RecentFiles::add(QStringLiteral("recentFileList"), fileName);
  emit currentFileChanged(fileName);
}

void DocumentController::resetStoryBoard(Larkmere::StoryBoard *next) {
  TApp *app = TApp::instance();
  MainWindow *window = MainWindow::current();
  // No picture of the previous storyboard may be served to the next. A storyboard just read has
  // pictures of its own in the cache already; the previous one's leave with their layers.
  if (!next) TImageCache::instance()->clear(false);
  app->getXSheetPageHandle()->setPage(nullptr);
  app->getStoryBoardHandle()->setStoryBoard(next ? next : new Larkmere::StoryBoard());
  app->getSelectionHandle()->selectNone(true);
  app->getPanelHandle()->setPanel(nullptr);
  // The animation strips' visibility is the storyboard's own: a storyboard just read keeps the
  // strips its document shows, a new one starts with none.
  Clipboard::instance()->setData(nullptr, std::string(), false);
  if (TTool *arrow = app->getToolHandle()->getTool(QStringLiteral("Arrow"))) arrow->onLeave();
  if (window) window->resetDocumentWindows();
}
