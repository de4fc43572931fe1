#include "mainwindow/panelview.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/layercmd.h"
#include "commands/layerselection.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "lktabbar.h"
#include "mainwindow/captionlist.h"
#include "frames/layertabs.h"
#include "frames/mainview.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelbar.h"
#include "mainwindow/typing.h"
#include "model/caption.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "timewidget.h"
#include "tools/sketcharea.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>

namespace {
const QString kPanelMime = QStringLiteral("panel/index");
// Beside the sketch, the captions keep room for their titles and for typing whatever the
// camera's proportions: a wide camera's sketch takes what is left.
constexpr int kCaptionsBesideMinWidth = 240;

// The reason of the focus change under way. Qt tells it only to the widget that gets the focus,
// and the view hears of that through its parts' signals; the application sees the event first.
class FocusReasonWatch : public QObject {
public:
  using QObject::QObject;
  Qt::FocusReason reason = Qt::OtherFocusReason;
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::FocusIn) reason = static_cast<QFocusEvent *>(e)->reason();
    return false;
  }
};

FocusReasonWatch *focusReasons() {
  static QPointer<FocusReasonWatch> watch;
  if (!watch && qApp) {
    watch = new FocusReasonWatch(qApp);
    qApp->installEventFilter(watch);
  }
  return watch;
}

StoryBoardHandle *storyBoardHandle() { return TApp::instance()->getStoryBoardHandle(); }
PanelHandle *panelHandle() { return TApp::instance()->getPanelHandle(); }

bool firstLayerNotLoaded(const Larkmere::Panel *panel) {
  const Sketch *sketch = panel->getSketch();
  return sketch && sketch->getLayerCount() > 0 &&
         sketch->getLayer(0)->getStatus() == Layer::NotLoaded;
}

// A panel drop is taken only from a widget of this program (Qt names no source for a drag from
// another application) and only for a panel that exists.
bool readPanelDrop(const QDropEvent *e, int &index) {
  if (!e->source() || !e->mimeData()->hasFormat(kPanelMime)) return false;
  QDataStream in(e->mimeData()->data(kPanelMime));
  qint32 value = -1;
  in >> value;
  index = value;
  return in.status() == QDataStream::Ok && index >= 0 &&
         index < storyBoardHandle()->getPanelCount();
}
} // namespace

PanelView::PanelView(MainView *parent, bool vertical, bool single, Larkmere::Panel *panel)
    : QWidget(parent), m_handle(QStringLiteral(":/Resources/handle.png")), m_single(single),
      m_vertical(vertical), m_mainView(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  focusReasons();

  m_bar = new Bar(this);
  m_bar->hide();
  connect(m_bar->timeField(), &TimeWidget::timeChanged, this, &PanelView::onTimeChanged);
  connect(storyBoardHandle(), &StoryBoardHandle::timeCodeChanged, this,
          &PanelView::onTimeCodeChanged);
  connect(m_bar, &Bar::focusIn, this, &PanelView::onFocusIn);
  onTimeCodeChanged();

  m_layerTabBar = new LkTabBar(this);

  m_sketchArea = new SketchArea(this);
  m_layerTabs = new LayerTabs(
      m_layerTabBar, m_sketchArea, [this] { return m_panel.data(); }, this);
  m_sketchArea->hide();
  // Columns fit the canvas to the width; the other arrangements to the height.
  m_sketchArea->setFitWidth(vertical && !single);
  connect(m_sketchArea, &SketchArea::focusIn, this, &PanelView::onFocusIn);

  m_captionList = new LkToolBox(this, vertical);
  if (Larkmere::StoryBoard *sb = storyBoardHandle()->getStoryBoard())
    for (const QString &title : sb->getCaptionTitles())
      m_captionList->addTextCaption(title);
  m_captionList->hide();
  connect(m_captionList, &LkToolBox::contextMenuButtonClicked, this,
          &PanelView::onToolBoxContextMenu);
  connect(m_captionList, &LkToolBox::textChanged, this, &PanelView::onToolBoxTextChanged);
  connect(m_captionList, &LkToolBox::focusIn, this, &PanelView::onFocusIn);

  buildLayout();
  setPanel(panel, false);
}

