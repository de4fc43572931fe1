#include "app/storyboardhandle.h"

#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"

#include "timecode.h"

void StoryBoardHandle::setStoryBoard(Larkmere::StoryBoard *storyBoard) {
  if (storyBoard == m_storyBoard) return;
  emit storyBoardHasToDelete();
  delete m_storyBoard;
  m_storyBoard = storyBoard;
  if (m_storyBoard) {
    // Listeners of both signals see the new storyboard marked modified.
    m_modified = true;
    emit storyBoardSwitched();
    emit cameraSizeChanged();
  }
  m_modified = false;
}

void StoryBoardHandle::notifyStoryBoardChanged() {
  m_modified = true;
  emit storyBoardChanged();
}

int StoryBoardHandle::getPanelCount() const {
  return m_storyBoard ? m_storyBoard->getPanelCount() : 0;
}

QSize StoryBoardHandle::getCameraSize() const {
  return m_storyBoard ? m_storyBoard->getCameraSize() : QSize(-1, -1);
}

QSize StoryBoardHandle::getCanvasSize() const {
  return m_storyBoard ? m_storyBoard->getCanvasSize() : QSize(-1, -1);
}

bool StoryBoardHandle::getCameraVerticalFit() const {
  return m_storyBoard ? m_storyBoard->getVerticalFit() : true;
}

double StoryBoardHandle::getDefaultCameraSize() const {
  return m_storyBoard ? m_storyBoard->getDefaultCameraSize() : 1.0;
}

double StoryBoardHandle::getCameraAspectRatio() const {
  const double fallback = 1.33333;
  if (!m_storyBoard) return fallback;
  const QSize size = m_storyBoard->getCameraSize();
  // A camera without height has no ratio; keep the usual one rather than divide by zero.
  if (size.height() == 0) return fallback;
  return double(size.width()) / double(size.height());
}

Larkmere::Panel *StoryBoardHandle::getPanel(int index) const {
  return m_storyBoard ? m_storyBoard->getPanel(index) : nullptr;
}

int StoryBoardHandle::getSceneIndex(Larkmere::Scene *scene) const {
  return m_storyBoard ? m_storyBoard->getSceneIndex(scene) : -1;
}

Larkmere::Scene *StoryBoardHandle::addScene() {
  return m_storyBoard ? m_storyBoard->addScene() : nullptr;
}

void StoryBoardHandle::setFPS(int fps) {
  if (!m_storyBoard) return;
  m_storyBoard->setFPS(fps);
  m_modified = true;
  emit FPSChanged();
}

void StoryBoardHandle::setCameraSize(const QSize &size) {
  if (!m_storyBoard) return;
  m_storyBoard->setCameraSize(size);
  m_modified = true;
  emit cameraSizeChanged();
}

void StoryBoardHandle::setCanvasSize(const QSize &size) {
  if (!m_storyBoard) return;
  m_storyBoard->setCanvasSize(size);
  m_modified = true;
  emit cameraSizeChanged();
}

void StoryBoardHandle::setCameraVerticalFit(bool on) {
  if (!m_storyBoard) return;
  m_storyBoard->setVerticalFit(on);
  m_modified = true;
  emit cameraSizeChanged();
}

void StoryBoardHandle::setDefaultCameraSize(double size) {
  if (m_storyBoard) m_storyBoard->setDefaultCameraSize(size);
}

QString StoryBoardHandle::getTimeCodeString(int frame, TApp::TimeCode mode) const {
  if (!m_storyBoard || frame < 0) return QString();
  // TimeCode counts a frame rate below 1 as 1.
  return TimeCode::format(frame, m_storyBoard->getFPS(), int(mode));
}

QString StoryBoardHandle::getTimeCodeString(Larkmere::Panel *panel) const {
  if (!m_storyBoard || !panel || !panel->getScene()) return QString();
  return getTimeCodeString(panel->getTime(), TApp::instance()->getTimeCode());
}

QString StoryBoardHandle::getEmptyTimeCodeString() const {
  return TimeCode::empty(int(TApp::instance()->getTimeCode()));
}

QString StoryBoardHandle::getSceneNumber(Larkmere::Panel *panel) const {
  if (!m_storyBoard || !panel || !panel->getScene()) return QString();
  Larkmere::Scene *scene = panel->getScene();
  const QString s = QString::number(m_storyBoard->getSceneIndex(scene) + 1);
  const int p = scene->getPanelIndex(panel) + 1;
  const int n = scene->getPanelCount();
  const QString blank = QStringLiteral(" ");
  switch (TApp::instance()->getSceneNumbering()) {
  case TApp::ScenePanelNumber:
    if (n > 1) return s + QLatin1Char('.') + QString::number(p);
    break;
  case TApp::ScenePanelTotalNumber:
    if (n > 1)
      return blank + s + QLatin1Char('.') + QString::number(p) + QLatin1Char('/') +
             QString::number(n) + blank;
    break;
  case TApp::SceneNumberCont:
    if (!scene->isFirstPanel(panel)) return QStringLiteral(" CONT ");
    break;
  default: break;
  }
  return blank + s + blank;
}
