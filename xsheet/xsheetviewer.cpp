/*
 * Paints one exposure-sheet page, zooms and pans it, and hands pointer input to the current tool.
 * Mouse and tablet events go through m_gestures, which works with positions mapped by winToImage;
 * the tool answers through the viewer calls such as startDrawing, updateDrawing and
 * updateBackupAndWorkImages. m_backupImage, m_workPixmap, m_drawingArea and m_drawing carry one
 * raster stroke between those calls, and rollBackStroke settles them at the release. The page, the
 * sketch and the view itself are given up only after endGesture, so an open stroke ends on the
 * drawing it began on.
 */
#include "xsheet/xsheetviewer.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/putpixelsback.h"
#include "commands/vectorobjectselection.h"
#include "export/exportcmd.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "model/vectorobject.h"
#include "model/xsheetpage.h"
#include "tools/cursors.h"
#include "tools/selectiontool.h"
#include "tools/textedit.h"
#include "tools/texttool.h"
#include "tools/viewerinput.h"
#include "xsheet/xsheetwindow.h"

#include "msgbox.h"
#include "texception.h"
#include "timageio.h"
#include "tpsdparser.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// The local picture file a drop carries, when its suffix (in any case) is one the view takes.
QString droppedPicture(const QMimeData *data) {
  static const QStringList suffixes = {"gif", "png", "bmp", "tiff", "tif", "jpg", "jpeg", "psd"};
  return droppedLocalFile(data, suffixes, Qt::CaseInsensitive);
}

// The PSD parser reports trouble by throwing, which is turned here into a null image plus a
// reason, so callers test isNull whichever reader was used.
QImage loadPicture(const QString &path, QString *error) {
  if (QFileInfo(path).suffix().toLower() != QLatin1String("psd"))
    return TImageReader::load(path, error);
  TRasterImageP flat;
  try {
    TPSDParser parser{TFilePath(path)};
    parser.load(flat, 0);
  } catch (const TImageException &e) {
    // Thrown through the drop event it would end the program.
    if (error) *error = e.getMessage();
    return QImage();
  }
  QImage image = ExportCmd::rasterImageToImage(flat);
  if (image.isNull() && error)
    *error = QCoreApplication::translate("XSheetViewer", "Not a picture");
  return image;
}

TPointD toPoint(const QPointF &p) { return TPointD(p.x(), p.y()); }

// The middle button only pans here.
GestureRouter::Options gestureOptions() {
  GestureRouter::Options o;
  o.middlePressSkipsTool = true;
  return o;
}

} // namespace

