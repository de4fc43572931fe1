#include "exportdialogs/clipexportrunner.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "export/finalcutexport.h"
#include "export/flashexport.h"
#include "exportdialogs/movieexportrunner.h"
#include "model/storyboard.h"
#include "toutputproperties.h"

namespace ExportCmd {

ExportResult exportFinalCut(const QString &path, int first, int last, int shrink, bool quickTime) {
  TApp *app = TApp::instance();
  Larkmere::StoryBoard *sb = app->getStoryBoardHandle()->getStoryBoard();
  FinalCutExportSettings s;
  fillMovieExportSettings(s, quickTime);
  // The audio strips are the storyboard's audio tracks; the timeline's mix joins here once the
  // timeline mixes its tracks.
  s.audioStrips = sb && sb->getAudioTrackCount() > 0;
  ProgressDialogReporter report(nullptr);
  return exportFinalCut(sb, path, first, last, shrink, quickTime, s, report);
}

ExportResult exportFlash(const QString &path, int from, int to) {
  TApp *app = TApp::instance();
  FlashExportSettings s;
  s.includeObjects = app->getIncludeSymbols();
  ProgressDialogReporter report(nullptr);
  return exportFlash(app->getStoryBoardHandle()->getStoryBoard(), path, from, to, s, report);
}

} // namespace ExportCmd
