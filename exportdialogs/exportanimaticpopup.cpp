/*
 * Turns the scenes chosen in the dialog into a range of panels and starts the export of the
 * dialog's format on it. onExportClicked() takes the checked choice, runExport() picks the
 * function to call, and the folder is remembered afterwards. Flash goes its own way and returns
 * early, so the movie settings and the shrink concern only QuickTime and AVI.
 */
#include "exportdialogs/exportanimaticpopup.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "exportdialogs/movieexportrunner.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "msgbox.h"

#include <QCoreApplication>

namespace {

// A static inside a function is built at the first call, so a default can be installed at any
// time, even during start-up. It starts empty, which runExport() tests for.
ExportAnimaticPopup::FlashExport &defaultFlash() {
  static ExportAnimaticPopup::FlashExport f;
  return f;
}

void flashUnavailable(const QString &, int, int) {
  MsgBox(LkWarning, QCoreApplication::translate("ExportAnimaticPopup",
                                                "The Flash export is not available.", "WARNING"));
}

} // namespace

ExportAnimaticPopup::ExportAnimaticPopup(QFileSystemModel *model, AnimaticFormat format)
    : ExportPopupFrame(model, Setup::titled(tr("Export Animatic"), format != Flash)),
      m_format(format) {}

QString ExportAnimaticPopup::extension() const {
  switch (m_format) {
  case QuickTime: return QStringLiteral("mov");
  case Flash: return QStringLiteral("swf");
  default: return QStringLiteral("avi");
  }
}

void ExportAnimaticPopup::init() { initFrame(documentName()); }

void ExportAnimaticPopup::setDefaultFlashExport(FlashExport f) { defaultFlash() = std::move(f); }

QString ExportAnimaticPopup::rememberedFolder() const {
  return TApp::instance()->getLastMovieExportFolder();
}

void ExportAnimaticPopup::setRememberedFolder(const QString &path) {
  TApp::instance()->setLastMovieExportFolder(path);
}

// If scene 0 has three panels, scene 1 none and scene 2 two, scenes 1 to 2 give (3, 5) and scenes
// 0 to 1 give (0, 3). first is set once while last moves on with each scene that has panels.
// Without a storyboard the loop does not run and the result is (0, 0).
std::pair<int, int> ExportAnimaticPopup::panelRange(int fromScene, int toScene) {
  Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
  Larkmere::Panel *first = nullptr, *last = nullptr;
  for (int i = fromScene; sb && i <= toScene; ++i) {
    Larkmere::Scene *scene = sb->getScene(i);
    if (!scene || scene->getPanelCount() == 0) continue;
    if (!first) first = scene->getPanel(0);
    last = scene->getPanel(scene->getPanelCount() - 1);
  }
  if (!first || !last) return {0, 0};
  return {first->getGlobalIndex(), last->getGlobalIndex() + 1};
}

void ExportAnimaticPopup::onExportClicked() {
  Choice choice;
  // A refused choice ends here: nothing is exported and no folder is remembered.
  if (!acceptChoice(extension(), &choice)) return;
  runExport(choice.path, choice.from, choice.to, choice.shrink);
  rememberChosenFolder();
}

void ExportAnimaticPopup::runExport(const QString &path, int fromScene, int toScene, int shrink) {
  const auto [first, end] = panelRange(fromScene, toScene);
  if (m_format == Flash) {
    // The dialog's own function comes first, then the installed default, then the message, so
    // flash is not empty when called.
    FlashExport flash = m_flashExport ? m_flashExport : defaultFlash();
    if (!flash) flash = flashUnavailable;
    flash(path, first, end);
    return;
  }
  TApp *app = TApp::instance();
  const bool quickTime = m_format == QuickTime;
  // Opened before the export starts, so that the settings made there can apply to this movie.
  if (quickTime) app->openQuicktimeSettingsPopup();
  if (m_movieExport)
    m_movieExport(path, first, end, shrink, quickTime);
  else
    runMovieExport(path, first, end, shrink, quickTime);
  // Kept without a signal. The document stores it: a new factor marks it modified, so that
  // closing asks to save it.
  StoryBoardHandle *handle = app->getStoryBoardHandle();
  Larkmere::StoryBoard *sb = handle->getStoryBoard();
  // Only a changed factor touches the document, so repeating an export with the same shrink does
  // not mark it modified. The export's outcome is not asked: a cancelled one stores its shrink
  // too.
  if (sb && sb->getShrink() != shrink) {
    sb->setShrink(shrink);
    handle->setModified(true);
  }
  app->setShrink(shrink);
}
