#include "mainwindow/panelitem.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/layercmd.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "mainwindow/thumbnailsscene.h"
#include "model/layer.h"
#include "model/palette.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QFileInfo>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <cmath>
#include <utility>

namespace {

const char *panelMime = "panel/index";

TApp *app() { return TApp::instance(); }

bool isFirstInScene(const Larkmere::Panel *p) {
  return p && p->getScene() && p->getScene()->isFirstPanel(p);
}
bool isLastInScene(const Larkmere::Panel *p) {
  return p && p->getScene() && p->getScene()->isLastPanel(p);
}

// Draws the picture at the item's corner but the part under `hole` (item coordinates), which
// something opaque covers: a few copies of its bands in place of one of the whole.
void drawAround(QPainter *painter, const QImage &image, const QRect &hole) {
  const qreal ratio = image.devicePixelRatio();
  const QRect whole(QPoint(), image.deviceIndependentSize().toSize());
  const QRect cut = hole & whole;
  // Fractional ratios would leave seams between the bands.
  if (cut.isEmpty() || ratio != std::round(ratio)) {
    painter->drawImage(QPointF(0, 0), image);
    return;
  }
  const auto band = [&](const QRect &r) {
    if (!r.isEmpty())
      painter->drawImage(
          QRectF(r), image,
          QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
  };
  band(QRect(0, 0, whole.width(), cut.top()));
  band(QRect(0, cut.top(), cut.left(), cut.height()));
  band(QRect(cut.right() + 1, cut.top(), whole.width() - cut.right() - 1, cut.height()));
  band(QRect(0, cut.bottom() + 1, whole.width(), whole.height() - cut.bottom() - 1));
}
} // namespace

PanelItem::PanelItem(double width, double height, ThumbnailsScene *scene)
    : m_width(width), m_height(height), m_scene(scene),
      m_captionRect(0.1 * width, 4, 0.8 * width, 16) {
  setZValue(5);
  setAcceptHoverEvents(true);
  // Selectable so that the item takes presses and the moves after them; the toolkit's selected
  // state is never drawn.
  setFlag(ItemIsSelectable);
  setAcceptDrops(true);
  if (scene) scene->addItem(this);
}

PanelItem::~PanelItem() = default;

QRectF PanelItem::boundingRect() const { return QRectF(-3, -3, m_width + 6, m_height + 6); }

void PanelItem::setPanel(Larkmere::Panel *panel, Shown shown) {
  if (panel != m_panel) {
    if (m_panel) disconnect(m_panel, nullptr, this, nullptr);
    m_following = false;
    m_panel = panel;
    m_shown = std::move(shown);
    m_askedIn = 0;
    if (!m_shown.image.isNull() && m_scene) m_scene->holding(this);
  }
  // The panel's drawing may have been put in another's place.
  Sketch *sketch = m_panel ? m_panel->getSketch() : nullptr;
  if (sketch != m_sketch) {
    if (m_sketch) disconnect(m_sketch, nullptr, this, nullptr);
    m_sketch = sketch;
    if (m_sketch) connect(m_sketch, &Sketch::versionChanged, this, &PanelItem::updateImage);
  }
  if (m_panel && !m_following)
    m_following =
        connect(m_panel, &Larkmere::Panel::propertiesChanged, this, &PanelItem::updatePanel);
  m_textsDue = true;
  update();
}

void PanelItem::setSize(double width, double height) {
  if (width != m_width || height != m_height) {
    prepareGeometryChange();
    m_width = width;
    m_height = height;
    m_captionRect = QRectF(0.1 * width, 4, 0.8 * width, 16);
    m_shapeDirty = true;
    getPanelShape();
    // The picture is read again for the new size once the item is in sight; until then the one
    // shown is fitted into it.
  }
}

bool PanelItem::isDurationShown() const { return m_width >= 110; }

QVector<QPointF> PanelItem::outline(double w, double h, int position) {
  const double e = 0.1 * w, q = h / 8;
  const bool joinsLeft = position == 2 || position == 3;
  const bool joinsRight = position == 1 || position == 3;
  QVector<QPointF> points;
  points << QPointF(joinsLeft ? 0 : e, 0);
  if (joinsRight)
    points << QPointF(w + 4, 0) << QPointF(w + 4, q) << QPointF(w + 4, h - q) << QPointF(w + 4, h);
  else
    points << QPointF(w - e, 0) << QPointF(w, q) << QPointF(w, h - q) << QPointF(w - e, h);
  points << QPointF(joinsLeft ? 0 : e, h) << QPointF(0, h - q) << QPointF(0, q);
  return points;
}

const QVector<QPointF> &PanelItem::getPanelShape() {
  const int position = m_panel ? m_panel->getPanelPosition() : 0;
  if (position != m_cachedPosition || m_shapeDirty) {
    m_shape = outline(m_width, m_height, position);
    m_shapeDirty = false;
    m_cachedPosition = position;
  }
  return m_shape;
}

bool PanelItem::isCurrentPanel() const {
  return m_panel && m_panel == app()->getPanelHandle()->getPanel();
}

bool PanelItem::isPanelSelected() const {
  auto *selection = dynamic_cast<PanelSelection *>(
      app()->getSelectionHandle()->getSelectionOf(EditingWindowHandle::MainEditingWindow));
  return m_panel && selection && selection->isPanelSelected(m_panel->getGlobalIndex());
}

void PanelItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
  // Only the thumbnails scene shows items; it draws the pictures they share.
  if (!m_scene) return;
  updateTexts();
  const QColor &fill = isCurrentPanel() ? selectionColor : grey180;
  const QVector<QPointF> &shape = getPanelShape();
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
  // The outline is the same for every item of its size and place in a scene: the scene fills it
  // once, and the paint copies it.
  if (m_frameImage.isNull() || m_frameFill != fill || m_framePosition != m_cachedPosition ||
      m_frameImage.devicePixelRatio() != ratio || m_frameSize != QSizeF(m_width, m_height)) {
    m_frameImage = m_scene->itemFrame(QSizeF(m_width, m_height), m_cachedPosition, fill, ratio);
    m_frameFill = fill;
    m_framePosition = m_cachedPosition;
    m_frameSize = QSizeF(m_width, m_height);
  }
  const QRectF picture = m_shown.image.isNull() ? QRectF() : pictureRect();
  // An opaque picture covers its part of the outline: only the rest is copied.
  drawAround(painter, m_frameImage,
             m_shown.image.hasAlphaChannel() ? QRect() : picture.toAlignedRect());
  if (isPanelSelected()) {
    painter->setPen(QPen(QBrush(Qt::white), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolygon(shape.constData(), int(shape.size()), Qt::OddEvenFill);
  }
  paintCaptionStrip(painter, fill);
  if (m_shown.image.isNull()) return;
  if (picture.size() == m_shown.image.deviceIndependentSize())
    painter->drawImage(picture.topLeft(), m_shown.image);
  else
    painter->drawImage(picture, m_shown.image);
}

QRectF PanelItem::pictureRect() const {
  QSizeF size = m_shown.image.deviceIndependentSize();
  if (m_shown.box != getPictureBox()) size.scale(getPictureBox(), Qt::KeepAspectRatio);
  return QRectF(int((m_width - size.width()) * 0.5), int(0.5 * (16 + m_height - size.height())),
                size.width(), size.height());
}

void PanelItem::paintCaptionStrip(QPainter *painter, const QColor &background) {
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
  // The strip and its texts change far less often than they are painted, and the panels of a
  // scene mostly show the same: the scene draws each strip once.
  if (m_captionImage.isNull() || m_captionBackground != background ||
      m_captionImage.devicePixelRatio() != ratio || m_captionWidth != m_captionRect.width()) {
    m_captionImage = m_scene->captionStrip(m_number, isDurationShown() ? m_duration : QString(),
                                           m_captionRect.size(), ratio, background);
    m_captionBackground = background;
    m_captionWidth = m_captionRect.width();
    m_scene->holding(this);
  }
  painter->drawImage(m_captionRect.topLeft(), m_captionImage);
}

void PanelItem::updatePanel() {
  // A renumber announces every panel of its scene, and a move renumbers a scene for each panel
  // it carries: the texts are made when the item is next painted or asked, once.
  if (!std::exchange(m_textsDue, true)) {
    update();
    return;
  }
  // Out of sight, the item stops listening until the scene lays it out again (which every view
  // of the scene does when shown) and it follows its panel anew.
  if (m_following && m_panel && (!m_scene || !m_scene->isInSight())) {
    disconnect(m_panel, &Larkmere::Panel::propertiesChanged, this, &PanelItem::updatePanel);
    m_following = false;
  }
}

void PanelItem::updateTexts() {
  if (!std::exchange(m_textsDue, false) || !m_panel) return;
  StoryBoardHandle *handle = app()->getStoryBoardHandle();
  // The caption strip is fetched again only when its texts change.
  const QString duration = handle->getTimeCodeString(m_panel);
  if (duration != m_duration) {
    m_duration = duration;
    m_captionImage = QImage();
  }
  const QString number = handle->getSceneNumber(m_panel);
  if (number != m_number) {
    m_number = number;
    m_captionImage = QImage();
  }
}

const QString &PanelItem::getNumberText() {
  updateTexts();
  return m_number;
}

const QString &PanelItem::getDurationText() {
  updateTexts();
  return m_duration;
}

void PanelItem::updateToolTip() {
  Larkmere::Scene *scene = m_panel ? m_panel->getScene() : nullptr;
  if (!scene) return;
  // Summed when asked: a change of any panel of the scene changes it.
  setToolTip(QStringLiteral("Scene duration: ") + app()->getStoryBoardHandle()->getTimeCodeString(
                                                      scene->getFrameCount(), TApp::HHMMSSFF));
}

namespace {
// Where a thumbnail of width w and height h fits its picture.
QSize pictureBox(double w, double h) { return QSize(int(0.8 * w), int(h - 30)); }

// A picture drawn on an opaque background has no transparent pixel: told so, the paint copies
// its rows rather than blending them.
void markOpaque(QImage &picture) {
  if (picture.format() == QImage::Format_ARGB32_Premultiplied)
    picture.reinterpretAsFormat(QImage::Format_RGB32);
}
} // namespace

QSize PanelItem::getPictureBox() const { return pictureBox(m_width, m_height); }

quint64 PanelItem::wantedVersion() const {
  const Sketch *sketch = m_panel ? m_panel->getSketch() : nullptr;
  return sketch ? sketch->getVersion() : 0;
}

bool PanelItem::isPictureCurrent() const {
  const quint64 version = wantedVersion();
  return m_shown.version == version && (!version || m_shown.box == getPictureBox());
}

void PanelItem::updateImage() {
  if (m_scene) m_scene->pictureOutdated();
}

void PanelItem::drawHere() {
  Sketch *sketch = m_panel ? m_panel->getSketch() : nullptr;
  m_shown.version = wantedVersion();
  m_shown.box = getPictureBox();
  if (sketch) {
    // Drawn straight at the size shown: only the small picture is made and kept.
    m_shown.image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    sketch->drawSmallImage(m_shown.image, m_shown.box, grey190);
    markOpaque(m_shown.image);
  } else {
    m_shown.image = QImage();
  }
  if (!m_shown.image.isNull() && m_scene) m_scene->holding(this);
  update();
}

PanelItem::PictureJob PanelItem::pictureJob(quint64 reading) {
  PictureJob job;
  job.item = this;
  job.box = getPictureBox();
  if (Sketch *sketch = m_panel ? m_panel->getSketch() : nullptr) {
    job.sketch = std::make_shared<const Sketch::Snapshot>(sketch->takeSnapshot());
    job.version = job.sketch->version;
  }
  m_asked = {QImage(), job.version, job.box};
  m_askedIn = reading;
  return job;
}

PanelItem::Shown PanelItem::takeShown() {
  if (!m_shown.image.isNull()) update();
  return std::exchange(m_shown, {});
}

QImage PanelItem::takeDisplayImage() {
  if (m_shown.image.isNull() || !m_shown.image.isDetached()) return QImage();
  QImage picture = takeShown().image;
  picture.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  return picture;
}

PanelItem::Picture PanelItem::drawPicture(const PictureJob &job) {
  Picture picture;
  picture.item = job.item;
  picture.version = job.version;
  picture.box = job.box;
  picture.drawn = true;
  // A panel without a drawing shows none.
  if (!job.sketch) return picture;
  if (job.sketch->portable) {
    // Drawn over memory already in use rather than into new memory, whose first touch costs more
    // than the drawing; the drawing fills every pixel.
    picture.image = std::move(job.buffer);
    Sketch::drawSmallImage(*job.sketch, picture.image, job.box, grey190);
    markOpaque(picture.image);
  } else {
    picture.drawn = false;
    // Only brings the pixels into the image cache; the references go at once.
    for (const Sketch::Snapshot::Entry &entry : job.sketch->layers)
      entry.layer->getRaster(false);
  }
  return picture;
}

bool PanelItem::takePicture(const Picture &picture) {
  // A picture of the drawing as it was, or for another size, is old.
  if (!m_panel || picture.version != wantedVersion() || picture.box != getPictureBox())
    return false;
  if (!picture.drawn) {
    drawHere();
    return true;
  }
  m_shown = {std::move(picture.image), picture.version, picture.box};
  if (!m_shown.image.isNull() && m_scene) m_scene->holding(this);
  update();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Selection

std::set<int> PanelItem::clickedSelection(const std::set<int> &selection, int i, bool control,
                                          bool shift) {
  std::set<int> s = selection;
  const bool selected = s.count(i) > 0;
  if (selected) {
    if (control) s.erase(i);
    return s;
  }
  if (shift) {
    if (s.empty()) {
      s.insert(i);
    } else {
      const int h = *s.rbegin();
      for (int k = std::min(h, i); k <= std::max(h, i); ++k)
        s.insert(k);
    }
  } else if (control) {
    s.insert(i);
  } else {
    s = {i};
  }
  return s;
}

void PanelItem::mousePressEvent(QGraphicsSceneMouseEvent *e) {
  QGraphicsItem::mousePressEvent(e);
  if (!m_panel) return;
  PanelSelection *selection = app()->getPanelSelection();
  const bool control = e->modifiers() & Qt::ControlModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const int i = m_panel->getGlobalIndex();
  const bool range = shift && !selection->isEmpty() && !selection->isPanelSelected(i);
  selection->setIndices(clickedSelection(selection->getIndices(), i, control, shift));
  app()->getSelectionHandle()->setSelection(selection);
  app()->getSelectionHandle()->notifySelectionChanged();
  if (!control && !shift) {
    app()->getPanelHandle()->setPanel(m_panel);
    if (scene()) scene()->update();
  } else if (range && scene()) {
    scene()->update();
  } else {
    update();
  }
}

void PanelItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) {
  QGraphicsItem::mouseDoubleClickEvent(e);
  if (!m_panel || !m_panel->getScene()) return;
  PanelSelection *selection = app()->getPanelSelection();
  Larkmere::Scene *s = m_panel->getScene();
  std::set<int> indices = selection->getIndices();
  for (int k = 0; k < s->getPanelCount(); ++k)
    indices.insert(s->getPanel(k)->getGlobalIndex());
  selection->setIndices(indices);
  app()->getSelectionHandle()->setSelection(selection);
  app()->getSelectionHandle()->notifySelectionChanged();
  if (scene()) scene()->update();
}

void PanelItem::mouseMoveEvent(QGraphicsSceneMouseEvent *e) {
  QGraphicsItem::mouseMoveEvent(e);
  if (!m_panel || !(e->buttons() & Qt::LeftButton)) return;
  if ((e->screenPos() - e->buttonDownScreenPos(Qt::LeftButton)).manhattanLength() <
      QApplication::startDragDistance())
    return;
  QByteArray payload;
  QDataStream stream(&payload, QIODevice::WriteOnly);
  stream << qint32(m_panel->getGlobalIndex());
  auto *data = new QMimeData;
  data->setData(QLatin1String(panelMime), payload);
  auto *drag = new QDrag(e->widget());
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

bool PanelItem::isDroppableImage(const QString &path) {
  static const QStringList suffixes{"gif", "png", "bmp", "tiff", "tif", "jpg"};
  return suffixes.contains(QFileInfo(path).suffix(), Qt::CaseSensitive);
}

PanelItem::DropPosition PanelItem::dropPositionAt(int x, double w, bool firstInScene,
                                                  bool lastInScene, bool selected, bool lowest,
                                                  bool highest) {
  const int t = int(0.05 * w);
  DropPosition position = NoDrop;
  if (x < w / 3)
    position = firstInScene && x >= t ? LeftInside : LeftEdge;
  else if (x > 2 * w / 3)
    position = lastInScene && x <= w - t ? RightInside : RightEdge;
  if (!selected) return position;
  // Over the dragged panels themselves only their outer ends take a drop.
  if ((position == LeftEdge || position == LeftInside) && lowest) return position;
  if ((position == RightInside || position == RightEdge) && highest) return position;
  return NoDrop;
}

QRectF PanelItem::dragShape(DropPosition position, double w, double h, double m, bool firstInScene,
                            bool lastInScene) {
  const double top = h / 8, height = 0.75 * h;
  switch (position) {
  case LeftEdge: return QRectF(firstInScene ? -0.9 * m : -0.4 * m, top, 0.8 * m, height);
  case LeftInside: return QRectF(0, top, 0.1 * w, height);
  case RightInside: return QRectF(w - 0.1 * w, top, 0.1 * w, height);
  case RightEdge: return QRectF(lastInScene ? w + 0.1 * m : w + 0.6 * m, top, 0.8 * m, height);
  case NoDrop: break;
  }
  return QRectF();
}

QRectF PanelItem::getDragShape() const {
  return dragShape(m_dropPosition, m_width, m_height, m_scene ? m_scene->getMargin() : 5,
                   isFirstInScene(m_panel), isLastInScene(m_panel));
}

void PanelItem::setDropPosition(DropPosition position) {
  m_dropPosition = position;
  if (!m_scene) return;
  if (position == NoDrop)
    m_scene->clearDragTarget();
  else
    m_scene->setDragTarget(getDragShape(), pos());
}

void PanelItem::dragEnterEvent(QGraphicsSceneDragDropEvent *e) {
  const QMimeData *data = e->mimeData();
  if (data->hasFormat(QLatin1String(panelMime))) {
    e->acceptProposedAction();
  } else if (data->hasUrls() && !data->urls().isEmpty() &&
             isDroppableImage(data->urls().first().toLocalFile())) {
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

void PanelItem::dragMoveEvent(QGraphicsSceneDragDropEvent *e) {
  if (!e->mimeData()->hasFormat(QLatin1String(panelMime)) || !m_panel) return;
  const std::set<int> &selected = app()->getPanelSelection()->getIndices();
  const int index = m_panel->getGlobalIndex();
  const bool isSelected = selected.count(index) > 0;
  setDropPosition(dropPositionAt(
      int(e->pos().x()), m_width, isFirstInScene(m_panel), isLastInScene(m_panel), isSelected,
      isSelected && index == *selected.begin(), isSelected && index == *selected.rbegin()));
  e->accept();
}

void PanelItem::dragLeaveEvent(QGraphicsSceneDragDropEvent *) { setDropPosition(NoDrop); }

void PanelItem::dropSelectedPanels(DropPosition position, Larkmere::Panel *target) {
  if (position == NoDrop || !target || !target->getScene()) return;
  // The dropped panels stay selected: the selection follows them to their new indices.
  const std::set<int> indices = app()->getPanelSelection()->getIndices();
  if (indices.empty()) return;
  Larkmere::Scene *scene = target->getScene();
  const int k = scene->getPanelIndex(target);
  const bool first = k == 0, last = scene->isLastPanel(target);
  if (position == LeftEdge && first)
    PanelCmd::movePanels(indices, target->getGlobalIndex());
  else if (position == LeftEdge || position == LeftInside)
    PanelCmd::movePanels(indices, scene, k);
  else if (position == RightInside || !last)
    PanelCmd::movePanels(indices, scene, k + 1);
  else
    PanelCmd::movePanels(indices, target->getGlobalIndex() + 1);
}

bool PanelItem::dropImageFile(Larkmere::Panel *panel, const QString &path) {
  Sketch *sketch = panel ? panel->getSketch() : nullptr;
  if (!sketch) return false;
  const QImage image = app()->getStoryBoardHandle()->importImage(path);
  if (image.isNull() || !sketch->getCurrentLayer()) return false;
  // Through the command, so that an image floating over a layer goes down first.
  PanelCmd::importImage(sketch, image);
  return true;
}

void PanelItem::dropEvent(QGraphicsSceneDragDropEvent *e) {
  const QMimeData *data = e->mimeData();
  if (data->hasFormat(QLatin1String(panelMime))) {
    dropSelectedPanels(m_dropPosition, m_panel);
  } else if (data->hasUrls() && !data->urls().isEmpty()) {
    if (!dropImageFile(m_panel, data->urls().first().toLocalFile())) return;
    e->acceptProposedAction();
  }
  if (m_scene)
    if (QGraphicsView *view = m_scene->getCurrentView()) view->viewport()->update();
  setDropPosition(NoDrop);
}
