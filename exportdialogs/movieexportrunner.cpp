#include "exportdialogs/movieexportrunner.h"

#include "app/mainwindowinterface.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "msgbox.h"
#include "toutputproperties.h"

#include <QApplication>
#include <QProgressDialog>

ProgressDialogReporter::ProgressDialogReporter(QWidget *parent) : m_parent(parent) {}
ProgressDialogReporter::~ProgressDialogReporter() = default;

void ProgressDialogReporter::warning(const QString &text) { MsgBox(LkWarning, text); }

void ProgressDialogReporter::startProgress(const QString &label, int maximum) {
  m_dialog =
      std::make_unique<QProgressDialog>(label, QObject::tr("Cancel"), 0, maximum, m_parent,
                                        Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  m_dialog->setWindowTitle(TApp::instance()->getApplicationTitle());
  m_dialog->setWindowModality(Qt::ApplicationModal);
  m_dialog->setMinimumDuration(400);
  m_dialog->setMinimumWidth(300);
  m_dialog->setValue(0);
}

void ProgressDialogReporter::setProgressLabel(const QString &label) {
  if (m_dialog) m_dialog->setLabelText(label);
}

bool ProgressDialogReporter::setProgress(int value) {
  if (!m_dialog) return true;
  m_dialog->setValue(value);
  QApplication::processEvents();
  return !m_dialog->wasCanceled();
}

void ProgressDialogReporter::endProgress() { m_dialog.reset(); }

void fillMovieExportSettings(MovieExportSettings &s, bool quickTime) {
  TApp *app = TApp::instance();
  s.includeObjects = app->getIncludeSymbols();
  s.labels.timeCode = app->getIncludeTimeCode();
  s.labels.sceneNumber = app->getIncludeSceneNumbering();
  s.labels.episodeCode = app->getIncludeEpisodeCode();
  s.labels.sceneTimeCode = app->getIncludeSceneTimeCode();
  s.labels.position = app->getAnimaticLabelPosition();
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
  // The timeline's mix joins here once the timeline mixes its tracks.
  MainWindowInterface *window = app->getMainWindow();
  ProgressDialogReporter report(window ? window->widget() : nullptr);
  return ExportCmd::exportMovie(app->getStoryBoardHandle()->getStoryBoard(), path, from, to, shrink,
                                quickTime, s, report);
}
