#pragma once

#include "exportdialogs/exportanimaticpopup.h"
#include "exportdialogs/exportfinalcutpopup.h"
#include "exportdialogs/exportimagepopup.h"

#include <QDialog>

class QFileSystemModel;

// The export dialogs and the layered-image import dialog, each built hidden and re-initialised
// by init() before the main window runs it. Those whose exports are not built yet are bare
// dialogs with their titles.
class PendingExportPopup : public QDialog {
  Q_OBJECT
public:
  PendingExportPopup(const QString &title, QWidget *parent = nullptr) : QDialog(parent) {
    setWindowTitle(title);
  }
  void init() {}
};

class ExportCelvioPopup : public PendingExportPopup {
  Q_OBJECT
public:
  explicit ExportCelvioPopup(QFileSystemModel *)
      : PendingExportPopup(tr("Export Scene To Celvio")) {}
};

class ExportCelActionPopup : public PendingExportPopup {
  Q_OBJECT
public:
  explicit ExportCelActionPopup(QFileSystemModel *)
      : PendingExportPopup(tr("Export CelAction2D")) {}
};

class ExportXSheetPDFPopup : public PendingExportPopup {
  Q_OBJECT
public:
  ExportXSheetPDFPopup(QWidget *parent, QFileSystemModel *)
      : PendingExportPopup(tr("Export Exposure Sheet PDF"), parent) {}
};

class PsdSettingsPopup : public PendingExportPopup {
  Q_OBJECT
public:
  PsdSettingsPopup() : PendingExportPopup(tr("Load Layered Image")) {}
};
