#include "exportdialogs/exportfinalcutpopup.h"

#include "app/tapp.h"
#include "msgbox.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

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
    : ExportPopupFrame(model, Setup{tr("Export Final Cut XML"), tr("File Name:"), true}) {}

void ExportFinalCutPopup::init() { initFrame(tr("Untitled")); }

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
  const QString folder = checkedFolderPath();
  int from = 0, to = 0;
  if (folder.isEmpty() || !checkedSceneRange(&from, &to)) return;
  const int shrink = checkedShrink();
  const QString name = checkedFileName(QStringLiteral("xml"));
  if (name.isEmpty()) return;
  const QString path = folder + QStringLiteral("//") + name;
  if (QFileInfo::exists(path)) {
    const Overwrite answer = askOverwrite(name);
    if (answer == Overwrite::Cancel) return;
    if (answer == Overwrite::No) {
      accept();
      return;
    }
  }
  accept();
  TApp::instance()->openQuicktimeSettingsPopup();
  FinalCutExport run = m_export ? m_export : defaultExport();
  if (!run) run = finalCutUnavailable;
  run(path, from, to, shrink, true);
  rememberChosenFolder();
}
