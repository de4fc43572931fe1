/*
 * Gathers what the Final Cut and Flash exports need from the application, namely the current
 * storyboard, the preferences, a sound mix and a progress reporter, and passes it to the overloads
 * that do the work.
 */
#include "exportdialogs/clipexportrunner.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "export/finalcutexport.h"
#include "export/flashexport.h"
#include "exportdialogs/movieexportrunner.h"
#include "model/storyboard.h"
#include "playback/soundmixer.h"
#include "toutputproperties.h"

namespace ExportCmd {

ExportResult exportFinalCut(const QString &path, int first, int last, int shrink, bool quickTime) {
  TApp *app = TApp::instance();
  Larkmere::StoryBoard *sb = app->getStoryBoardHandle()->getStoryBoard();
  FinalCutExportSettings s;
  fillMovieExportSettings(s, quickTime);
  // The audio strips are the storyboard's audio tracks, mixed as the timeline hears them.
  s.audioStrips = sb && sb->getAudioTrackCount() > 0;
  StoryBoardSoundMix mix;
  // Set after the preferences are filled in, so this mix is the one used. It is a local that the
  // settings only point to, and it must live until the export returns.
  s.mix = &mix;
  std::unique_ptr<ExportReporter> report = ExportProgress::makeReporter(nullptr);
  return exportFinalCut(sb, path, first, last, shrink, quickTime, s, *report);
}

ExportResult exportFlash(const QString &path, int from, int to) {
  TApp *app = TApp::instance();
  FlashExportSettings s;
  s.includeObjects = app->getIncludeSymbols();
  StoryBoardSoundMix mix;
  s.mix = &mix;
  std::unique_ptr<ExportReporter> report = ExportProgress::makeReporter(nullptr);
  // The storyboard is passed on unchecked, so it may be null here.
  return exportFlash(app->getStoryBoardHandle()->getStoryBoard(), path, from, to, s, *report);
}

} // namespace ExportCmd
