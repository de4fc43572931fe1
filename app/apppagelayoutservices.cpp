/*
 * Forwards what page layouts need to the TApp singleton, its storyboard handle and its main
 * window, keeping no state of its own.
 */
#include "app/apppagelayoutservices.h"

#include "app/mainwindowinterface.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"

Larkmere::StoryBoard *AppPageLayoutServices::storyBoard() const {
  return TApp::instance()->getStoryBoardHandle()->getStoryBoard();
}

std::shared_ptr<void> AppPageLayoutServices::holdUnfinishedWork() {
  MainWindowInterface *window = TApp::instance()->getMainWindow();
  // Without a main window the caller gets an empty pointer and must accept that.
  return window ? window->holdUnfinishedWork() : nullptr;
}

QString AppPageLayoutServices::sceneNumber(Larkmere::Panel *panel) const {
  return TApp::instance()->getStoryBoardHandle()->getSceneNumber(panel);
}

int AppPageLayoutServices::timeCodeMode() const { return int(TApp::instance()->getTimeCode()); }

QString AppPageLayoutServices::applicationTitle() const {
  return TApp::instance()->getApplicationTitle();
}

QString AppPageLayoutServices::outputsFolder() const {
  // The stored path goes through startFolder on reading only; setOutputsFolder stores the folder
  // as given.
  return TApp::startFolder(TApp::instance()->getPdfPath());
}

void AppPageLayoutServices::setOutputsFolder(const QString &folder) {
  TApp::instance()->setPdfPath(folder);
}
