/*
 * Answers the page layout's questions about the storyboard (scene numbers, time codes, camera
 * aspect) and runs its print, PDF and result dialogs. The answers come from instance(), an object
 * that install() can replace for the whole process. PrintSeams does the same for the print and PDF
 * dialogs with function slots, where an empty slot means the real dialog. With no current
 * storyboard, the texts taken from it come out empty and the aspect is 4:3.
 */
#include "pagelayout/pagelayoutservices.h"

#include "export/exportcmd.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "msgbox.h"
#include "timecode.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace {
PageLayoutServices *g_services = nullptr;
} // namespace

PageLayoutServices *PageLayoutServices::instance() {
  static PageLayoutServices builtIn;
  return g_services ? g_services : &builtIn;
}

// The pointer is not owned: the object must live as long as it is installed, and null brings the
// built-in one back.
void PageLayoutServices::install(PageLayoutServices *services) { g_services = services; }

Larkmere::StoryBoard *PageLayoutServices::storyBoard() const { return currentStoryBoard(); }

// Scene numbers count from 1: index 0 gives "1" with a space on either side.
QString PageLayoutServices::sceneNumber(Larkmere::Panel *panel) const {
  Larkmere::StoryBoard *sb = storyBoard();
  if (!sb || !panel || !panel->getScene()) return QString();
  return QStringLiteral(" %1 ").arg(sb->getSceneIndex(panel->getScene()) + 1);
}

QString PageLayoutServices::outputsFolder() const { return QDir::homePath(); }

QString PageLayoutServices::panelTimeCode(Larkmere::Panel *panel) const {
  Larkmere::StoryBoard *sb = storyBoard();
  if (!sb || !panel) return QString();
  return TimeCode::format(panel->getTime(), sb->getFPS(), timeCodeMode());
}

QString PageLayoutServices::emptyTimeCode() const { return TimeCode::empty(timeCodeMode()); }

QString PageLayoutServices::fullTimeCode(int frames) const {
  Larkmere::StoryBoard *sb = storyBoard();
  if (!sb) return QString();
  // The mode is fixed at 0 here, while panelTimeCode() goes by timeCodeMode().
  return TimeCode::format(frames, sb->getFPS(), 0);
}

double PageLayoutServices::cameraAspectRatio() const {
  Larkmere::StoryBoard *sb = storyBoard();
  return sb ? sb->getCameraAspectRatio() : 4.0 / 3.0;
}

namespace PrintSeams {
namespace {
PrintDialog g_printDialog;
PdfFileDialog g_pdfFileDialog;

// Hands back the former function, so that a caller can put it back when done.
template <class F> F exchange(F &slot, F f) {
  F old = std::move(slot);
  slot = std::move(f);
  return old;
}
} // namespace

PrintDialog setPrintDialog(PrintDialog f) { return exchange(g_printDialog, std::move(f)); }
PdfFileDialog setPdfFileDialog(PdfFileDialog f) { return exchange(g_pdfFileDialog, std::move(f)); }
// The opener is kept by ExportCmd, through which showDocument() shows a PDF, so there is no slot
// for it here.
DocumentOpener setDocumentOpener(DocumentOpener f) {
  return ExportCmd::setDocumentOpener(std::move(f));
}

bool runPrintDialog(QPrinter &printer, int pageCount, QWidget *parent) {
  if (g_printDialog) return g_printDialog(printer, pageCount, parent);
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(1, pageCount);
  return dialog.exec() == QDialog::Accepted;
}

QString askPdfFileName(QWidget *parent, const QString &caption, const QString &folder,
                       const QString &filter) {
  if (g_pdfFileDialog) return g_pdfFileDialog(parent, caption, folder, filter);
  // The dialog adds the suffix itself, so its overwrite question is about the real file.
  QFileDialog dialog(parent, caption, folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  // A cancelled dialog gives a null string, not the folder it started in.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

void showDocument(const QString &path, QWidget *parent) {
  // Only a PDF of ours goes to the viewer; a file of another name is told where it went.
  const bool pdf = QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
  const ExportClosing closing = pdf ? ExportCmd::showWrittenDocument(path) : ExportClosing(path);
  // An empty message means there is nothing to tell, and no box appears.
  const QString text = closing.message();
  if (!text.isEmpty())
    MsgBox(parent, closing.isWarning() ? LkWarning : LkInformation, text, {QObject::tr("OK")});
}
} // namespace PrintSeams
