/*
 * Runs the sketch image export from its dialog: the inputs are checked first, then the dialog
 * closes and the export command does the work. The command gets askImageOverwrite as a callback,
 * which turns a message box's answer into the command's own answer type. The folder passes through
 * TApp, so it outlasts the dialog.
 */
#include "exportdialogs/exportimagepopup.h"

#include "app/progressdialogreporter.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "export/imageexport.h"
#include "msgbox.h"

#include <QLineEdit>

namespace {

ExportCmd::OverwriteAnswer askImageOverwrite(const QString &fileName) {
  using Answer = ExportCmd::OverwriteAnswer;
  const int pressed = MsgBox(LkWarning, ExportPopupFrame::overwriteQuestion(fileName),
                             {ExportImagePopup::tr("Yes"), ExportImagePopup::tr("Yes to All"),
                              ExportImagePopup::tr("No"), ExportImagePopup::tr("No to All")},
                             1);
  // MsgBox numbers its buttons from 1 in the order given, so 3 is "No" and shares the default
  // branch.
  switch (pressed) {
  case 1: return Answer::Yes;
  case 2: return Answer::YesToAll;
  case 4: return Answer::NoToAll;
  default: return Answer::No; // closing the box replaces nothing
  }
}

} // namespace

ExportImagePopup::ExportImagePopup(QFileSystemModel *model)
    : ExportPopupFrame(model, Setup::titled(tr("Export Sketches"), false)) {}

void ExportImagePopup::init() { initFrame(tr("Image")); }

QString ExportImagePopup::rememberedFolder() const {
  return TApp::instance()->getLastImageExportFolder();
}

void ExportImagePopup::setRememberedFolder(const QString &path) {
  TApp::instance()->setLastImageExportFolder(path);
}

void ExportImagePopup::onExportClicked() {
  const QString folder = checkedFolderPath();
  int from = 0, to = 0;
  if (folder.isEmpty() || !checkedSceneRange(&from, &to)) return;
  // Used as typed, but never to leave the folder.
  const QString name = nameField()->text();
  if (!isPlainName(name)) return;
  // Accepted only after the folder, the range and the name have passed, so a refused input leaves
  // the dialog open.
  accept();
  TApp *app = TApp::instance();
  std::unique_ptr<ExportReporter> report = ExportProgress::makeReporter(nullptr);
  ExportCmd::exportSketchImages(app->getStoryBoardHandle()->getStoryBoard(), folder, name, from, to,
                                app->getIncludeSymbols(), askImageOverwrite, *report);
  // Reached whatever the export did, as its outcome is not looked at here.
  rememberChosenFolder();
}
