/*
 * Loads and saves the current storyboard document and keeps the application's handles in step with
 * it. Loading empties the application state, lets a PlvReader fill the new storyboard, and falls
 * back to an empty one if reading fails. Saving creates a PlvWriter, asks the user when other
 * documents show pictures about to be replaced, makes a backup if there is none, and then writes
 * through a QSaveFile. The current file name decides whether a save counts as in place, and it
 * changes only after a save has succeeded.
 */
#include "document/documentcontroller.h"

#include "app/clipboard.h"
#include "app/panelhandle.h"
#include "app/popuputils.h"
#include "app/recentfiles.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "document/companionfolder.h"
#include "document/plvreader.h"
#include "document/plvwriter.h"
#include "mainwindow/mainwindow.h"
#include "model/storyboard.h"
#include "tools/tool.h"
#include "xsheet/xsheetpagehandle.h"

#include "timagecache.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QUndoStack>
#include <QXmlStreamReader>

#include <algorithm>

DocumentController::DocumentController(QObject *parent) : QObject(parent) {}

bool DocumentController::loadFile(const QString &fileName) {
  TApp *app = TApp::instance();
  QFile file(fileName);
  // The file is opened before anything is reset, so one that cannot be opened leaves the present
  // storyboard as it is.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    PopupUtils::warning(app->getMainWindow(),
                        tr("Cannot read file %1:\n%2.").arg(fileName, file.errorString()));
    return false;
  }
  if (!fileName.isEmpty()) app->setStoryBoardPath(QFileInfo(fileName).absolutePath());
  resetStoryBoard();

  StoryBoardHandle *handle = app->getStoryBoardHandle();
  bool ok = false;
  {
    // The storyboard is fetched from the handle only now, because resetStoryBoard() has just put a
    // new one there. The block ends the reader's life before the file is closed.
    PlvReader reader(handle->getStoryBoard(), QFileInfo(file));
    ok = reader.read(&file);
  }
  file.close();
  if (ok) {
    setCurrentFile(fileName);
  } else {
    // A failed read may have filled part of the storyboard, so it is thrown away for a fresh one.
    // With the current file cleared, the next save counts as a first save.
    resetStoryBoard();
    m_currentFile.clear();
    emit currentFileChanged(QString());
  }
  // Clearing a stack that holds commands marks the document modified: the flag comes after.
  if (QUndoStack *stack = app->undoStack()) stack->clear();
  handle->setModified(false);
  if (ok) app->getPanelHandle()->setPanel(handle->getStoryBoard()->getPanel(0));
  return ok;
}

// Returns false in every case, so that a failing step of saveFile() can warn and leave in one
// statement.
bool DocumentController::cannotWrite(const QString &file, const QString &reason) {
  PopupUtils::warning(TApp::instance()->getMainWindow(),
                      tr("Cannot write file %1:\n%2.").arg(file, reason));
  return false;
}

bool DocumentController::saveFile(const QString &fileName) {
  TApp *app = TApp::instance();
  StoryBoardHandle *handle = app->getStoryBoardHandle();
  Larkmere::StoryBoard *storyBoard = handle->getStoryBoard();
  if (!storyBoard || fileName.isEmpty()) return false;
  const QFileInfo info(fileName);
  // The first save of a storyboard is one under its own name: nothing to rename, and only the
  // pictures not yet in the folder are written.
  const bool inPlace = m_currentFile.isEmpty() || m_currentFile == fileName;

  // The writer takes back whatever it did when it goes without having completed the save.
  PlvWriter writer(storyBoard, info);
  // The writer can fail while it is being constructed, so its error is looked at before it is
  // used.
  if (!writer.errorFile().isEmpty()) return cannotWrite(writer.errorFile(), writer.errorReason());
  // The question comes before the backup is made and the document opened, so a refusal leaves both
  // alone.
  if (!confirmSharedFolder(writer, info, inPlace)) return false;

  if (info.isFile()) {
    const QString backup = CompanionFolder::backupPath(fileName);
    // An existing backup is never replaced: it keeps the document as it was when the backup was
    // made, not as it was before the latest save. A dangling link of that name counts as existing
    // too.
    if (!CompanionFolder::entryExists(backup)) {
      QFile document(fileName);
      if (!document.copy(backup)) return cannotWrite(backup, document.errorString());
    }
  }

  // The document is replaced only once it is complete.
  QSaveFile file(fileName);
  // Opening comes before renumber(), so a document that cannot be opened for writing stops the
  // save before the renumbering. Until commit() a QSaveFile writes to a temporary file, and the
  // returns below leave the old document in place.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    return cannotWrite(fileName, file.errorString());
  if (inPlace && !writer.renumber()) return cannotWrite(writer.errorFile(), writer.errorReason());
  if (!writer.writeFile(&file, inPlace))
    return cannotWrite(writer.errorFile(), writer.errorReason());

  setCurrentFile(fileName);
  handle->setModified(false);
  return true;
}

