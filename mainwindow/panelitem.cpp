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
#include <vector>

namespace {

const char *panelMime = "panel/index";

TApp *app() { return TApp::instance(); }

bool isFirstInScene(const Larkmere::Panel *p) {
  return p && p->getScene() && p->getScene()->getPanelIndex(const_cast<Larkmere::Panel *>(p)) == 0;
}
bool isLastInScene(const Larkmere::Panel *p) {
  return p && p->getScene() && p->getScene()->isLastPanel(const_cast<Larkmere::Panel *>(p));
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
  m_numberText.setTextFormat(Qt::PlainText);
  m_durationText.setTextFormat(Qt::PlainText);
  if (scene) scene->addItem(this);
}

PanelItem::~PanelItem() = default;

QRectF PanelItem::boundingRect() const { return QRectF(-3, -3, m_width + 6, m_height + 6); }

void PanelItem::setPanel(Larkmere::Panel *panel) {
  if (panel == m_panel) {
    updatePanel();
    return;
  }
  if (m_panel) disconnect(m_panel, nullptr, this, nullptr);
  if (m_sketch) disconnect(m_sketch, nullptr, this, nullptr);
  m_panel = panel;
  m_sketch = panel ? panel->getSketch() : nullptr;
  if (panel) connect(panel, &Larkmere::Panel::propertiesChanged, this, &PanelItem::updatePanel);
  if (m_sketch) connect(m_sketch, &Sketch::sketchModified, this, &PanelItem::updateImage);
  updatePanel();
  // An item without a picture yet leaves it to the preloader.
  if (m_pictureWidth >= 0) updateImage();
}

void PanelItem::setSize(double width, double height) {
  if (width != m_width || height != m_height) {
    prepareGeometryChange();
    m_width = width;
    m_height = height;
    m_captionRect = QRectF(0.1 * width, 4, 0.8 * width, 16);
    m_shapeDirty = true;
    getPanelShape();
    // The picture is rendered again for the new size once the item is in sight.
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
  auto *selection = dynamic_cast<PanelSelection *>(app()->getSelectionHandle()->getSelection());
  return m_panel && selection && selection->isPanelSelected(m_panel->getGlobalIndex());
}

void PanelItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
  if (isPanelSelected())
    painter->setPen(QPen(QBrush(Qt::white), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  else
    painter->setPen(Qt::NoPen);
  painter->setBrush(isCurrentPanel() ? selectionColor : grey180);
  painter->drawPolygon(getPanelShape().constData(), int(m_shape.size()), Qt::OddEvenFill);
  painter->fillRect(m_captionRect, grey230);
  if (!m_displayImage.isNull())
    painter->drawImage(QPointF(int((m_width - m_displayImage.width()) * 0.5),
                               int(0.5 * (16 + m_height - m_displayImage.height()))),
                       m_displayImage);
  paintTexts(painter);
}

void PanelItem::paintTexts(QPainter *painter) {
  if (!m_scene) return;
  // The texts sit in the caption bar, 4 pixels in from its ends.
  constexpr double inset = 4;
  const ThumbnailsScene::TextStyle &style = m_scene->getTextStyle();
  if (!m_textsPrepared) {
    m_numberText.prepare(QTransform(), style.number);
    m_durationText.prepare(QTransform(), style.duration);
    m_textsPrepared = true;
  }
  painter->setPen(style.color);
  painter->setFont(style.number);
  painter->drawStaticText(QPointF(0.1 * m_width + inset, inset), m_numberText);
  if (!isDurationShown()) return;
  painter->setFont(style.duration);
  painter->drawStaticText(QPointF(0.9 * m_width - inset - m_durationText.size().width(), inset),
                          m_durationText);
}

void PanelItem::updatePanel() {
  if (!m_panel) return;
  StoryBoardHandle *handle = app()->getStoryBoardHandle();
  getPanelShape();
  // Texts are laid out again only when they change: a relayout of a thousand items rebinds
  // every item.
  const QString duration = handle->getTimeCodeString(m_panel);
  if (duration != m_durationText.text()) {
    m_durationText.setText(duration);
    m_textsPrepared = false;
  }
  const QString number = handle->getSceneNumber(m_panel);
  if (number != m_numberText.text()) {
    m_numberText.setText(number);
    m_textsPrepared = false;
  }
  if (Larkmere::Scene *scene = m_panel->getScene()) {
    const QString tip = QStringLiteral("Scene duration: ") +
                        handle->getTimeCodeString(scene->getFrameCount(), TApp::HHMMSSFF);
    if (tip != toolTip()) setToolTip(tip);
  }
  update();
}

void PanelItem::rebuildDisplayImage(const QImage &picture) {
  m_pictureWidth = m_width;
  if (picture.isNull()) {
    m_displayImage = QImage();
    return;
  }
  const QSize size =
      picture.size().scaled(int(0.8 * m_width), int(m_height - 30), Qt::KeepAspectRatio);
  if (size.isEmpty()) {
    m_displayImage = QImage();
    return;
  }
  // Filtered by the painter: the same bilinear result as a smooth QImage::scaled at a fraction
  // of its cost, which counts with every thumbnail that comes into sight.
  m_displayImage = QImage(size, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&m_displayImage);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(QPoint(), size), picture);
}

void PanelItem::updateImage() {
  if (!m_panel) return;
  Sketch *sketch = m_panel->getSketch();
  if (!m_scene || !m_scene->getCurrentView() || !sketch) {
    m_pictureWidth = -1;
    m_displayImage = QImage();
    return;
  }
  // Rendered into the scene's one picture and scaled down from it: only the small picture is
  // kept, and no large one is allocated (and its pages faulted in) per thumbnail.
  QImage &picture = m_scene->pictureBuffer();
  sketch->drawOverallImage(picture, true, true, grey190, 0.3, false);
  rebuildDisplayImage(picture);
  update();
}

void PanelItem::updateDrawingImage() {
  if (m_panel && m_pictureWidth >= 0 && m_pictureWidth != m_width) updateImage();
}

void PanelItem::loadBGRaster() {
  Sketch *sketch = m_panel ? m_panel->getSketch() : nullptr;
  Layer *layer = sketch ? sketch->getLayer(0) : nullptr;
  // Only brings the pixels into the image cache; the reference goes at once.
  if (layer) layer->getRaster(false);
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
  PanelSelection *selection = app()->getPanelSelection();
  const std::set<int> indices = selection->getIndices();
  if (indices.empty()) return;
  std::vector<Larkmere::Panel *> panels;
  for (int i : indices)
    if (Larkmere::Panel *p = app()->getStoryBoardHandle()->getPanel(i)) panels.push_back(p);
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
  // The old indices name other panels now.
  selection->selectNone(false);
  for (Larkmere::Panel *p : panels)
    selection->selectPanel(p->getGlobalIndex(), true);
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
