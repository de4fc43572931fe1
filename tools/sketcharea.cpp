#include "tools/sketcharea.h"
#include "tools/textedit.h"
#include "tools/texttool.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/layercmd.h"
#include "commands/putpixelsback.h"
#include "commands/vectorobjectselection.h"
#include "model/arrow.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/palette.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/textbox.h"
#include "model/vectormath.h"
#include "model/vectorobject.h"
#include "tools/cursors.h"
#include "tools/viewerinput.h"

#include "msgbox.h"
#include "texception.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <QTextDocument>
#include <QUrl>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {
int toolKeyCode(int key) {
  switch (key) {
  case Qt::Key_Escape: return 27;
  case Qt::Key_Tab: return -30;
  case Qt::Key_Backspace: return 8;
  case Qt::Key_Return: return 13;
  case Qt::Key_Insert: return -23;
  case Qt::Key_Delete: return -22;
  case Qt::Key_Home: return 22;
  case Qt::Key_End: return 23;
  case Qt::Key_PageUp: return 24;
  case Qt::Key_PageDown: return 25;
  case Qt::Key_Left: return 1018;
  case Qt::Key_Right: return 1019;
  case Qt::Key_Up: return 1020;
  case Qt::Key_Down: return 1021;
  case Qt::Key_CapsLock: return 1022;
  default: return key;
  }
}

// Shift 1, Control 2; Alt gives both bits whatever else is held.
unsigned toolKeyFlags(Qt::KeyboardModifiers m) {
  if (m & Qt::AltModifier) return 3;
  return ((m & Qt::ShiftModifier) ? 1u : 0u) | ((m & Qt::ControlModifier) ? 2u : 0u);
}

double scaleOf(const QTransform &m) { return std::sqrt(m.m11() * m.m11() + m.m12() * m.m12()); }

QCursor centredCursor(const QString &picture) {
  const QPixmap pixmap(picture);
  return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}

// Only local picture files of these suffixes (compared as written) are taken.
QString droppedPicture(const QMimeData *data) {
  static const QStringList suffixes = {"gif", "png", "bmp", "tiff", "tif", "jpg", "psd"};
  return droppedLocalFile(data, suffixes, Qt::CaseSensitive);
}

} // namespace

SketchArea::SketchArea(QWidget *parent)
    : QWidget(parent), m_toolHandle(TApp::instance()->getToolHandle()),
      m_panelHandle(TApp::instance()->getPanelHandle()),
      m_storyBoardHandle(TApp::instance()->getStoryBoardHandle()),
      // A middle press still reaches the tool.
      m_gestures(
          this, this, [this](const QPoint &p) { return winToWorld(p); }, GestureRouter::Options()) {
  setAttribute(Qt::WA_KeyCompression);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  connect(m_toolHandle, &ToolHandle::toolSwitched, this, &SketchArea::onToolSwitched);
  connect(m_toolHandle, &ToolHandle::gestureEndRequested, this, &SketchArea::endGesture);
  connect(m_panelHandle, &PanelHandle::panelSwitched, this, &SketchArea::onPanelSwitched);
  m_overlayTimer.setSingleShot(true);
  m_overlayTimer.setInterval(80);
  connect(&m_overlayTimer, &QTimer::timeout, this, [this] { update(); });
  m_hiddenCursor = centredCursor(QStringLiteral(":Resources/nodraw_visibility.png"));
  m_lockedCursor = centredCursor(QStringLiteral(":Resources/nodraw_lock.png"));
}

SketchArea::~SketchArea() {
  endGesture();
  // Tools keep the viewer lent last; none may keep this one.
  const auto tools = m_toolHandle->getToolsTable();
  for (TTool *tool : tools)
    if (tool) tool->forgetViewer(this);
  if (TTool *tool = m_toolHandle->getTool()) tool->forgetViewer(this);
}

TTool *SketchArea::currentTool() const { return m_toolHandle->getTool(); }

QRect SketchArea::visibleGlobalRect() const {
  // What the scroll areas and frames around the canvas leave of it.
  const QRect visible = visibleRegion().boundingRect();
  return visible.isEmpty() ? QRect() : QRect(mapToGlobal(visible.topLeft()), visible.size());
}

TTool *SketchArea::enabledTool() const {
  TTool *tool = currentTool();
  return tool && tool->isEnabled() ? tool : nullptr;
}

