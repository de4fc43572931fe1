#pragma once

#include "lkdialog.h"

#include <QPersistentModelIndex>

class IntLineEdit;
class QFileSystemModel;
class QLineEdit;
class QModelIndex;
class QTreeView;

// "Export Celvio Project": a folder, a project name, a scene range, a scene name and optionally
// a reference project whose folders the new project takes; then one Celvio scene per storyboard
// scene under a cancellable progress.
class ExportCelvioPopup : public LkDialog {
  Q_OBJECT
public:
  explicit ExportCelvioPopup(QFileSystemModel *model);
  // Resets the fields before each opening.
  void init();

  // The fields, for the tests and the screenshots.
  QLineEdit *projectNameField() const { return m_nameField; }
  QLineEdit *sceneNameField() const { return m_sceneNameField; }
  QLineEdit *referenceField() const { return m_referenceField; }
  QLineEdit *saveInField() const { return m_saveInField; }
  IntLineEdit *fromField() const { return m_fromField; }
  IntLineEdit *toField() const { return m_toField; }
  QTreeView *folderTree() const { return m_tree; }

public Q_SLOTS:
  void onIndexClicked(const QModelIndex &index);
  void onCancelClicked();
  void onBrowserProjectClicked();
  void onExportClicked();

private:
  // The chosen folder's absolute path, or empty when none is chosen.
  QString chosenFolder() const;
  void rememberFolder();

  QFileSystemModel *m_model;
  QTreeView *m_tree;
  QLineEdit *m_saveInField, *m_nameField, *m_sceneNameField, *m_referenceField;
  IntLineEdit *m_fromField, *m_toField;
  QPersistentModelIndex m_folder;
};
