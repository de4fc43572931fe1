#include "tools/rastertool.h"

#include "app/tapp.h"
#include "commands/layerpixels.h"
#include "commands/putpixelsback.h"
#include "commands/undo.h"
#include "model/layer.h"
#include "model/sketch.h"

#include "pixmapcursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QUndoCommand>

#include <algorithm>
#include <cmath>

namespace {
// The largest brush outline a cursor shows, in screen pixels; a larger brush shows this much.
constexpr double kMaxCursorPixels = 2000;

// The ellipse band of the width inside the square of side n, inset from its edge.
void fillBand(QPainter &p, int n, int inset, int width, const QColor &color) {
  QPainterPath band;
  band.addEllipse(QRectF(inset, inset, n - 2 * inset, n - 2 * inset));
  const int hole = n - 2 * (inset + width);
  if (hole > 0) band.addEllipse(QRectF(inset + width, inset + width, hole, hole));
  p.fillPath(band, color);
}

// The brush outline `pixels` screen pixels across: a black ring around a white one and a black
// dot with white ones around it at the centre, lines as wide as a window pixel. Drawn in screen
// pixels and shown at the ratio, it is as large as the brush paints and sharp on any screen.
QPixmap outlinePicture(double pixels, double ratio) {
  const int n = std::max(1, int(pixels));
  const int line = std::max(1, qRound(ratio));
  QPixmap picture(n, n);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  fillBand(p, n, 0, line, Qt::black);
  fillBand(p, n, line, line, Qt::white);
  const int at = qRound(n / 2.0 - line / 2.0);
  const auto dot = [&](int dx, int dy, const QColor &color) {
    p.fillRect(QRect(at + dx, at + dy, line, line), color);
  };
  dot(0, 0, Qt::black);
  for (const QPoint &o : {QPoint(-line, 0), QPoint(line, 0), QPoint(0, -line), QPoint(0, line)})
    dot(o.x(), o.y(), Qt::white);
  p.end();
  picture.setDevicePixelRatio(ratio);
  return picture;
}

// The pixels of the image in the area; none for an empty area, which QImage::copy takes for the
// whole image.
QImage copyOf(const QImage &image, const QRect &area) {
  return area.isEmpty() ? QImage() : image.copy(area);
}

// One finished stroke: the touched area of the layer before and after it, and the layer's form
// (a crop after the stroke moves its pivot). The first redo, run by the push, finds the stroke
// already painted. The pixels and form after the stroke are the layer's own until the first undo,
// which takes them before putting the earlier ones back: a stroke ends with one copy of its area
// instead of two.
class UndoRasterStroke final : public QUndoCommand {
public:
  // A layer index of -1 holds the layer itself; otherwise the layer is looked up by index at
  // every undo and redo.
  UndoRasterStroke(const QString &text, Sketch *sketch, Layer *layer, int layerIndex,
                   const QImage &before, const LayerForm &found, const QRect &area,
                   const QTransform &matrix)
      : QUndoCommand(text), m_sketch(sketch), m_layer(layerIndex < 0 ? layer : nullptr),
        m_layerIndex(layerIndex), m_before(before), m_found(found), m_area(area), m_matrix(matrix) {
    m_sketch->addRef();
    if (m_layer) m_layer->addRef();
  }
  ~UndoRasterStroke() override {
    if (m_layer) m_layer->release();
    m_sketch->release();
  }

  void undo() override {
    Layer *l = layer();
    if (l && m_left.isNull()) m_left = LayerForm(l);
    if (l && m_after.isNull()) m_after = takePixels(l);
    apply(m_before, m_found);
  }
  void redo() override {
    if (m_firstTime) {
      m_firstTime = false;
      if (Layer *l = layer()) markModified(l);
      return;
    }
    apply(m_after, m_left);
  }

private:
  Layer *layer() const { return m_layerIndex < 0 ? m_layer : m_sketch->getLayer(m_layerIndex); }
  bool isBackground(Layer *l) const {
    return m_layerIndex < 0 ? l->isBackground() : m_layerIndex <= 0;
  }

  void apply(const QImage &image, const LayerForm &form) {
    Layer *l = layer();
    if (!l) return;
    putBack(l, image);
    form.restore(l);
    markModified(l);
  }