bool DocumentController::confirmSharedFolder(PlvWriter &writer, const QFileInfo &document,
                                             bool inPlace) {
  // The tests run from cheap to costly: other documents are looked for first, then the writer is
  // asked what it would replace, and only then are the other documents read through for their
  // pictures. The user is asked only if the two sets of pictures meet.
  const QStringList others = documentsSharingFolder(document.absoluteFilePath());
  if (others.isEmpty()) return true;
  const QStringList replaced = writer.filesToReplace(inPlace);
  if (replaced.isEmpty()) return true;
  // Paths are matched as plain text, so filesToReplace() has to give them in the form picturesOf()
  // makes with normalPath().
  const QSet<QString> changed(replaced.cbegin(), replaced.cend());
  QStringList users;
  for (const QString &other : others) {
    const QStringList pictures = picturesOf(other);
    if (std::any_of(pictures.cbegin(), pictures.cend(),
                    [&](const QString &p) { return changed.contains(p); }))
      users << QFileInfo(other).fileName();
  }
  if (users.isEmpty()) return true;
  const QString text =
      tr("The folder %1 also holds the pictures of %2.\nSaving %3 would replace pictures that "
         "%2 shows.\n\nSave anyway?")
          .arg(QDir::toNativeSeparators(CompanionFolder::folderPath(document)),
               users.join(QStringLiteral(", ")), document.fileName());
  // Only an answer of Yes lets the save go on.
  return PopupUtils::warning(TApp::instance()->getMainWindow(), text,
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) == QMessageBox::Yes;
}

QStringList DocumentController::documentsSharingFolder(const QString &fileName) {
  const QFileInfo info(fileName);
  // The dot is part of the prefix: for "plan.plv" it is "plan.", which takes in "plan.v2.plv",
  // whose folder is the same, but not "plan2.plv", whose folder is "plan2".
  const QString prefix = info.baseName() + QLatin1Char('.');
  QStringList documents;
  QDirIterator it(info.absolutePath(), QDir::Files | QDir::Hidden);
  while (it.hasNext()) {
    const QFileInfo other(it.next());
    if (!other.fileName().startsWith(prefix) || other.suffix() == QLatin1String("bak")) continue;
    // The document being saved is no rival to itself, even when it is reached through a link.
    if (CompanionFolder::isSameFile(other.absoluteFilePath(), info.absoluteFilePath())) continue;
    QFile file(other.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) continue;
    QXmlStreamReader stream(&file);
    // Reading stops at the root element, so a large document costs little here. A file that is not
    // XML raises a stream error, which makes atEnd() true and ends the loop.
    while (!stream.atEnd() && !stream.isStartElement())
      stream.readNext();
    if (stream.isStartElement() && stream.name() == QLatin1String("Storyboard"))
      documents << other.absoluteFilePath();
  }
  // The directory iterator promises no order; sorting keeps the names in the question the same
  // from one save to the next.
  documents.sort();
  return documents;
}

QStringList DocumentController::picturesOf(const QString &documentPath) {
  QFile file(documentPath);
  if (!file.open(QIODevice::ReadOnly)) return QStringList();
  const QFileInfo info(documentPath);
  QSet<QString> pictures;
  QXmlStreamReader stream(&file);
  // Malformed XML ends the loop through atEnd(), and the names found up to there are still
  // returned. A child element inside a "pixmap" is such an error for readElementText().
  while (!stream.atEnd()) {
    if (stream.readNext() != QXmlStreamReader::StartElement ||
        stream.name() != QLatin1String("pixmap"))
      continue;
    // A stored name that is not a plain name gives an empty path and is left out.
    const QString path = CompanionFolder::filePath(info, stream.readElementText());
    if (!path.isEmpty()) pictures.insert(CompanionFolder::normalPath(path));
  }
  QStringList list(pictures.cbegin(), pictures.cend());
  list.sort();
  return list;
}

void DocumentController::setCurrentFile(const QString &fileName) {
  m_currentFile = fileName;
  if (!fileName.isEmpty()) {
    // The name without its last four characters, whatever they are.
    const QString name = QFileInfo(fileName).fileName();
    // "plan.plv" gives "plan". For a name shorter than four characters the count is held at 0,
    // because left() takes a negative count as the whole string.
    TApp::instance()->setCurrentDocumentBaseName(
        name.left(std::max<qsizetype>(0, name.size() - 4)));
    RecentFiles::add(QStringLiteral("recentFileList"), fileName);
  }
  emit currentFileChanged(fileName);
}

// Brings the handles, selection, clipboard and image cache to the state of an empty document.
// loadFile() calls it before reading and again after a failed read, so it has to work on a
// half-filled storyboard too.
void DocumentController::resetStoryBoard() {
  TApp *app = TApp::instance();
  // No picture of the previous storyboard may be served to the next.
  TImageCache::instance()->clear(false);
  // The page is let go before the storyboard it belongs to is replaced, so the page handle does
  // not go on naming a page of the old one.
  app->getXSheetPageHandle()->setPage(nullptr);
  app->getStoryBoardHandle()->setStoryBoard(new Larkmere::StoryBoard());
  app->getSelectionHandle()->selectNone(true);
  app->getPanelHandle()->setPanel(nullptr);
  app->clearAnimationStripVisible();
  Clipboard::instance()->setData(nullptr, std::string(), false);
  if (TTool *arrow = app->getToolHandle()->getTool(QStringLiteral("Arrow"))) arrow->onLeave();
  if (MainWindow *window = app->getMainWindow()) window->setDockNoteText(QString());
}