void PanelView::buildLayout() {
  auto *centre = new QFrame(this);
  centre->setObjectName(QStringLiteral("centerBox"));
  centre->setFrameStyle(QFrame::StyledPanel);
  auto *inner = new QVBoxLayout(centre);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(0);
  inner->addWidget(m_bar);
  inner->addSpacing(5);
  inner->addWidget(m_layerTabBar);
  inner->addWidget(m_sketchArea);
  if (m_vertical) {
    inner->addSpacing(5);
    inner->setAlignment(Qt::AlignTop);
  }

  const bool columns = m_vertical && !m_single;
  QBoxLayout *outer = columns ? static_cast<QBoxLayout *>(new QVBoxLayout(this))
                              : static_cast<QBoxLayout *>(new QHBoxLayout(this));
  outer->setSpacing(0);
  if (columns) {
    outer->setAlignment(Qt::AlignTop);
    outer->setContentsMargins(10, 0, 10, 0);
  } else {
    outer->setContentsMargins(0, 10, 0, 10);
    m_captionList->setMinimumWidth(kCaptionsBesideMinWidth);
  }
  outer->addSpacing(20);
  outer->addWidget(centre);
  if (!columns) outer->addSpacing(5);
  outer->addWidget(m_captionList, 1);
  outer->addSpacing(20);
}

// --- Showing a panel

Larkmere::Panel *PanelView::getPanel() const { return m_panel; }

void PanelView::setPanel(Larkmere::Panel *panel, bool waitForBackground) {
  const bool samePanel = panel && panel == m_panel && panel->getPanelPosition() == m_panelPosition;
  // A note, duration or layer name being typed goes to the panel it was typed for before the
  // fields show another one.
  if (!samePanel) endTyping();
  if (!panel) {
    if (m_panel) disconnect(m_panel.data(), nullptr, this, nullptr);
    m_panel = nullptr;
    m_sketchArea->setSketch(nullptr);
    for (QWidget *w : {static_cast<QWidget *>(m_bar), static_cast<QWidget *>(m_layerTabBar),
                       static_cast<QWidget *>(m_sketchArea), static_cast<QWidget *>(m_captionList)})
      w->hide();
    m_hasPanel = false;
    if (m_captionList->hasSketchCaption())
      if (auto *note =
              qobject_cast<SketchArea *>(m_captionList->getWidget(m_captionList->count() - 1)))
        note->setSketch(nullptr);
    update();
    return;
  }
  if (samePanel) {
    if (!m_sketchArea->getSketch() && !firstLayerNotLoaded(panel))
      m_sketchArea->setSketch(panel->getSketch());
    updateToolBox();
    // Shown again (its picture read in the background), the panel keeps the layer name being
    // typed: the tabs already show its layers.
    if (!m_layerTabBar->isRenaming()) updateLayerTabs();
    return;
  }
  if (m_panel) disconnect(m_panel.data(), nullptr, this, nullptr);
  m_panel = panel;
  connect(m_panel, &Larkmere::Panel::propertiesChanged, this, &PanelView::updateProperties);
  updatePanel(waitForBackground);
}

void PanelView::updatePanel(bool waitForBackground) {
  if (!m_panel) return;
  m_hasPanel = true;
  m_panelPosition = m_panel->getPanelPosition();
  m_shape = getPanelShape();
  m_bar->show();
  m_sketchArea->show();
  const bool wait = waitForBackground && firstLayerNotLoaded(m_panel);
  m_sketchArea->setSketch(wait ? nullptr : m_panel->getSketch());
  m_sketchArea->update();
  m_layerTabBar->show();
  updateLayerTabs();
  updateToolBox();
  updateProperties();
  updateSceneDurationTip();
  update();
}

