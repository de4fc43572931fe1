#include "app/storyboardhandle.h"

#include "app/panelhandle.h"
#include "export/exportcmd.h"
#include "model/modelservices.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include "framerate.h"
#include "timageio.h"
#include "timecode.h"
#include "texception.h"
#include "tpsdparser.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Only one side is fitted, so a scaled picture can still exceed the canvas on the other side.
// The other side is rounded to whole pixels: where it comes within a pixel of the canvas, it
// takes the canvas's size, since a row or column left empty there shows as a line at the
// picture's edge that the file does not have.
QImage StoryBoardHandle::fitToCanvas(const QImage &image, const QSize &canvas) {
  if (image.isNull() || image.size() == canvas) return image;
  if (image.width() <= canvas.width() && image.height() <= canvas.height()) return image;
  // Qt's smooth scaling loses the colours of 1-bit and palette pictures: scale 32-bit pixels.
  const QImage src = image.depth() < 32 ? image.convertToFormat(QImage::Format_ARGB32) : image;
  const bool toWidth = src.width() > src.height();
  const double scale =
      toWidth ? double(canvas.width()) / src.width() : double(canvas.height()) / src.height();
  const auto side = [scale](int length, int fitted) {
    const double exact = length * scale;
    return std::abs(exact - fitted) < 1.0 ? fitted : std::max(1, int(std::lround(exact)));
  };
  const QSize size = toWidth ? QSize(canvas.width(), side(src.height(), canvas.height()))
                             : QSize(side(src.width(), canvas.width()), canvas.height());
  return src.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

StoryBoardHandle::StoryBoardHandle() {
  // Made before any listener's, so that the time fields have the new rate before anyone hears
  // of it. A new rate changes every time shown, as a new time-code form does. A document read
  // announces its rate with the signal alone, so the signal is what is followed.
  connect(this, &StoryBoardHandle::storyBoardSwitched, this, &StoryBoardHandle::followFPS);
  connect(this, &StoryBoardHandle::FPSChanged, this, &StoryBoardHandle::followFPS);
  connect(this, &StoryBoardHandle::FPSChanged, this, &StoryBoardHandle::timeCodeChanged);
}

void StoryBoardHandle::followFPS() {
  if (m_storyBoard) FrameRate::current()->setFPS(m_storyBoard->getFPS());
}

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
  return m_storyBoard ? m_storyBoard->getCameraAspectRatio() : 1.33333;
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

QImage StoryBoardHandle::importImage(const QString &path, QString *error) const {
  if (!m_storyBoard) return QImage();
  const QImage image = TImageReader::load(path, error);
  if (image.isNull()) return QImage();
  return fitToCanvas(image, getCanvasSize());
}

QImage StoryBoardHandle::importPSDFlatImage(const QString &path) const {
  if (!m_storyBoard) return QImage();
  TPSDParser parser{TFilePath(path)};
  TRasterImageP flat;
  parser.load(flat, 0);
  return fitToCanvas(ExportCmd::rasterImageToImage(flat), getCanvasSize());
}

bool StoryBoardHandle::addSceneWithImage(const QString &path, QString *error) {
  const QImage image = sceneImage(path, error);
  return !image.isNull() && addSceneWithImage(image);
}

QImage StoryBoardHandle::sceneImage(const QString &path, QString *error) const {
  if (!m_storyBoard) return QImage();
  if (!isLayeredFile(path)) return importImage(path, error);
  try {
    return importPSDFlatImage(path);
  } catch (const TImageException &e) {
    if (error) *error = e.getMessage();
    return QImage();
  }
}

bool StoryBoardHandle::addSceneWithImage(const QImage &image) {
  if (!m_storyBoard || image.isNull()) return false;

  PanelHandle *panelHandle = TApp::instance()->getPanelHandle();
  Larkmere::Panel *current = panelHandle->getPanel();
  int index = 0;
  if (m_storyBoard->getPanelCount() > 0 && current)
    index = m_storyBoard->getSceneIndex(current->getScene()) + 1;
  // The editing layer's undoable command, which the model offers.
  Larkmere::Scene *scene = ModelServices::instance()->createScene(index);
  Larkmere::Panel *panel = scene ? scene->getPanel(0) : nullptr;
  Sketch *sketch = panel ? panel->getSketch() : nullptr;
  Layer *layer = sketch ? sketch->getLayer(0) : nullptr;
  if (!layer) return false;

  QImage target = layer->getImage();
  if (!target.isNull()) {
    const QSize canvas = getCanvasSize();
    QPainter p(&target);
    if (image.size() == canvas) {
      p.drawImage(0, 0, image);
    } else {
      p.fillRect(target.rect(), Qt::white);
      p.drawImage(int((canvas.width() - image.width()) * 0.5),
                  int((canvas.height() - image.height()) * 0.5), image);
    }
  }
  layer->setStatus(Layer::Modified);
  panelHandle->setPanel(panel);
  return true;
}

bool StoryBoardHandle::isLayeredFile(const QString &path) {
  // "PSD" as well: a layered file must never reach the plain picture reader, which knows none.
  return QFileInfo(path).suffix().compare(QLatin1String("psd"), Qt::CaseInsensitive) == 0;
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