// --- Sketch and model notifications

Sketch *SketchArea::getSketch() const { return m_sketch; }

void SketchArea::setSketch(Sketch *sketch) {
  if (sketch == m_sketch) return;
  endGesture();
  if (m_sketch) disconnect(m_sketch.data(), nullptr, this, nullptr);
  m_sketch = sketch;
  m_drawingLayer = nullptr;
  forgetStrokeBase();
  if (!m_sketch) return;
  m_viewMatrix = m_sketch->getMainMatrix();
  const QSize canvas = m_storyBoardHandle->getCanvasSize();
  m_workPixmap = canvas.isValid() ? QPixmap(canvas) : QPixmap();
  if (!m_workPixmap.isNull()) m_workPixmap.fill(Qt::transparent);
  m_backupImage = m_sketch->getCurrentImageCopy();
  m_showsCurrentPanel = m_sketch->getPanel() && m_sketch->getPanel() == m_panelHandle->getPanel();
  connect(m_sketch.data(), &Sketch::sketchModified, this, &SketchArea::onSketchModified);
  connect(m_sketch.data(), &Sketch::layerChanged, this, &SketchArea::onLayerChanged);
  if (isVisible()) update();
}

void SketchArea::refreshBackup() {
  forgetStrokeBase();
  if (m_sketch) m_backupImage = m_sketch->getCurrentImageCopy();
}

void SketchArea::onSketchModified() {
  m_storyBoardHandle->setModified(true);
  if (m_sketch) m_viewMatrix = m_sketch->getMainMatrix();
  if (isVisible() && !m_drawing) {
    refreshBackup();
    update();
  }
}

void SketchArea::onLayerChanged() {
  refreshBackup();
  // The layer stack changed: a layer between strokes may be gone with it.
  if (!m_drawing) m_drawingLayer = nullptr;
  if (TTool *edit = m_toolHandle->getTool(QStringLiteral("Edit"))) {
    lendTo(edit);
    edit->onEnter();
  }
  // The frame drawn is the current layer's: the previous one's must not stay on the screen.
  if (isVisible() && m_sketch) update();
}

void SketchArea::onToolSwitched() {
  TTool *tool = currentTool();
  if (!isVisible() || !tool || !m_sketch) return;
  Layer *layer = m_sketch->getCurrentLayer();
  if (tool->getToolType() != TTool::RasterType && layer && !layer->isBackground())
    layer->updatePixmapBBox();
  // Each kind of tool shows other frames and another overlay.
  update();
}

// Only the current panel's canvas shows the tool's overlay: a canvas that gains or loses it
// repaints.
void SketchArea::onPanelSwitched() {
  endGesture();
  const bool current =
      m_sketch && m_sketch->getPanel() && m_sketch->getPanel() == m_panelHandle->getPanel();
  if (current != m_showsCurrentPanel && isVisible()) update();
  m_showsCurrentPanel = current;
}

// --- Coordinates

double SketchArea::getCameraAspectRatio() const {
  const QSize camera = m_storyBoardHandle->getCameraSize();
  if (camera.width() <= 0 || camera.height() <= 0) return 1.33;
  return double(camera.width()) / camera.height();
}

int SketchArea::getSelectedObjectIndex() const {
  // Read as this canvas draws it: that it shows the sketch is for the commands to ask.
  auto *selection =
      dynamic_cast<VectorObjectSelection *>(TApp::instance()->getSelectionHandle()->getSelectionOf(
          EditingWindowHandle::MainEditingWindow));
  if (!selection || !m_sketch || selection->getSketch() != m_sketch) return -1;
  return selection->getFirstIndex();
}

TPointD SketchArea::winToWorld(const QPoint &point) const {
  const QPointF p = getMatrix().inverted().map(QPointF(point));
  return TPointD(p.x(), p.y());
}

TPointD SketchArea::winToWorld(const TPointD &point) const {
  return winToWorld(QPoint(int(point.x), int(point.y)));
}

QRect SketchArea::winToWorld(const QRect &rect) const {
  return getMatrix().inverted().mapRect(rect);
}

QPointF SketchArea::winToWorldQt(const QPointF &point) const {
  return getMatrix().inverted().map(point);
}

QPoint SketchArea::winToWorldQt(const QPoint &point) const {
  return getMatrix().inverted().map(point);
}