XSheetViewer::XSheetViewer(XSheetWindow *window)
    : QAbstractScrollArea(window), m_window(window),
      m_toolHandle(TApp::instance()->getToolHandle()),
      m_gestures(
          this, viewport(), [this](const QPoint &p) { return toPoint(winToImage(p)); },
          gestureOptions()) {
  setStyleSheet(QStringLiteral("border: 0px;"));
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setMouseTracking(true);
  setMouseTracking(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(m_toolHandle, &ToolHandle::gestureEndRequested, this, &XSheetViewer::endGesture);
  // Each kind of tool shows another overlay: an outline the switch put away goes from the page.
  connect(m_toolHandle, &ToolHandle::toolSwitched, viewport(), qOverload<>(&QWidget::update));
  setupGeometry();
  viewport()->update();
}

// The gesture ends first, while the tool may still call back into this view; after that the tools
// are told to forget it. The current tool is told on its own too, which covers one the table does
// not list.
XSheetViewer::~XSheetViewer() {
  endGesture();
  const auto tools = m_toolHandle->getToolsTable();
  for (TTool *tool : tools)
    if (tool) tool->forgetViewer(this);
  if (TTool *tool = m_toolHandle->getTool()) tool->forgetViewer(this);
}

QUndoStack *XSheetViewer::undoStack() const {
  return m_window ? m_window->getUndoStack() : TApp::instance()->undoStack();
}

TTool *XSheetViewer::enabledTool() const {
  TTool *tool = m_toolHandle->getTool();
  return tool && tool->isEnabled() ? tool : nullptr;
}

// --- Page and sketch

Sketch *XSheetViewer::getSketch() const { return m_sketch; }

// The gesture ends before m_page changes, so the tool's last call still finds the old page. A null
// page only clears m_page; sketch, state and images stay until reset or the next page.
void XSheetViewer::setXSheetPage(XSheetPage *page) {
  if (page == m_page) return;
  endGesture();
  m_page = page;
  if (!page) return;
  m_state = stateFor(page, m_state);
  setSketch(page->getSketch());
  viewport()->update();
}

void XSheetViewer::reset() {
  endGesture();
  m_page = nullptr;
  m_state = SheetPageState();
  storyBoard = nullptr;
  setSketch(nullptr);
  // setSketch(nullptr) returns before it touches the images, so the backup and the work pixmap are
  // emptied here.
  m_backupImage = QImage();
  m_workPixmap = QPixmap();
  viewport()->update();
}

void XSheetViewer::updatePageState() {
  if (!m_page) return;
  m_state = stateFor(m_page, m_state);
  viewport()->update();
}

// Ends the gesture while the old sketch and its backup still belong together: rolling back later
// would write the old pixels into the new drawing. Setting the same sketch again does nothing and
// takes no new backup.
void XSheetViewer::setSketch(Sketch *sketch) {
  if (sketch == m_sketch) return;
  endGesture();
  if (m_sketch) disconnect(m_sketch.data(), nullptr, this, nullptr);
  m_sketch = sketch;
  if (!m_sketch) return;
  const QImage image = m_sketch->getCurrentImageCopy();
  m_workPixmap = image.isNull() ? QPixmap() : QPixmap(image.size());
  if (!m_workPixmap.isNull()) m_workPixmap.fill(Qt::transparent);
  m_backupImage = image;
  connect(m_sketch.data(), &Sketch::sketchModified, this, &XSheetViewer::onSketchModified);
  if (isVisible()) viewport()->update();
}

void XSheetViewer::refreshBackup() {
  if (m_sketch) m_backupImage = m_sketch->getCurrentImageCopy();
}

// During a stroke the backup must stay as it was before the stroke, so the signal is ignored then.
// A hidden view skips it too; enterEvent takes the backup again later.
void XSheetViewer::onSketchModified() {
  if (!isVisible() || m_drawing) return;
  refreshBackup();
  invalidateAll();
}

// Called from each paint of a page, so the connections are rebuilt only when the list differs. A
// sketch destroyed since then reads as null through its QPointer and counts as a difference, even
// if a new sketch has its old address.
void XSheetViewer::followShownSketches() {
  const std::vector<Sketch *> shown = m_page ? m_page->getShownSketches() : std::vector<Sketch *>();
  const bool same =
      std::equal(shown.begin(), shown.end(), m_shownSketches.begin(), m_shownSketches.end(),
                 [](const Sketch *a, const QPointer<Sketch> &b) { return a == b.data(); });
  if (same) return;
  for (const QMetaObject::Connection &c : m_shownFollows)
    disconnect(c);
  m_shownFollows.clear();
  m_shownSketches.assign(shown.begin(), shown.end());
  for (Sketch *sketch : shown)
    m_shownFollows.push_back(
        connect(sketch, &Sketch::versionChanged, viewport(), qOverload<>(&QWidget::update)));
}

// --- Mappings

QPointF XSheetViewer::winToImage(const QPoint &p) const {
  return offsetMatrix.inverted().map(m_viewMatrix.inverted().map(QPointF(p)));
}

QPoint XSheetViewer::imageToWin(const QPoint &p) const {
  return m_viewMatrix.map(offsetMatrix.map(QPointF(p))).toPoint();
}

QRect XSheetViewer::imageRectToWin(const QRect &r) const {
  // Qt's product applies the left matrix first, here the offset. toAlignedRect rounds outwards, so
  // no partly covered pixel is left out of a repaint.
  return (offsetMatrix * m_viewMatrix).mapRect(QRectF(r)).toAlignedRect();
}

QPoint XSheetViewer::worldToWin(const QPoint &p) const { return m_viewMatrix.map(p); }
QPointF XSheetViewer::worldToWin(const QPointF &p) const { return m_viewMatrix.map(p); }
QPoint XSheetViewer::winToWorldQt(const QPoint &p) const { return m_viewMatrix.inverted().map(p); }
QPointF XSheetViewer::winToWorldQt(const QPointF &p) const {
  return m_viewMatrix.inverted().map(p);
}
QRect XSheetViewer::winToWorld(const QRect &rect) const {
  return m_viewMatrix.inverted().mapRect(rect);
}
TPointD XSheetViewer::winToWorld(const QPoint &p) const {
  const QPointF q = winToWorldQt(QPointF(p));
  return TPointD(q.x(), q.y());
}
TPointD XSheetViewer::winToWorld(const TPointD &p) const {
  return winToWorld(QPoint(int(p.x), int(p.y)));
}

// --- Repaints

// The whole page: its text boxes and thumbnails lie also outside the drawing's column.
void XSheetViewer::invalidateAll() { viewport()->update(); }

void XSheetViewer::invalidate(const QRect &rect) {
  viewport()->update(imageRectToWin(rect).adjusted(-1, -1, 1, 1));
}

void XSheetViewer::invalidate(const QRegion &region) {
  for (const QRect &r : region)
    invalidate(r);
}

// Runs from the last index down, so where shapes overlap the higher index wins. The point is in
// image pixels; -1 means no hit or no sketch.
int XSheetViewer::pick(const TPoint &point) {
  if (!m_sketch) return -1;
  const QPointF p(point.x, point.y);
  for (int i = m_sketch->getVectorObjectCount() - 1; i >= 0; --i) {
    VectorObject *object = m_sketch->getVectorObject(i);
    if (object && object->shape().containsPoint(p, Qt::OddEvenFill)) return i;
  }
  return -1;
}

int XSheetViewer::getSelectedObjectIndex() const {
  auto *selection =
      dynamic_cast<VectorObjectSelection *>(TApp::instance()->getSelectionHandle()->getSelectionOf(
          EditingWindowHandle::XSheetEditingWindow));
  if (!selection || !m_sketch || selection->getSketch() != m_sketch) return -1;
  return selection->getFirstIndex();
}

// --- Zoom and pan

void XSheetViewer::zoom(const QPoint &center, double factor) {
  if (factor == 1.0 || factor <= 0.0) return;
  // m11 is the whole scale, as the view does not rotate. A step that would leave the range is
  // refused, not cut to the limit: at 2.4 a factor of 1.1 gives 2.64 and nothing happens.
  const double z = factor * m_viewMatrix.m11();
  if (z < 0.2 || z > 2.5) return;
  // Moves the centre to the origin, scales, and moves it back, so the point under the pointer
  // stays put: with centre 100 and factor 2, 100 stays at 100 and 150 goes to 200.
  m_viewMatrix = m_viewMatrix * QTransform::fromTranslate(-center.x(), -center.y()) *
                 QTransform::fromScale(factor, factor) *
                 QTransform::fromTranslate(center.x(), center.y());
  if (TTool *tool = m_toolHandle->getTool()) {
    const int type = tool->getToolType();
    if (type == TTool::RasterType || type == TTool::LayerEditType) tool->updateCursor();
  }
  viewport()->update();
}

void XSheetViewer::pan(const QPoint &offset) {
  if (offset.isNull()) return;
  // On the left the translation acts before the zoom, so the offset counts in page units: at zoom
  // 2 an offset of 10 moves the page by 20 window pixels.
  m_viewMatrix = QTransform::fromTranslate(offset.x(), offset.y()) * m_viewMatrix;
  viewport()->update();
}

void XSheetViewer::wheelEvent(QWheelEvent *e) {
  auto *text = dynamic_cast<TextTool *>(m_toolHandle->getTool());
  if (text && text->getTextEdit() && text->getTextEdit()->isVisible()) return;
  const QPoint delta = e->angleDelta();
  const int d = delta.y() != 0 ? delta.y() : delta.x();
  // A usual notch of 120 gives exp(0.12), about 1.13, and a notch back exp(-0.12), so the two
  // cancel out. A delta of zero gives exactly 1, which zoom ignores.
  zoom(e->position().toPoint(), std::exp(d * 0.001));
}

// --- Painting

void XSheetViewer::drawCurrentPage(QPainter *p, QRect area, bool innerFrame, bool outline) {
  // The second corner is inclusive in QRect, hence the minus one: a width of 800 ends at 799.
  if (!area.isValid())
    area = QRect(QPoint(0, 0), QPoint(qRound(pageWidth) - 1, qRound(pageHeight) - 1));
  QPen cosmetic(Qt::black);
  cosmetic.setCosmetic(true);
  p->setPen(outline ? cosmetic : QPen(Qt::NoPen));
  p->setBrush(Qt::white);
  p->drawRect(QRectF(0, 0, pageWidth, pageHeight));
  drawCells(p, area, m_state);
  if (m_sketch)
    p->drawImage(QPoint(int(offsetMatrix.dx()), int(offsetMatrix.dy())),
                 m_sketch->getCurrentImage());
  if (m_page) {
    // The panels' pictures as their drawings are now, whichever window changed them.
    m_page->updateThumbnailPixmaps();
    followShownSketches();
    p->save();
    p->setTransform(offsetMatrix, true);
    const int selected = getSelectedObjectIndex();
    for (int i = 0; i < m_page->getVectorObjectCount(); ++i) {
      VectorObject *o = m_page->getVectorObject(i);
      if (!o) continue;
      o->draw(*p, false);
      if (i == selected) o->drawTools(*p, p->transform().m11());
    }
    p->restore();
    drawCameraAndTransitions(p, m_page->getScene(), area, m_state);
  }
  if (innerFrame) {
    QPen frame(QColor(0, 128, 255));
    frame.setCosmetic(true);
    p->setPen(frame);
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(marginX, marginY, innerWidth, innerHeight));
  }
}

