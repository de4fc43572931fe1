#pragma once

#include "exportdialogs/exportcelviopopup.h"

#include <QDialog>

class QFileSystemModel;

// The export dialogs and the layered-image import dialog, each built hidden and re-initialised
// by init() before the main window runs it. Until their exports are built each is a bare dialog
// with its title.
class PendingExportPopup : public QDialog {
  Q_OBJECT
public:
  PendingExportPopup(const QString &title, QWidget *parent = nullptr) : QDialog(parent) {
    setWindowTitle(title);
  }
  void init() {}
};

class ExportImagePopup : public PendingExportPopup {
  Q_OBJECT
public:
  explicit ExportImagePopup(QFileSystemModel *) : PendingExportPopup(tr("Export Sketches")) {}
};

class ExportAnimaticPopup : public PendingExportPopup {
  Q_OBJECT
public:
  enum AnimaticFormat { QuickTime = 0, Flash = 1, Avi = 2 };
  ExportAnimaticPopup(QFileSystemModel *, AnimaticFormat format)
      : PendingExportPopup(format == QuickTime ? tr("Export Quicktime Animatic")
                           : format == Flash   ? tr("Export Flash SWF Animatic")
                                               : tr("Export AVI Animatic")),
        m_format(format) {}
  AnimaticFormat getFormat() const { return m_format; }

private:
  AnimaticFormat m_format;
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

class ExportFinalCutPopup : public PendingExportPopup {
  Q_OBJECT
public:
  explicit ExportFinalCutPopup(QFileSystemModel *)
      : PendingExportPopup(tr("Export Final Cut XML")) {}
};

class PsdSettingsPopup : public PendingExportPopup {
  Q_OBJECT
public:
  PsdSettingsPopup() : PendingExportPopup(tr("Load Layered Image")) {}
};