QPointF SketchArea::worldToWin(const QPointF &point) const { return getMatrix().map(point); }

QPoint SketchArea::worldToWin(const QPoint &point) const { return getMatrix().map(point); }

double SketchArea::getScaleFactor() const { return scaleOf(m_viewMatrix); }

int SketchArea::pick(const TPoint &point) {
  if (!m_sketch) return -1;
  const QPointF p(point.x, point.y);
  for (int i = m_sketch->getVectorObjectCount() - 1; i >= 0; --i) {
    VectorObject *object = m_sketch->getVectorObject(i);
    if (object && object->shape().containsPoint(p, Qt::OddEvenFill)) return i;
  }
  return -1;
}

// --- Fitting and view changes

int SketchArea::heightForWidth(int width) const {
  return int(std::lround(width / getCameraAspectRatio()));
}

QSize SketchArea::sizeHint() const {
  if (!m_fitWidth) return QSize(widthForHeight(height()), QWidget::sizeHint().height());
  const int w = std::max(width(), 100);
  return QSize(w, heightForWidth(w));
}

int SketchArea::widthForHeight(int height) const {
  return int(std::lround(height * getCameraAspectRatio()));
}

void SketchArea::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  const double ratio = getCameraAspectRatio();
  // Never wider than the camera's proportions ask; a layout that has less room for it (beside
  // captions that keep their width) gets the camera's frame centred in what it gives.
  if (!m_fitWidth) setMaximumWidth(widthForHeight(height()));
  const QSize canvas = m_storyBoardHandle->getCanvasSize();
  if (canvas.width() <= 0 || canvas.height() <= 0) {
    m_fitMatrix = QTransform();
    return;
  }
  // The camera's frame: where the layout gives more room one way than the camera's proportions
  // use, the frame is centred in it, so the canvas is never cut.
  double frameW = width(), frameH = height();
  if (frameW > frameH * ratio)
    frameW = frameH * ratio;
  else
    frameH = frameW / ratio;
  const double left = (width() - frameW) / 2, top = (height() - frameH) / 2;
  if (m_storyBoardHandle->getCameraVerticalFit()) {
    const double d = frameH / canvas.height();
    m_fitMatrix = QTransform(d, 0, 0, d, left + (frameW - canvas.width() * d) / 2, top);
  } else {
    const double d = frameW / canvas.width();
    m_fitMatrix = QTransform(d, 0, 0, d, left, top + (frameH - canvas.height() * d) / 2);
  }
}

void SketchArea::storeViewMatrix() {
  if (m_sketch) m_sketch->setMainMatrix(m_viewMatrix);
}

void SketchArea::quickRepaint() {
  m_quickRepaint = true;
  repaint();
  m_quickRepaint = false;
  m_overlayTimer.start();
}

void SketchArea::panQt(const QPoint &delta) {
  if (delta.isNull() || !m_sketch) return;
  m_viewMatrix.translate(delta.x(), delta.y());
  storeViewMatrix();
  quickRepaint();
}

void SketchArea::zoomQt(const QPoint &center, double factor) {
  if (factor == 1 || factor <= 0 || !m_sketch) return;
  const double s = scaleOf(m_viewMatrix) * factor;
  if (s < 0.1 || s > 10) return;
  const QPoint z = m_fitMatrix.inverted().map(center);
  m_viewMatrix = m_viewMatrix * QTransform::fromTranslate(-z.x(), -z.y()) *
                 QTransform::fromScale(factor, factor) * QTransform::fromTranslate(z.x(), z.y());
  storeViewMatrix();
  TTool *tool = currentTool();
  if (tool &&
      (tool->getToolType() == TTool::RasterType || tool->getToolType() == TTool::LayerEditType))
    tool->updateCursor();
  quickRepaint();
}

void SketchArea::rotate(const TPointD &center, double angle) {
  if (angle == 0 || !m_sketch) return;
  m_viewMatrix.translate(center.x, center.y);
  m_viewMatrix.rotate(angle);
  m_viewMatrix.translate(-center.x, -center.y);
  storeViewMatrix();
  repaint();
}

