#pragma once

#include "app/exportpopupframe.h"

#include <functional>

// "Export Animatic": a QuickTime, Flash or AVI animatic of a range of scenes. QuickTime opens the
// movie settings dialog first; QuickTime and AVI store the shrink they used as the storyboard's
// and the application's, a new one marking the storyboard modified.
class ExportAnimaticPopup : public ExportPopupFrame {
  Q_OBJECT
public:
  enum AnimaticFormat { QuickTime = 0, Flash = 1, Avi = 2 };
  ExportAnimaticPopup(QFileSystemModel *model, AnimaticFormat format);

  AnimaticFormat getFormat() const { return m_format; }
  // "mov", "swf" or "avi".
  QString extension() const;
  void init();

  // The exports the dialog starts, with the file's full path and the panels from the first up
  // to, not including, the end (global indices): a movie with the shrink and QuickTime or AVI,
  // and a Flash animatic.
  using MovieExport = std::function<void(const QString &path, int firstPanel, int endPanel,
                                         int shrink, bool quickTime)>;
  using FlashExport = std::function<void(const QString &path, int firstPanel, int endPanel)>;
  // For this dialog (tests); an empty function gives the default back.
  void setMovieExport(MovieExport f) { m_movieExport = std::move(f); }
  void setFlashExport(FlashExport f) { m_flashExport = std::move(f); }
  // For every dialog without its own; until one is installed, Flash says it is not available.
  static void setDefaultFlashExport(FlashExport f);

  // The global panel range of the scenes from to to (0-based, both included): scenes without
  // panels at either end give way to the nearest ones inside the range; (0, 0) when no scene of
  // the range has a panel, which the export refuses as an animatic of no frames.
  static std::pair<int, int> panelRange(int fromScene, int toScene);

public slots:
  void onExportClicked() override;

protected:
  QString rememberedFolder() const override;
  void setRememberedFolder(const QString &path) override;

private:
  void runExport(const QString &path, int fromScene, int toScene, int shrink);

  AnimaticFormat m_format;
  MovieExport m_movieExport;
  FlashExport m_flashExport;
};
