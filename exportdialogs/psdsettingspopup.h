#pragma once

#include "lkdialog.h"
#include "tfilepath.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;
class TPSDParser;

// The descriptions of the load modes: flattened, layers of one scene, scenes.
const QStringList &modesDescription();

// "Import PSD File": how a layered file comes in. It parses the file with the layered-image
// reader and prepares one level path per entry of the reader's level table, through which the
// image import then loads the layers. Built once; the mode and the group option persist from one
// import to the next, and "Apply To All " lets one choice serve the rest of an import.
class PsdSettingsPopup : public LkDialog {
  Q_OBJECT
public:
  // 0 flattened into one image, 1 layers of one scene, 2 scenes ignoring groups, 3 scenes with
  // the layers of a group as the layers of one scene.
  enum Mode { FLAT = 0, LAYERS = 1, SCENES = 2, SCENES_WITH_GROUPS = 3 };

  PsdSettingsPopup();
  ~PsdSettingsPopup() override;

  // Takes the file, shows its name and folder and parses it in the current mode. False when the
  // reader refuses it: the dialog then holds no parser and no level path, and errorString()
  // gives the reader's reason.
  bool setPath(const TFilePath &path);
  // Builds the parser and the level paths for the current mode; false when the reader refuses
  // the file.
  bool doPsdParser();

  const TFilePath &getPath() const { return m_path; }
  int getMode() const { return m_mode; }
  bool isApplyToAll() const { return m_applyToAll; }
  void setApplyToAll(bool on) { m_applyToAll = on; }
  const QString &errorString() const { return m_error; }

  int getPsdLevelCount() const { return int(m_levelPaths.size()); }
  TFilePath getPsdPath(int i) const;
  bool isFolder(int i) const;
  int getFramesCount(int i) const;
  TFilePath getPsdFramePath(int i, int j) const;
  bool isSubFolder(int i, int j) const;
  int getFolderOption() const;
  int getSubfolderLevelIndex(int i, int j) const;

protected slots:
  void onOk();
  void onApplyToAll();
  void onModeChanged(const QString &mode);
  void onFolderOptionChange(int id);

protected:
  void showEvent(QShowEvent *e) override;

private:
  void showModeDescription();
  void fitDescription();
  void setGroupOptionsEnabled(bool on);
  // The layer id of entry i, -1 without a parser or out of range.
  int levelId(int i) const;

  TFilePath m_path;
  std::vector<TFilePath> m_levelPaths;
  std::unique_ptr<TPSDParser> m_parser;
  int m_mode = FLAT;
  bool m_applyToAll = false;
  QString m_error;

  QLabel *m_nameLabel;
  QLabel *m_pathLabel;
  QComboBox *m_modeCombo;
  QTextEdit *m_description;
  QButtonGroup *m_groupOption;
  QRadioButton *m_ignoreGroups;
  QRadioButton *m_exposeGroups;
  QPushButton *m_applyToAllButton;
  QPushButton *m_okButton;
  QPushButton *m_cancelButton;
};
