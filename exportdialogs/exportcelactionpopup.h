#pragma once

#include "app/exportpopupframe.h"

#include <QString>

class QFileSystemModel;

// "Export Cel Action": the whole storyboard as a CelAction document with its picture and sound
// folder, into a chosen folder under a chosen name. The export dialog frame without Shrink.
class ExportCelActionPopup : public ExportPopupFrame {
  Q_OBJECT
public:
  explicit ExportCelActionPopup(QFileSystemModel *model);

  // The document's name (or "Untitled"), scenes 1 to the scene count, the remembered image export
  // folder selected.
  void init();
  // The document path the current choices give: the chosen folder and the name, ".c2D" added
  // to a name without an extension (a name with one stays as typed). Empty when a choice is
  // missing or the name is no plain file name; a folder typed that is not there is told.
  QString documentPath();

public slots:
  void onExportClicked() override;
  // Only rejects: the export remembers no folder.
  void onCancelClicked() override { reject(); }

protected:
  QString rememberedFolder() const override;
};
