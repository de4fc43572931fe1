/*
 * Turns a range of scenes chosen in the dialog into a PDF file. The click handler validates the
 * range, asks for a file name, remembers its folder, closes the dialog and hands over to the
 * static print(), which needs no dialog and works on the current storyboard. There the pages are
 * fitted first, then written scene by scene under a progress bar, and the resulting status decides
 * between a warning and showing the document.
 */
#include "xsheet/exportxsheetpdfpopup.h"

#include "app/exportpopupframe.h"
#include "app/intlineedit.h"
#include "app/tapp.h"
#include "model/modelservices.h"
#include "model/storyboard.h"
#include "pagelayout/pagelayoutservices.h"
#include "sheet/sheetpdf.h"
#include "xsheet/pagefit.h"
#include "xsheet/xsheetviewer.h"

#include "msgbox.h"
#include "progressbox.h"

#include <QFileInfo>
#include <QPushButton>

namespace {

// The exposure-sheet view draws the pages; without one (no window yet) a renderer of our own.
const SheetRenderer &renderer() {
  if (const XSheetViewer *viewer = TApp::instance()->getXSheetViewer()) return *viewer;
  // Static because a reference is returned; the marker interval is copied again on each call, so a
  // changed setting is picked up.
  static SheetRenderer own;
  own.markerInterval = TApp::instance()->getMarkerInterval();
  return own;
}

} // namespace

ExportXSheetPDFPopup::ExportXSheetPDFPopup(QWidget *parent) : LkDialog(parent, true, 12) {
  setWindowTitle(tr("Print PDF"));
  beginVLayout();
  addWidget(ExportPopupFrame::tr("From Scene:"),
            ExportPopupFrame::sceneRangeRow(this, &m_from, &m_to));
  endVLayout();
  m_print = new QPushButton(tr("Print"), this);
  auto *cancel = new QPushButton(tr("Cancel"), this);
  connect(m_print, &QPushButton::clicked, this, &ExportXSheetPDFPopup::onPrintClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_print, cancel);
}

void ExportXSheetPDFPopup::init() { ExportPopupFrame::resetSceneRange(m_from, m_to); }

void ExportXSheetPDFPopup::onPrintClicked() {
  int from = 0, to = 0;
  if (!ExportPopupFrame::sceneRange(m_from, m_to, &from, &to)) return;
  TApp *app = TApp::instance();
  const QString start = TApp::startFolder(app->getPdfPath()) + QLatin1Char('/') +
                        ExportPopupFrame::documentName() + QStringLiteral(".pdf");
  QString path = PrintSeams::askPdfFileName(this, tr("Print PDF"), start, tr("PDF Files (*.pdf)"));
  if (path.isEmpty()) return;
  // A name with another suffix is written as typed (and not opened, only told).
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  app->setPdfPath(QFileInfo(path).absolutePath());
  accept();
  // The dialog is already closed here, so its parent carries the progress and message boxes.
  print(parentWidget(), path, from, to);
}

bool ExportXSheetPDFPopup::print(QWidget *parent, const QString &path, int from, int to) {
  Larkmere::StoryBoard *sb = currentStoryBoard();
  if (!sb) return false;
  const SheetRenderer &r = renderer();
  // Fitting comes before writing and uses the renderer's own page length, so that the pages match
  // what is drawn.
  PageFit::fitAsking(parent, sb, r.framesPerPage);
  // The bar runs over the scenes written.
  DocumentStatus status;
  {
    // For scenes 2 to 4 the bar runs from 2 to 5, and finishing scene 4 sets 5. The inner scope
    // removes it before any message appears.
    ProgressBox progress(parent, TApp::instance()->getApplicationTitle(), tr("Printing..."), from,
                         to + 1, QString(), 200);
    status = SheetPdf::write(path, sb, from, to, r,
                             [&progress](int scene) { progress.setValue(scene + 1); });
  }
  if (!status.ok()) {
    MsgBox(parent, LkWarning, status.message(), {tr("OK")});
    return false;
  }
  PrintSeams::showDocument(path, parent);
  return true;
}
