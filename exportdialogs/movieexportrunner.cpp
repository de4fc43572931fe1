/*
 * Turns the application's preferences into the settings of a movie export and runs that export on
 * the current storyboard. runMovieExport fills the settings first, then adds the sound mix and a
 * progress reporter, both of which live only for the call.
 */
#include "exportdialogs/movieexportrunner.h"

#include "app/mainwindowinterface.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "playback/soundmixer.h"
#include "toutputproperties.h"

void fillMovieExportSettings(MovieExportSettings &s, bool quickTime) {
  TApp *app = TApp::instance();
  s.includeObjects = app->getIncludeSymbols();
  s.labels.timeCode = app->getIncludeTimeCode();
  s.labels.sceneNumber = app->getIncludeSceneNumbering();
  s.labels.episodeCode = app->getIncludeEpisodeCode();
  s.labels.sceneTimeCode = app->getIncludeSceneTimeCode();
  s.labels.position = app->getAnimaticLabelPosition();
  // Captures nothing and asks the storyboard handle at each call, so the number comes from the
  // storyboard that is current then.
  s.labels.sceneNumberText = [](Larkmere::Panel *p) {
    return TApp::instance()->getStoryBoardHandle()->getSceneNumber(p);
  };
  s.properties = app->getOutputProperties()->getFileFormatProperties(quickTime ? "mov" : "avi");
}

ExportCmd::ExportResult runMovieExport(const QString &path, int from, int to, int shrink,
                                       bool quickTime) {
  TApp *app = TApp::instance();
  MovieExportSettings s;
  fillMovieExportSettings(s, quickTime);
  // The storyboard's audio tracks, mixed as the timeline hears them.
  StoryBoardSoundMix mix;
  // The settings hold only the address of this local mix, so they must not be used after the
  // function returns.
  s.mix = &mix;
  MainWindowInterface *window = app->getMainWindow();
  std::unique_ptr<ExportReporter> report =
      ExportProgress::makeReporter(window ? window->widget() : nullptr);
  return ExportCmd::exportMovie(app->getStoryBoardHandle()->getStoryBoard(), path, from, to, shrink,
                                quickTime, s, *report);
}