  // The layer's pixels where putBack puts them.
  QImage takePixels(Layer *l) const {
    if (isBackground(l)) return copyOf(l->getImage(), m_area);
    l->enlargePixmap();
    return copyOf(l->getImage(), m_matrix.mapRect(m_area));
  }

  void putBack(Layer *l, const QImage &image) const {
    if (image.isNull()) return;
    if (!isBackground(l)) l->enlargePixmap();
    QImage pixels = l->getImage();
    putPixelsBack(pixels, isBackground(l) ? m_area.topLeft() : m_matrix.mapRect(m_area).topLeft(),
                  image);
  }

  void markModified(Layer *l) const {
    l->setStatus(Layer::Modified);
    m_sketch->notifySketchModified();
  }

  Sketch *m_sketch;
  Layer *m_layer;
  int m_layerIndex;
  QImage m_before, m_after;
  LayerForm m_found, m_left;
  QRect m_area;
  bool m_firstTime = true;
  QTransform m_matrix;
};

bool takesStrokes(const Layer *layer) { return layer && !layer->isHidden() && !layer->isLocked(); }
} // namespace

QPixmap emptyBrush(double size) {
  const int n = std::max(1, int(size));
  QPixmap brush(n, n);
  brush.fill(Qt::transparent);
  return brush;
}

RasterTool::RasterTool(std::string toolName, const char *secondName, Range size, Range second)
    : TTool(std::move(toolName)), m_size("Size:", size.min, size.max, size.value),
      m_second(secondName, second.min, second.max, second.value) {
  m_properties.bind(m_size);
  m_properties.bind(m_second);
}

RasterTool::~RasterTool() = default;

// The labels are translated in the context of each tool's own class.
void RasterTool::updateTranslation() {
  const char *context = metaObject()->className();
  m_size.setQStringName(QCoreApplication::translate(context, "Size:"));
  m_second.setQStringName(QCoreApplication::translate(context, m_second.getName().c_str()));
}

TThickPoint RasterTool::strokePoint(const TPointD &pos, const TMouseEvent &e) const {
  return TThickPoint(pos.x, pos.y, m_pressureOn ? e.pressure : 255);
}

void RasterTool::leftButtonDown(const TPointD &pos, const TMouseEvent &e) {
  m_pressureOn = TApp::instance()->getPenPressure();
  m_strokeViewer = getViewer();
  m_stroke.start(strokePoint(pos, e));
  m_sketch = m_strokeViewer ? m_strokeViewer->getSketch() : nullptr;
  m_layer = nullptr;
  if (!m_sketch || !takesStrokes(m_sketch->getCurrentLayer())) return;
  m_layer = m_sketch->getCurrentLayer();
  m_found = LayerForm(m_layer);
  onStrokeStart();
  m_strokeViewer->startDrawing();
  m_strokeViewer->m_drawing = true;
}

bool RasterTool::canPaint() const {
  return m_layer && m_sketch->getCurrentLayer() == m_layer && takesStrokes(m_layer);
}

void RasterTool::leftButtonDrag(const TPointD &pos, const TMouseEvent &e) {
  if (!canPaint()) return;
  const StrokePoints::Piece piece = m_stroke.add(strokePoint(pos, e));
  if (piece != StrokePoints::None) paintPiece(piece, nullptr);
}

void RasterTool::leftButtonUp(const TPointD &pos, const TMouseEvent &e) {
  if (!m_layer) return;
  if (!canPaint()) {
    abandonStroke();
    return;
  }
  const TThickPoint release = strokePoint(pos, e);
  paintPiece(StrokePoints::None, &release);
  finishStroke();
}

