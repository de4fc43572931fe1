#pragma once

#include "app/exportpopupframe.h"

// "Export Sketches": the sketch of every panel of a range of scenes as one PNG each, named by the
// name typed, the scene and the panel, under the cancellable progress dialog.
class ExportImagePopup : public ExportPopupFrame {
  Q_OBJECT
public:
  explicit ExportImagePopup(QFileSystemModel *model);
  void init();

public slots:
  void onExportClicked() override;

protected:
  QString rememberedFolder() const override;
  void setRememberedFolder(const QString &path) override;
};
