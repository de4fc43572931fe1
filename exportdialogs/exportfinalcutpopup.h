#pragma once

#include "app/exportpopupframe.h"

#include <functional>

// "Export Final Cut XML": an edit list of a range of scenes with one QuickTime clip a scene. The
// movie settings dialog opens first; the shrink is not kept.
class ExportFinalCutPopup : public ExportPopupFrame {
  Q_OBJECT
public:
  explicit ExportFinalCutPopup(QFileSystemModel *model);
  void init();

  // The export the dialog starts: the file's full path, the scenes (0-based, both included), the
  // shrink and whether the clips are QuickTime movies.
  using FinalCutExport = std::function<void(const QString &path, int fromScene, int toScene,
                                            int shrink, bool quickTime)>;
  // For this dialog (tests); an empty function gives the default back.
  void setFinalCutExport(FinalCutExport f) { m_export = std::move(f); }
  // For every dialog without its own; until one is installed, the export says it is not
  // available.
  static void setDefaultFinalCutExport(FinalCutExport f);

public slots:
  void onExportClicked() override;

protected:
  QString rememberedFolder() const override;
  void setRememberedFolder(const QString &path) override;

private:
  FinalCutExport m_export;
};