void SketchArea::resetRotation() {
  if (!m_sketch) return;
  const QTransform &m = m_viewMatrix;
  if (m.m11() * m.m22() - m.m12() * m.m21() == 0) return;
  m_viewMatrix = VectorMath::unrotated(m_viewMatrix, m_storyBoardHandle->getCanvasSize());
  storeViewMatrix();
  repaint();
}

Text *SketchArea::addText(const QPointF &pos) {
  if (!m_sketch) return nullptr;
  Text *text = m_sketch->addText(pos);
  update();
  return text;
}

// --- Painting

void SketchArea::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  const QRect updateRect = e->rect();
  if (!m_sketch) {
    p.fillRect(updateRect, grey190);
    return;
  }
  const QRect strokeArea = paintStrokeArea(p, updateRect);
  // What follows would only set the painter up for objects that paint elsewhere.
  if (!strokeArea.isNull() && strokeAreaShowsNoObject(strokeArea, currentTool())) return;
  if (strokeArea.isNull()) p.fillRect(updateRect, grey190);
  p.setClipRect(updateRect);
  p.setTransform(getMatrix());
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::NoBrush);
  if (strokeArea.isNull()) paintLayers(p, updateRect);

  TTool *tool = currentTool();
  if (!tool) return;
  const int type = tool->getToolType();
  if (m_showVectorObjects) paintObjects(p, tool);
  if ((m_drawing || m_quickRepaint) && type != TTool::PixelSelectionType) return;
  Layer *layer = m_sketch->getCurrentLayer();
  if (layer && type == TTool::RasterType && !layer->isBackground()) paintLayerFrame(p, layer, true);
  if (layer && type == TTool::PixelSelectionType) paintLayerFrame(p, layer, false);
  if (m_sketch->getPanel() && m_sketch->getPanel() == m_panelHandle->getPanel()) {
    // While the exposure sheet holds the tools, the main window's own Selection tool still shows
    // what it selected here.
    const EditingWindowHandle *windows = TApp::instance()->getEditingWindowHandle();
    if (TTool *shown = windows->toolShownIn(EditingWindowHandle::MainEditingWindow)) {
      p.save();
      shown->drawOn(p, this);
      p.restore();
    }
  }
}

namespace {
// The whole-pixel offset of a matrix that only translates by whole pixels.
bool wholeShift(const QTransform &m, QPoint &offset) {
  if (m.type() > QTransform::TxTranslate) return false;
  const double dx = std::round(m.dx()), dy = std::round(m.dy());
  if (dx != m.dx() || dy != m.dy()) return false;
  offset = QPoint(int(dx), int(dy));
  return true;
}

bool isOpaqueIn(const QImage &image, const QRect &rect) {
  const QRect r = rect & image.rect();
  if (r != rect || image.format() != QImage::Format_ARGB32_Premultiplied) return false;
  // Checked at every repaint of a stroke, so four lanes at a time.
  const int w = r.width();
  const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
  const QRgb *line =
      reinterpret_cast<const QRgb *>(image.constBits()) + r.top() * stride + r.left();
  QRgb a0 = 0xffffffff, a1 = a0, a2 = a0, a3 = a0;
  for (int y = 0; y < r.height(); ++y, line += stride) {
    int x = 0;
    for (; x + 4 <= w; x += 4) {
      a0 &= line[x];
      a1 &= line[x + 1];
      a2 &= line[x + 2];
      a3 &= line[x + 3];
    }
    for (; x < w; ++x)
      a0 &= line[x];
  }
  return qAlpha(a0 & a1 & a2 & a3) == 255;
}
} // namespace