void PanelView::updateSceneDurationTip() {
  if (Larkmere::Scene *scene = m_panel ? m_panel->getScene() : nullptr)
    m_bar->timeField()->setToolTip(
        tr("Scene duration: ") +
        storyBoardHandle()->getTimeCodeString(scene->getFrameCount(), TApp::HHMMSSFF));
}

void PanelView::updateProperties() {
  if (!m_panel) return;
  m_bar->updateSceneNumber();
  m_bar->setNote1(m_panel->getNote1());
  m_bar->setNote2(m_panel->getNote2());
  m_bar->timeField()->setTime(m_panel->getTime());
  m_mainView->updateTotalTime();
}

void PanelView::updateToolBox() {
  if (!m_panel) return;
  m_captionList->show();
  const QScopedValueRollback<bool> filling(m_fillingCaptions, true);
  Larkmere::StoryBoard *sb = storyBoardHandle()->getStoryBoard();
  const int titles = sb ? sb->getCaptionCount() : 0;
  fillTextCaptions(sb, titles);
  for (int i = titles; i < m_captionList->count();) {
    if (m_panel->getSketchNote() && !m_captionList->isTextCaption(i))
      ++i;
    else
      m_captionList->removeItem(i);
  }
  syncSketchNote();
  bool anyExpanded = false;
  for (int i = 0; i < m_captionList->count(); ++i)
    anyExpanded |= m_captionList->isItemEnabled(i);
  if (!anyExpanded && m_captionList->count() > 0)
    m_captionList->setItemEnabled(m_captionList->count() - 1, true);
  if (!m_vertical) m_captionList->updateLayout();
}

void PanelView::fillTextCaptions(Larkmere::StoryBoard *sb, int titles) {
  // Filled again with the panel it shows (a background picture read, any change of the
  // storyboard), an editor keeps what the user placed in it: caret, selection, undo steps.
  const bool samePanel = m_captionsPanel == m_panel;
  m_captionsPanel = m_panel;
  for (int i = 0; i < titles; ++i) {
    const Caption *caption = m_panel->getCaption(i);
    const QString title = caption ? caption->getTitle() : sb->getCaptionTitle(i);
    if (i >= m_captionList->count() || !m_captionList->isTextCaption(i))
      m_captionList->insertTextCaption(title, i);
    m_captionList->updateTextCaption(i, title, caption ? caption->getText() : QString(), samePanel);
  }
}

void PanelView::syncSketchNote() {
  Sketch *note = m_panel->getSketchNote();
  if (!note) return;
  if (m_captionList->hasSketchCaption()) {
    if (auto *area =
            qobject_cast<SketchArea *>(m_captionList->getWidget(m_captionList->count() - 1)))
      area->setSketch(note);
    return;
  }
  auto *area = new SketchArea(this);
  area->setShowVectorObjects(false);
  area->setSketch(note);
  m_captionList->addSketchCaption(area);
}

void PanelView::updateLayerTabs() {
  if (!m_panel) return;
  m_layerTabBar->clear();
  m_layerTabs->fill();
}

void PanelView::updateLayerSelection() { m_layerTabs->showSelection(); }

void PanelView::clearLayerSelection() { m_layerTabBar->clearSelection(); }

void PanelView::setVectorObjectHidden(bool hidden) {
  m_sketchArea->setShowVectorObjects(!hidden);
  m_sketchArea->update();
}

void PanelView::updateSketchAreaSize() {
  // A canvas fitted to the width takes its height from the layout (heightForWidth), which is
  // asked again for the new camera's proportions, as when a storyboard is opened.
  m_sketchArea->updateGeometry();
  QResizeEvent e(m_sketchArea->size(), m_sketchArea->size());
  QCoreApplication::sendEvent(m_sketchArea, &e);
}

bool PanelView::isCurrentPanel() const { return m_panel && panelHandle()->getPanel() == m_panel; }

bool PanelView::captionHasFocus() const {
  const QWidget *focus = window()->focusWidget();
  if (!focus) return false;
  for (int i = 0; i < m_captionList->count(); ++i)
    if (m_captionList->isTextCaption(i) && m_captionList->getWidget(i) == focus) return true;
  return false;
}

