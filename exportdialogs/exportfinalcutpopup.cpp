/*
 * Starts the Final Cut export for the choices made in the dialog, through a function that can be
 * set for one dialog or for all of them. After the choice is accepted, the movie settings open,
 * the export runs, and the folder is remembered.
 */
#include "exportdialogs/exportfinalcutpopup.h"

#include "app/tapp.h"
#include "msgbox.h"

#include <QCoreApplication>

namespace {

// Empty until setDefaultFinalCutExport() installs a function; being local to the function, it is
// built at the first use.
ExportFinalCutPopup::FinalCutExport &defaultExport() {
  static ExportFinalCutPopup::FinalCutExport f;
  return f;
}

void finalCutUnavailable(const QString &, int, int, int, bool) {
  MsgBox(LkWarning,
         QCoreApplication::translate("ExportFinalCutPopup",
                                     "The Final Cut export is not available.", "WARNING"));
}

} // namespace

ExportFinalCutPopup::ExportFinalCutPopup(QFileSystemModel *model)
    : ExportPopupFrame(model, Setup::titled(tr("Export Final Cut XML"), true)) {}

void ExportFinalCutPopup::init() { initFrame(documentName()); }

void ExportFinalCutPopup::setDefaultFinalCutExport(FinalCutExport f) {
  defaultExport() = std::move(f);
}

QString ExportFinalCutPopup::rememberedFolder() const {
  return TApp::instance()->getLastFinalCutExportFolder();
}

void ExportFinalCutPopup::setRememberedFolder(const QString &path) {
  TApp::instance()->setLastFinalCutExportFolder(path);
}

void ExportFinalCutPopup::onExportClicked() {
  Choice choice;
  if (!acceptChoice(QStringLiteral("xml"), &choice)) return;
  // Opened for each export, since the clips are asked for as QuickTime by the true passed below.
  TApp::instance()->openQuicktimeSettingsPopup();
  // The dialog's own function wins over the default, and with neither the user gets a message
  // instead of a call to an empty function.
  FinalCutExport run = m_export ? m_export : defaultExport();
  if (!run) run = finalCutUnavailable;
  run(choice.path, choice.from, choice.to, choice.shrink, true);
  rememberChosenFolder();
}