void XSheetViewer::paintEvent(QPaintEvent *e) {
  QPainter p(viewport());
  p.setClipRect(e->rect());
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setTransform(m_viewMatrix);
  const QRect area = m_viewMatrix.inverted().mapRect(e->rect());
  drawCurrentPage(&p, area, true, true);
  // While the main window holds the tools, the sheet's own Selection tool still shows what it
  // selected here.
  const EditingWindowHandle *windows = TApp::instance()->getEditingWindowHandle();
  if (TTool *tool = windows->toolShownIn(EditingWindowHandle::XSheetEditingWindow)) {
    // Set on top of the view matrix, so the tool paints in the same image pixels in which it gets
    // its input.
    p.setTransform(offsetMatrix, true);
    p.save();
    tool->drawOn(p, this);
    p.restore();
  }
}

// --- Stroke images

void XSheetViewer::startDrawing() {
  if (!m_sketch) return;
  m_sketch->startDrawing();
  // From here until rollBackStroke, the flag keeps onSketchModified and enterEvent from replacing
  // the backup.
  m_drawing = true;
}

void XSheetViewer::updateDrawing(const QRect &rect, double opacity, bool erase) {
  Layer *layer = m_sketch ? m_sketch->getCurrentLayer() : nullptr;
  QImage img = layer ? layer->getImage() : QImage();
  if (img.isNull()) return;
  const QRect r = rect & img.rect();
  // Below full opacity the rectangle is rebuilt from the backup plus the whole work pixmap.
  // Blending dab after dab into the image would build up instead: two dabs at 0.5 would cover 0.75
  // where they overlap. At 1.0 this step is skipped and only the repaint below follows.
  if (opacity != 1.0) {
    putPixelsBack(img, r.topLeft(), m_backupImage, r);
    QPainter p(&img);
    if (erase) p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setOpacity(opacity);
    p.drawPixmap(r.topLeft(), m_workPixmap, r);
  }
  // Kept through the view matrix without the offset; updateBackupAndWorkImages inverts the same
  // matrix and so gets image pixels again.
  m_drawingArea |= m_viewMatrix.mapRect(rect);
  // bottomRight is the last pixel inside the rectangle; one more is mapped to reach its far edge,
  // or at a zoom above 1 part of that pixel would stay stale.
  viewport()->update(QRect(imageToWin(r.topLeft()), imageToWin(r.bottomRight() + QPoint(1, 1)))
                         .normalized()
                         .adjusted(-1, -1, 1, 1));
}