void PanelView::releaseCaptionFocus() {
  if (captionHasFocus()) Typing::end();
}

void PanelView::endTyping() {
  const QWidget *field = Typing::field();
  if (field && isAncestorOf(field)) Typing::end();
}

void PanelView::focusCurrentPanelView(QWidget *frame) {
  auto *view = qobject_cast<MainView *>(frame);
  QWidget *target = view ? view->getCurrentPanelView() : nullptr;
  (target ? target : frame)->setFocus(Qt::OtherFocusReason);
}

bool PanelView::isSelected() const {
  if (!m_panel) return false;
  auto *selection =
      dynamic_cast<PanelSelection *>(TApp::instance()->getSelectionHandle()->getSelectionOf(
          EditingWindowHandle::MainEditingWindow));
  return selection && selection->isPanelSelected(m_panel->getGlobalIndex());
}

// --- Shape and painting

QVector<QPointF> PanelView::panelShape(int w, int h, bool vertical, int position) {
  const bool starts = position == 0 || position == 1;
  const bool ends = position == 0 || position == 2;
  if (vertical) {
    const double l = starts ? 3 : 0, cl = starts ? 20 : 0;
    const double r = ends ? 3 : 1, cr = ends ? 20 : 0;
    return {{l, 26},          {l + cl, 3},          {w - cr - r, 3},  {w - r, 26},
            {w - r, h - 26.}, {w - cr - r, h - 3.}, {l + cl, h - 3.}, {l, h - 26.}};
  }
  const double t = starts ? 3 : 0, t2 = starts ? 26 : 0;
  const double b = ends ? h - 3. : h - 1., b2 = ends ? h - 26. : h - 1.;
  return {{23, t},      {3, t2},      {3, b2},      {23, b},
          {w - 23., b}, {w - 3., b2}, {w - 3., t2}, {w - 23., t}};
}

QVector<QPointF> PanelView::getPanelShape() const {
  return panelShape(width(), height(), m_vertical, m_panelPosition);
}

QRect PanelView::getHandleRect() const {
  const QPoint corner = m_vertical ? QPoint(int(width() * 0.5), 8) : QPoint(8, int(height() * 0.5));
  return QRect(corner, m_handle.isNull() ? QSize(8, 8) : m_handle.size());
}

void PanelView::paintEvent(QPaintEvent *e) {
  if (!m_hasPanel) return;
  QPainter p(this);
  p.setClipRect(e->rect());
  p.setRenderHint(QPainter::Antialiasing, true);
  if (isCurrentPanel())
    p.setBrush(QColor(168, 180, 37));
  else if (m_dropHighlight)
    p.setBrush(QColor(230, 230, 0));
  else
    p.setBrush(QColor(180, 180, 180));
  if (!m_single && isSelected())
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  else
    p.setPen(Qt::NoPen);
  p.drawPolygon(m_shape.constData(), int(m_shape.size()), Qt::OddEvenFill);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (m_handleShown) p.drawPixmap(getHandleRect().topLeft(), m_handle);
}

void PanelView::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  m_shape = getPanelShape();
}

// --- Selection by mouse

void PanelView::selectByClick(Qt::KeyboardModifiers modifiers) {
  PanelSelection *selection = m_mainView->getPanelSelection();
  selection->makeCurrent();
  const int i = m_panel->getGlobalIndex();
  const bool hasCurrent = panelHandle()->getPanel() != nullptr;
  if (modifiers == Qt::ControlModifier && hasCurrent) {
    selection->selectPanel(i, !selection->isPanelSelected(i));
  } else if (modifiers == Qt::ShiftModifier && hasCurrent) {
    if (selection->isEmpty()) return;
    selection->selectRange(*selection->getIndices().rbegin(), i);
  } else {
    panelHandle()->setPanel(m_panel);
    selection->selectNone(false);
    selection->selectPanel(i, true);
  }
}

