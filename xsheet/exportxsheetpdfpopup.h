#pragma once

#include "app/exportpopupframe.h"

// "Print PDF": the exposure sheets of a range of scenes as one A3 PDF, one PDF page per sheet
// page, drawn by the exposure-sheet view and opened afterwards. Built by the main window as a
// child of the exposure-sheet window.
class ExportXSheetPDFPopup : public ExportPopupFrame {
  Q_OBJECT
public:
  ExportXSheetPDFPopup(QWidget *parent, QFileSystemModel *model);

  // Before each opening: the document's name (or "Untitled"), scenes 1 to the last, and the
  // folder last used for a Celvio export.
  void init();

  // The pages fitted to the scenes (asking before pages holding work go), the sheets of scenes
  // from to to (0-based, both included) written under a window-modal progress dialog, a failure
  // told, and the file opened when it is a ".pdf". True when the file was written.
  static bool print(QWidget *parent, const QString &path, int from, int to);

public slots:
  void onExportClicked() override;

protected:
  QString rememberedFolder() const override;
  // This dialog never changes the folder it starts in.
  void setRememberedFolder(const QString &) override {}
};