// Takes the finished stroke into the backup and wipes it from the work pixmap, within the touched
// area. A rollback after this writes the same pixels back there and so keeps the stroke.
void XSheetViewer::updateBackupAndWorkImages() {
  const QRect a = m_viewMatrix.inverted().mapRect(m_drawingArea);
  if (!a.isEmpty()) {
    if (!m_workPixmap.isNull()) {
      QPainter p(&m_workPixmap);
      // Source replaces the pixels; the default mode would blend in a transparent fill and change
      // nothing.
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.fillRect(a, Qt::transparent);
    }
    if (m_sketch) putPixelsBack(m_backupImage, a.topLeft(), m_sketch->getCurrentImage(), a);
  }
  m_drawingArea = QRect();
}

// The pixels of a stroke no tool recorded go back to the backup taken before it.
void XSheetViewer::rollBackStroke() {
  if (!m_drawing) return;
  // Cleared before the notification below, since onSketchModified ignores signals while it is set.
  m_drawing = false;
  Layer *layer = m_sketch ? m_sketch->getCurrentLayer() : nullptr;
  QImage img = layer ? layer->getImage() : QImage();
  if (img.size() == m_backupImage.size()) putPixelsBack(img, QPoint(0, 0), m_backupImage);
  if (!m_workPixmap.isNull()) m_workPixmap.fill(Qt::transparent);
  m_drawingArea = QRect();
  if (m_sketch) m_sketch->notifySketchModified();
  viewport()->update();
}