void PanelView::mousePressEvent(QMouseEvent *e) {
  if (m_panel) selectByClick(e->modifiers());
  m_pressPos = e->position().toPoint();
  QWidget::mousePressEvent(e);
}

void PanelView::mouseDoubleClickEvent(QMouseEvent *e) {
  QWidget::mouseDoubleClickEvent(e);
  Larkmere::Scene *scene = m_panel ? m_panel->getScene() : nullptr;
  if (!scene) return;
  std::vector<Larkmere::Panel *> panels;
  for (int k = 0; k < scene->getPanelCount(); ++k)
    panels.push_back(scene->getPanel(k));
  m_mainView->getPanelSelection()->select(panels, true);
  m_mainView->update();
}

void PanelView::mouseMoveEvent(QMouseEvent *e) {
  if (!(e->buttons() & Qt::LeftButton) || !m_panel) return;
  if ((e->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
    return;
  if (!getHandleRect().contains(m_pressPos)) return;
  QByteArray bytes;
  QDataStream(&bytes, QIODevice::WriteOnly) << qint32(m_panel->getGlobalIndex());
  auto *data = new QMimeData;
  data->setData(kPanelMime, bytes);
  auto *drag = new QDrag(this);
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
}

// --- Dropping a panel

void PanelView::setDropHighlight(bool on) {
  m_dropHighlight = on;
  update();
}

void PanelView::dropPanel(int source) {
  if (!m_panel) return;
  const int t = m_panel->getGlobalIndex();
  PanelCmd::movePanels({source}, t > source ? t + 1 : t);
}

void PanelView::dragEnterEvent(QDragEnterEvent *e) {
  int index = -1;
  if (!readPanelDrop(e, index)) return;
  setDropHighlight(true);
  e->acceptProposedAction();
}

void PanelView::dragLeaveEvent(QDragLeaveEvent *) { setDropHighlight(false); }

void PanelView::dropEvent(QDropEvent *e) {
  int s = -1;
  if (!readPanelDrop(e, s) || !m_panel) return;
  dropPanel(s);
  e->acceptProposedAction();
  setDropHighlight(false);
}

// --- Captions, bar and focus

void PanelView::onToolBoxTextChanged(int index, const QString &html) {
  if (!m_panel) return;
  Caption *caption = m_panel->getCaption(index);
  if (!caption) return;
  if (caption->getText() != html) {
    caption->setText(html);
    // No undo step, but closing must offer to save what was typed.
    if (!m_fillingCaptions) storyBoardHandle()->setModified(true);
  }
  update();
}

void PanelView::onToolBoxContextMenu(int index, const QPoint &globalPos) {
  MainWindow *w = MainWindow::current();
  if (!w) return;
  w->setContextCaptionIndex(index);
  // Not exec(): the press that asked for the menu is still being delivered to the caption's tab,
  // and adding or removing a column rebuilds the tabs. The menu's choice arrives once it is done.
  if (QMenu *menu = w->getCaptionContextMenu()) menu->popup(globalPos);
}

void PanelView::onTimeChanged() {
  if (m_panel) PanelCmd::setTime(m_panel, m_bar->timeField()->getTime());
}

void PanelView::onTimeCodeChanged() {
  m_bar->timeField()->setTimeCode(TApp::instance()->getTimeCode());
  updateSceneDurationTip();
}

void PanelView::onFocusIn() {
  // Focus that comes back to where it was, with the window's activation, when a popup closes or
  // when the menu bar lets go of the keyboard, was not moved by the user: the widget it returns
  // to may sit in this view while another panel became current meanwhile (the arrow keys step
  // panels and leave the focus where it is).
  const FocusReasonWatch *watch = focusReasons();
  switch (watch ? watch->reason : Qt::OtherFocusReason) {
  case Qt::ActiveWindowFocusReason:
  case Qt::PopupFocusReason:
  case Qt::MenuBarFocusReason: return;
  default: break;
  }
  if (m_panel) panelHandle()->setPanel(m_panel);
}
