/*
 * Checks the dialog's choices, asks before replacing a document, and then has CelActionWriter
 * write the storyboard under a progress dialog. The steps that can still turn the export down come
 * before accept(), so after any of them the dialog stays open for another try.
 */
#include "exportdialogs/exportcelactionpopup.h"

#include "app/mainwindowinterface.h"
#include "app/progressdialogreporter.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "export/celactionwriter.h"

#include "msgbox.h"
#include "texception.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

ExportCelActionPopup::ExportCelActionPopup(QFileSystemModel *model)
    : ExportPopupFrame(model, Setup{tr("Export Cel Action")}) {}

void ExportCelActionPopup::init() { initFrame(documentName()); }

QString ExportCelActionPopup::rememberedFolder() const {
  return TApp::instance()->getLastImageExportFolder();
}

// "shot" becomes "shot.c2D", while "shot.v2" stays as it is, because "v2" already counts as a
// suffix.
QString ExportCelActionPopup::documentPath() {
  const QString folder = checkedFolderPath();
  QString name = nameField()->text();
  if (folder.isEmpty() || !isPlainName(name)) return QString();
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".c2D");
  return QDir(folder).filePath(name);
}

void ExportCelActionPopup::onExportClicked() {
  // Incomplete choices leave the dialog open; the range is checked though the whole storyboard
  // is always written.
  int from = 0, to = 0;
  const QString path = documentPath();
  if (path.isEmpty() || !checkedSceneRange(&from, &to)) return;
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  if (!sb) return;
  const QString fileName = QFileInfo(path).fileName();
  // Built before the dialog closes, because its refusal() has to be known while the user can still
  // choose another name.
  CelActionWriter writer(sb, QFileInfo(path));
  // The storyboard's own pictures and sounds are never written over.
  if (const QString why = writer.refusal(); !why.isEmpty()) {
    MsgBox(LkWarning, cannotWriteFileMessage(fileName, why));
    return;
  }
  // Asked only once the writer has no objection, so nobody confirms replacing a file that would
  // then be refused.
  if (QFileInfo::exists(path) && askOverwrite(fileName) != Overwrite::Yes) return;
  accept();
  MainWindowInterface *window = TApp::instance()->getMainWindow();
  // The dialog is closed by now, so the progress belongs to the main window, or to no parent when
  // there is none.
  ProgressDialogReporter report(window ? window->widget() : nullptr, false);
  writer.setReporter(&report);
  writer.write();
}
