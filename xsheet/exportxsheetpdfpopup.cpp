#include "xsheet/exportxsheetpdfpopup.h"

#include "app/tapp.h"
#include "export/exportcmd.h"
#include "model/modelservices.h"
#include "model/storyboard.h"
#include "sheet/sheetpages.h"
#include "sheet/sheetpdf.h"
#include "xsheet/xsheetviewer.h"

#include "msgbox.h"
#include "progressbox.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {

// The exposure-sheet view draws the pages; without one (no window yet) a renderer of our own.
const SheetRenderer &renderer() {
  if (const XSheetViewer *viewer = TApp::instance()->getXSheetViewer()) return *viewer;
  static SheetRenderer own;
  own.markerInterval = TApp::instance()->getMarkerInterval();
  return own;
}

} // namespace

ExportXSheetPDFPopup::ExportXSheetPDFPopup(QWidget *parent, QFileSystemModel *model)
    : ExportPopupFrame(model, [parent] {
        Setup setup;
        setup.title = tr("Print PDF");
        setup.nameLabel = tr("Filename:");
        setup.narrowLabels = false;
        setup.acceptText = tr("Print");
        setup.parent = parent;
        return setup;
      }()) {}

QString ExportXSheetPDFPopup::rememberedFolder() const {
  return TApp::instance()->getLastCvoExportFolder();
}

void ExportXSheetPDFPopup::init() {
  const QString name = TApp::instance()->getCurrentDocumentBaseName();
  initFrame(name.isEmpty() ? QStringLiteral("Untitled") : name);
}

void ExportXSheetPDFPopup::onExportClicked() {
  const QString folder = checkedFolderPath();
  int from = 0, to = 0;
  if (folder.isEmpty() || !checkedSceneRange(&from, &to)) return;
  QString name = nameField()->text();
  if (!isPlainName(name)) return;
  // A name with another suffix is written as typed (and not opened).
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".pdf");
  const QString path = folder + QLatin1Char('/') + name;
  if (QFileInfo::exists(path) && askOverwrite(name) != Overwrite::Yes) return;
  accept();
  print(parentWidget(), path, from, to);
}

bool ExportXSheetPDFPopup::print(QWidget *parent, const QString &path, int from, int to) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return false;
  const SheetRenderer &r = renderer();
  SheetPages::fitAsking(sb, r.framesPerPage, [parent](const QString &question) {
    return MsgBox(parent, LkQuestion, question, {tr("Remove"), tr("Keep")}, 2) == 1;
  });
  // The bar runs over the scenes written.
  DocumentStatus status;
  {
    ProgressBox progress(parent, TApp::instance()->getApplicationTitle(), tr("Printing..."), from,
                         to + 1, QString(), 200);
    status = SheetPdf::write(path, sb, from, to, r,
                             [&progress](int scene) { progress.setValue(scene + 1); });
  }
  if (!status.ok()) {
    MsgBox(parent, LkWarning, status.message(), {tr("OK")});
    return false;
  }
  // Only a PDF goes to the viewer, whatever else the name was given.
  if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
    const QString warning = ExportCmd::showDocument(TFilePath(path));
    if (!warning.isEmpty()) MsgBox(parent, LkWarning, warning, {tr("OK")});
  }
  return true;
}
