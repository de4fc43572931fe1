#pragma once

#include "export/magpieinfo.h"

#include "lkdialog.h"

#include <memory>

class IntLineEdit;
class QComboBox;

// "Import Dialogue": exposes a run of the lines of a lip-sync file on one of the storyboard's
// dialogue columns, one line a frame, from a chosen frame of the scene of the current
// exposure-sheet page. The scene's rows of that column are cleared first; the lines stop at the
// scene's end, so the next scene's dialogue is never written over.
class ImportDialoguePopup : public LkDialog {
  Q_OBJECT
public:
  explicit ImportDialoguePopup(QWidget *parent);

  // Reads the file and fills the fields. False when the file cannot be read or holds no
  // lip-sync line: status() says why, and nothing of the last file read is kept.
  bool init(const QString &fileName);
  const DocumentStatus &status() const { return m_status; }
  const MagpieInfo *info() const { return m_info.get(); }

  IntLineEdit *fromEdit() const { return m_fromEdit; }
  IntLineEdit *toEdit() const { return m_toEdit; }
  IntLineEdit *fromFrameEdit() const { return m_fromFrameEdit; }
  QComboBox *columnCombo() const { return m_column; }

public slots:
  void onImportClicked();

private:
  std::unique_ptr<MagpieInfo> m_info;
  DocumentStatus m_status;
  IntLineEdit *m_fromEdit;
  IntLineEdit *m_toEdit;
  IntLineEdit *m_fromFrameEdit;
  QComboBox *m_column;
};