// A repaint during a stroke on an unscaled view: the layers under the stroke's layer come
// composed once per stroke, and the others are blended straight onto the widget. Over an opaque
// base this gives the very pixels of composing the area apart and then drawing it; anywhere
// else (a scaled or rotated view or layer, a base with transparent pixels) it answers a null
// rectangle and the area is composed as usual; else the update's area, in sketch units.
QRect SketchArea::paintStrokeArea(QPainter &p, const QRect &updateRect) {
  if (!m_drawing || !m_drawingLayer) return QRect();
  const int index = m_sketch->getLayerIndex(m_drawingLayer);
  if (index < 0) return QRect();
  QPoint view;
  if (!wholeShift(getMatrix(), view)) return QRect();
  const int first = std::max(index, 1);
  const int count = m_sketch->getLayerCount();
  QVarLengthArray<QPoint, 16> offsets(count);
  for (int i = first; i < count; ++i) {
    Layer *l = m_sketch->getLayer(i);
    if (l->isHidden()) continue;
    if (!wholeShift(l->getCurrentMatrix(), offsets[i])) return QRect();
    offsets[i] += l->getTopLeftCorner();
  }
  const QRect canvas(QPoint(0, 0), m_storyBoardHandle->getCanvasSize());
  const QRect r = updateRect.translated(-view) & canvas;
  if (r.isEmpty()) return QRect();
  if (m_strokeBase.isNull()) {
    m_strokeBase = m_sketch->getLowerLayersImage(first);
    if (m_strokeBase.format() != QImage::Format_ARGB32_Premultiplied) return QRect();
    // Opaque premultiplied pixels are the very words of opaque RGB32 ones. On the background
    // itself the stroke may change the base, so there each area is checked as it comes.
    const QImage &base = m_strokeBase;
    m_strokeBaseView = QImage(base.constBits(), base.width(), base.height(), base.bytesPerLine(),
                              QImage::Format_RGB32);
    m_strokeBaseOpaque = index > 0 && isOpaqueIn(base, base.rect());
  }
  if (!m_strokeBaseOpaque && !isOpaqueIn(m_strokeBase, r)) return QRect();

  // The painter is as the widget gives it: no transform, no clip but the update's.
  if (!canvas.translated(view).contains(updateRect)) p.fillRect(updateRect, grey190);
  p.setCompositionMode(QPainter::CompositionMode_Source); // the base is opaque here
  p.drawImage(r.topLeft() + view, m_strokeBaseView, r);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (int i = first; i < count; ++i) {
    Layer *l = m_sketch->getLayer(i);
    if (l->isHidden()) continue;
    // The stroke's layer as the latest update took it, which spares asking the layer again.
    const bool stroke = i == index && !m_strokeLayerImage.isNull();
    const QImage other = stroke ? QImage() : l->getImage();
    const QImage &image = stroke ? m_strokeLayerImage : other;
    const QRect source = r.translated(-offsets[i]) & image.rect();
    if (!source.isEmpty()) p.drawImage(source.topLeft() + offsets[i] + view, image, source);
  }
  return updateRect.translated(-view);
}

namespace {
QRectF everywhere() {
  const double huge = 1e15;
  return QRectF(-huge, -huge, 2 * huge, 2 * huge);
}

// Where an object may paint, in sketch units, with room for what it draws beyond its outline; an
// infinite rectangle for a kind not known here.
QRectF paintedArea(const VectorObject *object) {
  if (auto *arrow = dynamic_cast<const Arrow *>(object)) {
    // The outline's pen, and the label's letters, as tall as the narrower end is wide, written
    // along the centre line.
    const double width = std::max(arrow->getStartWidth(), arrow->getEndWidth());
    const double margin = arrow->borderSize + 6 * width + 2;
    return arrow->boundingRect().adjusted(-margin, -margin, margin, margin);
  }
  if (auto *text = dynamic_cast<const Text *>(object)) {
    // The whole document is drawn, even beyond the rectangle, and letters may lean out of it.
    const QRectF box = text->boundingRect();
    const QTextDocument *document = text->getDocument();
    const QRectF page = document ? box | QRectF(box.topLeft(), document->size()) : box;
    const double margin = page.height() / 4 + 8;
    return page.adjusted(-margin, -margin, margin, margin);
  }
  return everywhere();
}
} // namespace

// Whether a repaint of a stroke's area, given in sketch units, needs no object drawn over the
// layers: during a stroke only the objects are drawn after them (the tool and the frames are not).
bool SketchArea::strokeAreaShowsNoObject(const QRect &area, TTool *tool) {
  if (!tool || !m_showVectorObjects) return true;
  if (tool->getToolType() == TTool::PixelSelectionType) return false;
  // Other kinds of tool show the layers' animation arrows too.
  if (tool->getToolType() != TTool::RasterType) return false;
  const Camera *camera = m_sketch->getCamera();
  if (!m_strokeObjectsKnown) {
    m_strokeObjectAreas.clear();
    const int selected = getSelectedObjectIndex(); // its handles may be anywhere near it
    for (int i = 0; i < m_sketch->getVectorObjectCount(); ++i) {
      const VectorObject *object = m_sketch->getVectorObject(i);
      if (object != camera)
        m_strokeObjectAreas.push_back(i == selected ? everywhere() : paintedArea(object));
    }
    m_strokeCameraClear = camera ? camera->clearArea(1) : QRectF();
    m_strokeObjectsKnown = true;
  }
  const QRectF a(area);
  for (const QRectF &painted : m_strokeObjectAreas)
    if (painted.intersects(a)) return false;
  if (!camera) return true;
  return m_strokeCameraClear.isNull() ? camera->drawsNothingIn(a, 1)
                                      : m_strokeCameraClear.contains(a);
}

