#include "model/camera.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "tools/cameratool.h"

Camera::Camera()
    : startLabel(QStringLiteral("A")), endLabel(QStringLiteral("B")),
      storyBoardHandle(TApp::instance()->getStoryBoardHandle()) {
  startScale = endScale = storyBoardHandle->getDefaultCameraSize();
  // New cameras take the labels set on the camera tool, unless both are the same.
  if (auto *tool = dynamic_cast<CameraTool *>(
          TApp::instance()->getToolHandle()->getTool(QStringLiteral("Camera")))) {
    const QString start = tool->getStartLabel();
    const QString end = tool->getEndLabel();
    if (start != end) {
      startLabel = start;
      endLabel = end;
    }
  }
}

void Camera::setStartPos(const QPointF &pos) {
  startPos = pos;
  hasStart = true;
}

void Camera::setEndPos(const QPointF &pos) {
  endPos = pos;
  hasEnd = true;
}

namespace {
QRectF boxRect(const StoryBoardHandle *handle, const QPointF &pos, double scale) {
  const QSize canvas = handle->getCanvasSize();
  const double aspect = handle->getCameraAspectRatio();
  double width, height;
  if (handle->getCameraVerticalFit()) {
    height = canvas.height() * scale;
    width = aspect * height;
  } else {
    width = canvas.width() * scale;
    height = width / aspect;
  }
  return QRectF(pos.x() - width / 2, pos.y() - height / 2, width, height);
}
} // namespace

QRectF Camera::getStartRect() const { return boxRect(storyBoardHandle, startPos, startScale); }

QRectF Camera::getEndRect() const { return boxRect(storyBoardHandle, endPos, endScale); }

Camera *Camera::clone() const {
  auto *c = new Camera(*this);
  return c;
}