void RasterTool::setUpPainter(QPainter &p, bool) const {
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

namespace {
bool fullPressure(std::initializer_list<TThickPoint> points) {
  for (const TThickPoint &q : points)
    if (q.thick != 255) return false;
  return true;
}
} // namespace

// A piece of the stroke: the line or arc a move added, or with a release point the end piece (a
// single dab when no move was taken), which ends on the release point. Stamps are scaled only
// where some point is below full pressure.
QRect RasterTool::drawPiece(QPainter &p, StrokePoints::Piece piece,
                            const TThickPoint *release) const {
  QRect rect;
  const QPixmap *brush = getBrush();
  if (release && m_stroke.size() == 1) {
    if (brush)
      addPoint(p, *brush, *release, rect, true);
    else
      addPoint(p, *release, rect);
  } else if (release) {
    const TThickPoint &mid = m_stroke.fromEnd(1);
    if (brush)
      addLine(p, *brush, mid, *release, rect, !fullPressure({mid, *release}));
    else
      addEndLine(p, mid, *release, rect);
  } else if (piece == StrokePoints::Line) {
    const TThickPoint &a = m_stroke.fromEnd(2), &b = m_stroke.fromEnd(1);
    if (brush)
      addLine(p, *brush, a, b, rect, !fullPressure({a, b}));
    else
      addLine(p, a, b, rect);
  } else {
    const TThickPoint &a = m_stroke.fromEnd(3), &b = m_stroke.fromEnd(2), &c = m_stroke.fromEnd(1);
    if (brush)
      addArc(p, *brush, a, b, c, rect, !fullPressure({a, b, c}));
    else
      addArc(p, a, b, c, rect);
  }
  return rect;
}

void RasterTool::paintPiece(StrokePoints::Piece piece, const TThickPoint *release) {
  const double opacity = strokeOpacity();
  const bool direct = opacity == 1.0;
  QImage layerImage;
  QPainter p;
  if (direct) {
    if (!m_layer->isBackground()) m_layer->enlargePixmap();
    layerImage = m_layer->getImage();
    p.begin(&layerImage);
  } else {
    p.begin(m_strokeViewer->getSketchWorkPixmap());
  }
  p.setTransform(m_layer->getCurrentMatrix().inverted());
  setUpPainter(p, direct);
  const QRect rect = drawPiece(p, piece, release);
  p.end();
  const int m = repaintMargin();
  m_strokeViewer->updateDrawing(rect.adjusted(-m, -m, m, m), opacity, erases());
}

QUndoCommand *RasterTool::makeRecord() {
  // The area is in world coordinates; the matrix maps it onto the layer's image.
  const bool byIndex = recordsLayerIndex();
  const QTransform matrix = m_sketch->isXSheetSketch() && !byIndex
                                ? m_strokeViewer->getMatrix().inverted()
                                : m_layer->getCurrentMatrix().inverted();
  const QRect area = m_strokeViewer->getDrawingArea();
  const QImage before = copyOf(*m_strokeViewer->getSketchBackupImage(), matrix.mapRect(area));
  const int index = byIndex ? m_sketch->getCurrentLayerIndex() : -1;
  return new UndoRasterStroke(recordText(), m_sketch, m_layer, index, before, m_found, area,
                              matrix);
}

void RasterTool::finishStroke() {
  Undo::push(makeRecord());
  m_strokeViewer->updateBackupAndWorkImages();
  m_strokeViewer->m_drawing = false;
  m_layer = nullptr;
}

// The stroke's layer was hidden, locked or left while the button was held: what the stroke
// painted is taken back from the viewer's copy of the layer as it was before.
void RasterTool::abandonStroke() {
  const QRect area = m_strokeViewer->getDrawingArea();
  const QRect mapped = m_layer->getCurrentMatrix().inverted().mapRect(area);
  QImage pixels = m_layer->getImage();
  putPixelsBack(pixels, mapped.topLeft(), *m_strokeViewer->getSketchBackupImage(), mapped);
  m_strokeViewer->updateBackupAndWorkImages();
  m_strokeViewer->m_drawing = false;
  m_layer = nullptr;
}

bool RasterTool::isOnBackground() const { return m_layer && m_layer->isBackground(); }

double RasterTool::getViewScale() const {
  const QTransform m = getViewer()->getMatrix();
  return std::sqrt(m.m11() * m.m11() + m.m12() * m.m12());
}

void RasterTool::showOutlineCursor(double d) {
  Viewer *viewer = getViewer();
  if (!viewer) return;
  const double ratio = viewer->getDevicePixelRatio();
  const double pixels = std::min(d * ratio, kMaxCursorPixels);
  if (pixels != m_cursorPixels || ratio != m_cursorRatio) {
    m_cursorPixmap = outlinePicture(pixels, ratio);
    m_cursorPixels = pixels;
    m_cursorRatio = ratio;
  }
  const int centre = m_cursorPixmap.width() / 2;
  viewer->updateCursor(pixmapCursor(m_cursorPixmap, QPoint(centre, centre)));
}