void SketchArea::forgetStrokeBase() {
  m_strokeObjectsKnown = false;
  m_strokeLayerImage = QImage();
  m_strokeBaseView = QImage();
  m_strokeBase = QImage();
  m_strokeBaseOpaque = false;
}

// The general path: the paint event has already tried the stroke's fast path.
void SketchArea::paintLayers(QPainter &p, const QRect &updateRect) {
  const QSize canvas = m_storyBoardHandle->getCanvasSize();
  const QRect wanted = winToWorld(updateRect).adjusted(-1, -1, 1, 1);
  // Only canvas pixels: a piece reaching past the edge would bring transparent pixels that the
  // smooth scaling blends into the edge, a fringe a whole repaint does not draw.
  const QRect r = wanted & QRect(QPoint(0, 0), canvas);
  if (r.isEmpty()) return;
  if (wanted.width() > canvas.width() && wanted.height() > canvas.height()) {
    const QImage image = m_sketch->getOverallImage(false, false, Qt::white, 1.0, true);
    if (!image.isNull()) p.drawImage(QPoint(0, 0), image);
  } else {
    const QImage image = m_sketch->getOverallImage(r);
    if (!image.isNull()) p.drawImage(r.topLeft(), image);
  }
}

void SketchArea::paintObjects(QPainter &p, TTool *tool) {
  const double s = scaleOf(getMatrix());
  const int selected = getSelectedObjectIndex();
  // The camera, first in the list when the panel has one, is drawn over the other objects.
  Camera *camera = m_sketch->getCamera();
  for (int i = 0; i < m_sketch->getVectorObjectCount(); ++i) {
    VectorObject *object = m_sketch->getVectorObject(i);
    if (object == camera) continue;
    p.save();
    object->draw(p, false);
    p.restore();
    if (i == selected) {
      p.save();
      object->drawTools(p, s);
      p.restore();
    }
  }
  if (camera) {
    if (tool->getName() == "CameraTool") {
      p.save();
      camera->drawTools(p, s);
      p.restore();
    }
    p.save();
    camera->draw(p, false);
    p.restore();
  }
  if (tool->getToolType() == TTool::RasterType) return;
  for (int i = 0; i < m_sketch->getLayerCount(); ++i) {
    Layer *layer = m_sketch->getLayer(i);
    if (layer->isHidden() || !layer->hasAnimation()) continue;
    p.save();
    layer->drawAnimationArrow(p, m_sketch);
    p.restore();
  }
}

void SketchArea::paintLayerFrame(QPainter &p, Layer *layer, bool withBox) {
  const QSize canvas = m_storyBoardHandle->getCanvasSize();
  const QTransform m = layer->getCurrentMatrix();
  p.save();
  p.setPen(borderPixmapColor);
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(m.map(QPolygonF(QRectF(QPointF(0, 0), QSizeF(canvas)))));
  if (withBox) {
    p.setTransform(m, true);
    p.setPen(borderBBoxColor);
    p.drawRect(layer->getBBox());
  }
  p.restore();
}

// --- Stroke images

void SketchArea::startDrawing() {
  if (!m_sketch) return;
  m_sketch->startDrawing();
  m_drawingLayer = m_sketch->getCurrentLayer();
  m_drawing = true;
  forgetStrokeBase();
}

