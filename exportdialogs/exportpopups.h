#pragma once

#include "exportdialogs/exportcelactionpopup.h"
#include "exportdialogs/psdsettingspopup.h"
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