// --- Pointer input

void XSheetViewer::setCursorForTool(TTool *tool) { setViewerCursor(viewport(), tool); }

void XSheetViewer::mousePressEvent(QMouseEvent *e) {
  TTool *tool = enabledTool();
  // The middle button is left out because it only pans and must not close an open text box.
  if (tool && e->button() != Qt::MiddleButton) {
    // The text tool's open box closes as the press reaches this view.
    tool->setViewer(this);
    auto *text = dynamic_cast<TextTool *>(tool);
    if (text && text->getTextEdit() && !text->getTextEdit()->isHidden())
      text->getTextEdit()->hide();
  }
  m_gestures.press(e, tool);
}

void XSheetViewer::mouseMoveEvent(QMouseEvent *e) { m_gestures.move(e, enabledTool()); }

void XSheetViewer::mouseReleaseEvent(QMouseEvent *e) {
  m_gestures.release(e, enabledTool());
  rollBackStroke();
}

// Ends a gesture still open with its tool's leftButtonUp at the latest point, then takes back a
// stroke the tool left unrecorded. Called at releases and before the tool or the page changes.
void XSheetViewer::endGesture() {
  m_gestures.endGesture();
  rollBackStroke();
}

void XSheetViewer::mouseDoubleClickEvent(QMouseEvent *e) {
  m_gestures.doubleClick(e, enabledTool());
}

bool XSheetViewer::viewportEvent(QEvent *e) {
  switch (e->type()) {
  case QEvent::TabletPress:
  case QEvent::TabletMove:
  case QEvent::TabletRelease: tabletEvent(static_cast<QTabletEvent *>(e)); return false;
  default: return QAbstractScrollArea::viewportEvent(e);
  }
}