void SketchArea::updateDrawing(const QRect &rect, double opacity, bool erase) {
  Layer *layer = m_drawingLayer;
  if (!layer) return;
  // A stroke takes the layer's image once, and again only once the layer's pixels were replaced:
  // asking the layer at every step costs as much as repainting the step. The image is taken after
  // the enlargement, so that it is the memory the layer keeps, and it has no second holder, which
  // would make the painter below copy the pixels.
  QImage taken;
  QImage &img = m_drawing ? m_strokeLayerImage : taken;
  if (img.isNull() || layer->getPixelsSerial() != m_strokeLayerSerial) {
    if (!layer->isBackground()) layer->enlargePixmap();
    m_strokeLayerSerial = layer->getPixelsSerial();
    img = layer->getImage();
  }
  if (img.isNull()) return;
  const QRect r1 = rect & img.rect();
  if (opacity != 1.0) {
    const QRect r2 = layer->getCurrentMatrix().inverted().mapRect(rect) & img.rect();
    m_workDirty |= r2;
    // The area is rebuilt from the pixels before the stroke, so a stroke never builds up over
    // itself; on the background the eraser's work paints white.
    const QRect r = layer->isBackground() ? r1 : r2;
    putPixelsBack(img, r.topLeft(), m_backupImage, r);
    QPainter p(&img);
    if (erase && !layer->isBackground())
      p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setOpacity(opacity);
    p.drawPixmap(r.topLeft(), m_workPixmap, r);
  }
  m_drawingArea = m_drawingArea.isNull() ? rect : m_drawingArea.united(rect);
  const QRect repaint = getMatrix().mapRect(r1).adjusted(-1, -1, 1, 1);
  if (m_drawing) m_strokeRepaint |= repaint;
  update(repaint);
}

void SketchArea::updateBackupAndWorkImages() {
  if (m_drawingLayer && m_sketch && !m_drawingArea.isNull()) {
    const QRect a = m_drawingLayer->getCurrentMatrix().inverted().mapRect(m_drawingArea);
    // A stroke at full opacity leaves the work pixmap clean.
    if (!m_workPixmap.isNull() && !m_workDirty.isEmpty()) {
      QPainter p(&m_workPixmap);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.fillRect(a | m_workDirty, Qt::transparent);
    }
    const QRect b = m_drawingLayer->isBackground() ? m_drawingArea : a;
    putPixelsBack(m_backupImage, b.topLeft(), m_sketch->getCurrentImage(), b);
  }
  m_drawingArea = QRect();
  m_workDirty = QRect();
  forgetStrokeBase();
  repaintStrokeArea();
}

// The stroke's repaints left out the layer frames and the overlay; they come back where the
// stroke was once the drawing flag is lowered, which the tool does right after this.
void SketchArea::repaintStrokeArea() {
  if (!m_strokeRepaint.isEmpty()) update(m_strokeRepaint);
  m_strokeRepaint = QRect();
}

// The pixels of a stroke no tool recorded go back to the backup taken before it.
void SketchArea::rollBackStroke() {
  if (!m_drawing) return;
  m_drawing = false;
  Layer *layer = m_drawingLayer;
  QImage img = layer ? layer->getImage() : QImage();
  if (img.size() == m_backupImage.size()) putPixelsBack(img, QPoint(0, 0), m_backupImage);
  if (!m_workPixmap.isNull()) m_workPixmap.fill(Qt::transparent);
  m_drawingArea = QRect();
  m_workDirty = QRect();
  m_strokeRepaint = QRect(); // all of it repaints below
  forgetStrokeBase();
  if (m_sketch) m_sketch->notifySketchModified();
  update();
}

// --- Cursors

void SketchArea::updateCursor(const QCursor &cursor) {
  Layer *layer = m_sketch ? m_sketch->getCurrentLayer() : nullptr;
  if (!m_sketch)
    setCursor(cursor);
  else if (!layer)
    setCursor(Qt::ForbiddenCursor);
  else if (layer->isHidden())
    setCursor(layer->isLocked() ? m_lockedCursor : m_hiddenCursor);
  else if (layer->isLocked())
    setCursor(m_lockedCursor);
  else
    setCursor(cursor);
}

void SketchArea::setCursorForTool(TTool *tool) { setViewerCursor(this, tool); }

// --- Pointer input

void SketchArea::chooseShownPanel() {
  if (m_sketch && m_sketch->getPanel()) m_panelHandle->setPanel(m_sketch->getPanel());
}

// A press chooses the shown panel, as focus entering the area does: the area may have kept the
// focus while the arrow keys stepped to another panel, and then no focus event comes.
void SketchArea::mousePressEvent(QMouseEvent *e) {
  chooseShownPanel();
  m_gestures.press(e, enabledTool());
}

