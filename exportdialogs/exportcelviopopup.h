#pragma once

#include "app/exportpopupframe.h"

class QLineEdit;

// "Export Celvio Project" on the export dialog frame: the frame's name is the project name; a
// scene name and optionally a reference project whose folders the new project takes. Writes one
// Celvio scene per storyboard scene under a cancellable progress.
class ExportCelvioPopup : public ExportPopupFrame {
  Q_OBJECT
public:
  explicit ExportCelvioPopup(QFileSystemModel *model);
  // Resets the fields before each opening.
  void init();

  QLineEdit *sceneNameField() const { return m_sceneName; }
  QLineEdit *referenceField() const { return m_reference; }

public slots:
  void onBrowserProjectClicked();
  void onExportClicked() override;

protected:
  QString rememberedFolder() const override;
  void setRememberedFolder(const QString &folder) override;

private:
  QLineEdit *m_sceneName;
  QLineEdit *m_reference;
};