void XSheetViewer::tabletEvent(QTabletEvent *e) { eraserEnd(m_gestures.tablet(e)); }

void XSheetViewer::eraserEnd(bool eraser) {
  if (m_eraserEnd.update(m_toolHandle, eraser)) refreshBackup();
}

void XSheetViewer::enterEvent(QEnterEvent *) {
  if (TTool *tool = m_toolHandle->getTool()) {
    tool->setViewer(this);
    tool->onEnter();
    setCursorForTool(tool);
  }
  // The drawing may have changed while the view was hidden and onSketchModified passed the signal
  // over; during a stroke the backup must stay.
  if (m_sketch && !m_drawing) refreshBackup();
  viewport()->update();
}

void XSheetViewer::leaveEvent(QEvent *) {
  if (TTool *tool = m_toolHandle->getTool()) tool->onLeave();
}

// --- Keys

bool XSheetViewer::event(QEvent *e) {
  m_heldToolKey.handle(m_toolHandle, e, "XSheetViewer");
  return QAbstractScrollArea::event(e);
}

void XSheetViewer::keyPressEvent(QKeyEvent *e) {
  if (m_window) {
    switch (e->key()) {
    case Qt::Key_Left: m_window->onPreviousSceneTriggered(); break;
    case Qt::Key_Up: m_window->onPreviousPageTriggered(); break;
    case Qt::Key_Right: m_window->onNextSceneTriggered(); break;
    case Qt::Key_Down: m_window->onNextPageTriggered(); break;
    default: break;
    }
  }
  QAbstractScrollArea::keyPressEvent(e);
}

// --- Dropped pictures

void XSheetViewer::dragEnterEvent(QDragEnterEvent *e) {
  if (!droppedPicture(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void XSheetViewer::dragMoveEvent(QDragMoveEvent *e) {
  if (!droppedPicture(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void XSheetViewer::dropEvent(QDropEvent *e) {
  const QString path = droppedPicture(e->mimeData());
  if (path.isEmpty() || !m_sketch) return;
  const QSize size = m_sketch->getCurrentImage().size();
  const QPointF q = winToImage(e->position().toPoint());
  const QPoint p(int(q.x()), int(q.y()));
  if (!QRect(QPoint(0, 0), size).contains(p)) return;
  QString error;
  if (importImage(path, size, p, &error))
    e->acceptProposedAction();
  else
    MsgBox(LkWarning, cannotReadFileMessage(path, error));
}

bool XSheetViewer::importImage(const QString &path, const QSize &size, const QPoint &pos,
                               QString *error) {
  if (!m_sketch) return false;
  // Loaded before the tool is switched, so an unreadable file leaves tool and page as they were.
  QImage image = loadPicture(path, error);
  if (image.isNull()) return false;
  QPoint at = pos;
  // A picture too large either way is scaled whole and set at the left edge, since it may now fill
  // the width; the drop's height is kept. On a 365 by 1300 drawing, 730 by 1300 becomes 365 by
  // 650.
  if (image.width() > size.width() || image.height() > size.height()) {
    image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    at.setX(0);
  }
  // The sheet's own Selection tool, whose steps are the sheet's.
  m_toolHandle->setTool(QStringLiteral("XSheetSelection"));
  auto *selection =
      dynamic_cast<SelectionTool *>(m_toolHandle->getTool(QStringLiteral("XSheetSelection")));
  if (!selection) return false;
  // A drop brings no mouse press to this view, so the tool's viewer is set by hand before it gets
  // the pixels.
  selection->setViewer(this);
  selection->setFloatingSelection(m_sketch, QPixmap::fromImage(image), at);
  return true;
}

QRect XSheetViewer::visibleGlobalRect() const {
  const QRect visible = viewport()->visibleRegion().boundingRect();
  return visible.isEmpty() ? QRect()
                           : QRect(viewport()->mapToGlobal(visible.topLeft()), visible.size());
}