void SketchArea::mouseMoveEvent(QMouseEvent *e) { m_gestures.move(e, enabledTool()); }

void SketchArea::mouseReleaseEvent(QMouseEvent *e) {
  m_gestures.release(e, enabledTool());
  rollBackStroke();
}

// Ends a gesture still open (its tool's leftButtonUp at the latest point), then takes back a
// stroke that the tool left unrecorded. Called at releases and before the tool, panel or sketch
// changes.
void SketchArea::endGesture() {
  m_gestures.endGesture();
  rollBackStroke();
}

void SketchArea::mouseDoubleClickEvent(QMouseEvent *e) { m_gestures.doubleClick(e, enabledTool()); }

void SketchArea::tabletEvent(QTabletEvent *e) { eraserEnd(m_gestures.tablet(e)); }

void SketchArea::eraserEnd(bool touching) {
  if (m_eraserEnd.update(m_toolHandle, touching) && m_sketch) {
    m_sketch->startDrawing();
    refreshBackup();
  }
}

void SketchArea::wheelEvent(QWheelEvent *e) {
  // The open text editor sits over its box: zooming under it would leave it elsewhere.
  if (const auto *text = dynamic_cast<const TextTool *>(currentTool()))
    if (text->getTextEdit() && text->getTextEdit()->isVisible()) return;
  chooseShownPanel();
  const QPoint delta = e->angleDelta();
  const int d = delta.y() != 0 ? delta.y() : delta.x();
  zoomQt(e->position().toPoint(), std::exp(d * 0.001));
}

// --- Keys

bool SketchArea::event(QEvent *e) {
  m_heldToolKey.handle(m_toolHandle, e, "SketchArea");
  return QWidget::event(e);
}

void SketchArea::keyPressEvent(QKeyEvent *e) {
  TTool *tool = currentTool();
  if (!tool) return;
  lendTo(tool);
  tool->keyDown(toolKeyCode(e->key()), toolKeyFlags(e->modifiers()), TPoint(0, 0));
  if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) stepPanel(e->key());
}

// Left and Right make the panel before or after the current one current, outside a stroke.
void SketchArea::stepPanel(int key) {
  Larkmere::Panel *panel = m_panelHandle->getPanel();
  Larkmere::StoryBoard *sb = m_storyBoardHandle->getStoryBoard();
  if (!panel || !sb || m_drawing) return;
  const int index = panel->getGlobalIndex();
  if (key == Qt::Key_Left && index > 0) m_panelHandle->setPanel(sb->getPanel(index - 1));
  if (key == Qt::Key_Right && index < sb->getPanelCount() - 1)
    m_panelHandle->setPanel(sb->getPanel(index + 1));
}

void SketchArea::keyReleaseEvent(QKeyEvent *e) {
  TTool *tool = currentTool();
  if (!tool) return;
  lendTo(tool);
  e->ignore();
}

// --- Enter, leave, focus

void SketchArea::enterEvent(QEnterEvent *) {
  TTool *tool = currentTool();
  if (tool) {
    lendTo(tool);
    tool->onEnter();
    setCursorForTool(tool);
  }
  if (m_sketch && !m_drawing) {
    if (tool && tool->getToolType() == TTool::RasterType) m_sketch->startDrawing();
    refreshBackup();
  }
  update();
}

void SketchArea::leaveEvent(QEvent *) {
  if (TTool *tool = currentTool()) tool->onLeave();
}

void SketchArea::focusInEvent(QFocusEvent *e) {
  emit focusIn();
  QWidget::focusInEvent(e);
}

void SketchArea::contextMenuEvent(QContextMenuEvent *) {}

// --- Dropped pictures

void SketchArea::dragEnterEvent(QDragEnterEvent *e) {
  if (!droppedPicture(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void SketchArea::dropEvent(QDropEvent *e) {
  const QString path = droppedPicture(e->mimeData());
  if (path.isEmpty()) return;
  importImage(path);
  e->acceptProposedAction();
}

void SketchArea::importImage(const QString &path) {
  if (!m_sketch) return;
  QString error;
  if (!PanelCmd::importImageFile(m_sketch, path, &error) && m_sketch->getCurrentLayer())
    MsgBox(LkWarning, cannotReadFileMessage(path, error));
}
