/*
 * Fills three neighbouring panel views from one first index and lets a scroll bar or a change of
 * the current panel move that index. Either way the scroll bar's value change leads to
 * updatePanels, which hands each view its panel and starts a background read for those whose
 * bottom layer is still unread. Workers only warm the image cache; back on the frame's thread,
 * onBGImagePreloaded marks the layer loaded and then lets the view show the sketch. Reads hold
 * references to their panels and layers, so they are let go only once finished, and both the reset
 * and the destructor wait for them.
 */
#include "mainwindow/panelstripframe.h"

#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "lkdoubletoolbutton.h"
#include "mainwindow/captionlist.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelview.h"
#include "mainwindow/verticalviewframe.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include <QBoxLayout>
#include <QScrollBar>
#include <QToolBar>
#include <QtConcurrent>

namespace {
StoryBoardHandle *storyBoardHandle() { return TApp::instance()->getStoryBoardHandle(); }

// The bottom layer (index 0), but only while it is unread; null for a null panel, a missing sketch
// or a sketch without layers, so callers need no checks of their own.
Layer *notLoadedBackground(const Larkmere::Panel *panel) {
  const Sketch *sketch = panel ? panel->getSketch() : nullptr;
  Layer *layer = sketch && sketch->getLayerCount() > 0 ? sketch->getLayer(0) : nullptr;
  return layer && layer->getStatus() == Layer::NotLoaded ? layer : nullptr;
}

// The picture names come from one stem: "scrollpanel" gives ":/Resources/scrollpanel_off.png" at
// rest and the "_on_lft" and "_on_rgt" pictures for the two active halves. Without a main window
// neither half is given an action here.
LkDoubleToolButton *stepButton(QToolBar *bar, const char *name, const char *back,
                               const char *forward) {
  auto *button = new LkDoubleToolButton(bar);
  const QString base = QStringLiteral(":/Resources/") + QLatin1String(name);
  button->setIcon(QIcon(base + QStringLiteral("_off.png")));
  button->setActiveLeftPixmap(QPixmap(base + QStringLiteral("_on_lft.png")));
  button->setActiveRightPixmap(QPixmap(base + QStringLiteral("_on_rgt.png")));
  if (MainWindow *w = MainWindow::current()) {
    button->m_leftAction = w->getAction(back);
    button->m_rightAction = w->getAction(forward);
  }
  bar->addWidget(button);
  return button;
}
} // namespace

// The views must exist before buildLayout, which puts them into the layout. They start without
// panels; updatePanels fills them once the frame is visible.
PanelStripFrame::PanelStripFrame(QWidget *parent, bool columns)
    : MainView(parent), m_columns(columns) {
  for (PanelView *&view : m_views)
    view = new PanelView(this, columns, false, nullptr);
  buildLayout(columns);

  StoryBoardHandle *sb = storyBoardHandle();
  connect(sb, &StoryBoardHandle::storyBoardChanged, this, &PanelStripFrame::updatePanels);
  connect(sb, &StoryBoardHandle::storyBoardHasToDelete, this, &PanelStripFrame::resetPanels);
  connect(sb, &StoryBoardHandle::cameraSizeChanged, this, &PanelStripFrame::onCameraSizeChanged);
  connect(TApp::instance()->getPanelHandle(), &PanelHandle::panelSwitched, this,
          &PanelStripFrame::onPanelSwitched);
  connect(TApp::instance()->getSelectionHandle(), &SelectionHandle::selectionChanged, this,
          &PanelStripFrame::onSelectionChanged);
  for (PanelView *view : m_views)
    connect(view->getCaptionList(), &LkToolBox::itemTitleChanged, this,
            &PanelStripFrame::onItemTitleChanged);
  for (PanelView *view : m_views)
    connect(view->getCaptionList(), &LkToolBox::moveItem, this, &PanelStripFrame::onMoveItem);
  for (PanelView *view : m_views)
    connect(view->getCaptionList(), &LkToolBox::itemStatusChanged, this,
            &PanelStripFrame::onItemStatusChanged);
  connect(&m_watcher, &QFutureWatcherBase::resultReadyAt, this,
          &PanelStripFrame::onBGImagePreloaded);
}

PanelStripFrame::~PanelStripFrame() {
  // Disconnected first, so that no result is delivered to a frame that is being taken down.
  m_watcher.disconnect(this);
  waitForBackgroundReads();
}

void PanelStripFrame::buildLayout(bool columns) {
  auto *views = new QBoxLayout(columns ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  views->setContentsMargins(0, 0, 0, 0);
  views->setSpacing(0);
  views->setAlignment(columns ? Qt::AlignLeft : Qt::AlignTop);
  for (PanelView *view : m_views)
    views->addWidget(view, 3);

  m_scrollBar = new QScrollBar(columns ? Qt::Horizontal : Qt::Vertical, this);
  m_scrollBar->setPageStep(1);
  m_scrollBar->setSingleStep(1);
  m_scrollBar->setRange(0, 0);
  connect(m_scrollBar, &QScrollBar::valueChanged, this, &PanelStripFrame::onScrollBarValueChanged);

  auto *top = new QVBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  if (columns) {
    m_scrollBar->setObjectName(QStringLiteral("bottomScrollBar"));
    m_scrollBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    top->addLayout(views, 0);
  } else {
    top->setAlignment(Qt::AlignTop);
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addLayout(views, 0);
    middle->addWidget(m_scrollBar, 0);
    top->addLayout(middle, 0);
  }

  QToolBar *bar = createBottomToolBar();
  if (columns) {
    bar->addWidget(m_scrollBar);
  } else {
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    bar->addWidget(spacer);
  }
  bar->addSeparator();
  stepButton(bar, "scrollpanel", "One Panel Back", "One Panel Forward");
  stepButton(bar, "scrollpage", "One Page Back", "One Page Forward");
  bar->addSeparator();
  addTimeDisplays(bar, true);
  top->addWidget(bar, 0);
  setLayout(top);
}

// --- Scrolling

void PanelStripFrame::setFirstPanelIndex(int index, bool moveScrollBar) {
  // Stored before the scroll bar moves, because setValue calls back through
  // onScrollBarValueChanged at once. That call passes false, which ends the recursion, and stores
  // the value the bar really took: index 6 with a maximum of 4 ends as 4 if the bar moved. If the
  // bar already stands at the index, nothing is signalled and the views are not refilled.
  m_firstIndex = index;
  if (moveScrollBar) m_scrollBar->setValue(index);
}

void PanelStripFrame::onScrollBarValueChanged(int value) {
  setFirstPanelIndex(value, false);
  updatePanels();
}

void PanelStripFrame::updateScrollBar() {
  // Five panels with a page step of 1 give 5 + 1 - 2 = 4, the last index. When panels go and the
  // maximum falls below the bar's value, Qt lowers the value too, and its signal refills the views
  // from the new first index.
  const int n = storyBoardHandle()->getPanelCount();
  // The last panel may stand in the first view, with empty views after it.
  const int maximum = n == 0 ? 0 : n + m_scrollBar->pageStep() - 2;
  if (m_scrollBar->maximum() != maximum) m_scrollBar->setMaximum(maximum);
}

void PanelStripFrame::updatePanels() {
  // A hidden frame skips the work; showEvent catches up.
  if (!isVisible()) return;
  Larkmere::StoryBoard *sb = storyBoardHandle()->getStoryBoard();
  if (!sb && !m_columns) return;
  // The views are filled anew, maybe with other panels: no caption keeps typing through it.
  for (PanelView *view : m_views)
    view->releaseCaptionFocus();
  std::array<Larkmere::Panel *, 3> panels{};
  for (int k = 0; k < 3; ++k) {
    // A null panel empties its view. The true in setPanel keeps the sketch out of the view while
    // the bottom layer is unread, until onBGImagePreloaded supplies it.
    panels[size_t(k)] = storyBoardHandle()->getPanel(m_firstIndex + k);
    m_views[size_t(k)]->setPanel(panels[size_t(k)], true);
  }
  startBackgroundRead(panels);
  updateScrollBar();
}

void PanelStripFrame::onPanelSwitched() {
  if (!isVisible() || !storyBoardHandle()->getStoryBoard()) return;
  for (PanelView *view : m_views)
    if (!view->isCurrentPanel()) view->releaseCaptionFocus();
  if (Larkmere::Panel *current = TApp::instance()->getPanelHandle()->getPanel()) {
    // Panels added while the frame was hidden are not yet in the scroll range, which would hold
    // the scroll bar short of the current panel.
    updateScrollBar();
    // Scrolls no further than needed: with views on 2, 3 and 4, current panel 7 moves the first
    // index to 5 and shows 5, 6 and 7, while current panel 1 moves it to 1. A panel already in
    // sight moves nothing.
    const int a = current->getGlobalIndex();
    if (a > m_firstIndex + 2)
      setFirstPanelIndex(std::max(0, a - 2), true);
    else if (a < m_firstIndex)
      setFirstPanelIndex(a, true);
  }
  update();
}

void PanelStripFrame::onSelectionChanged() {
  if (!isVisible()) return;
  for (PanelView *view : m_views)
    view->updateLayerSelection();
  update();
}

// Has no visibility test, so the views of a hidden frame take the new proportions as well.
void PanelStripFrame::onCameraSizeChanged() {
  for (PanelView *view : m_views)
    view->updateSketchAreaSize();
}

void PanelStripFrame::setVectorObjectHidden(bool hidden) {
  for (PanelView *view : m_views)
    view->setVectorObjectHidden(hidden);
  update();
}

// Null also when the current panel is scrolled out of the three views, so callers need a fallback.
PanelView *PanelStripFrame::getCurrentPanelView() {
  Larkmere::Panel *current = TApp::instance()->getPanelHandle()->getPanel();
  if (!current) return nullptr;
  for (PanelView *view : m_views)
    if (view->getPanel() == current) return view;
  return nullptr;
}

void PanelStripFrame::showEvent(QShowEvent *e) {
  // Columns scroll to the current panel before the views are filled; rows are filled first, and
  // filled again if the scroll then moves the bar.
  if (m_columns) {
    onPanelSwitched();
    updatePanels();
    updateTotalAndCurrentTime();
  } else {
    updatePanels();
    updateTotalAndCurrentTime();
    onPanelSwitched();
  }
  MainView::showEvent(e);
}

// --- Caption columns, kept in step across the three views

void PanelStripFrame::onItemStatusChanged(int index, bool open) {
  for (PanelView *view : m_views)
    view->getCaptionList()->setItemEnabled(index, open);
}

void PanelStripFrame::onMoveItem(int from, int to) { moveCaptionColumn(from, to); }

void PanelStripFrame::onItemTitleChanged(int index, const QString &title) {
  renameCaptionColumn(index, title);
}

// --- Background reads

Larkmere::Panel *PanelStripFrame::loadBGRaster(const Job &job) {
  if (!job.panel) return nullptr;
  // Read into the shared image cache only; the raster itself is let go at once.
  job.layer->getRaster(false);
  // The layer's status is left alone on the worker thread. The returned pointer lets
  // onBGImagePreloaded match the result to its job.
  return job.panel;
}

void PanelStripFrame::startBackgroundRead(const std::array<Larkmere::Panel *, 3> &panels) {
  // The running read is cancelled but kept: a worker may still be inside one of its panels.
  if (m_watcher.isRunning()) m_watcher.cancel();
  dropFinishedReads();
  Read read;
  for (Larkmere::Panel *panel : panels)
    if (Layer *layer = notLoadedBackground(panel)) {
      // Only unread panels get a job, so a result index counts jobs, not views: if just the first
      // and third views wait, the third view's panel is job 1.
      read.jobs.append({panel, TSmartPointerT<Layer>(layer)});
      read.panels.append(TSmartPointerT<Larkmere::Panel>(panel));
    }
  if (read.jobs.isEmpty()) return;
  read.future = QtConcurrent::mapped(read.jobs, &PanelStripFrame::loadBGRaster);
  // Replaced together with the watcher's future, since its result indices refer to this list.
  m_watchedJobs = read.jobs;
  m_watcher.setFuture(read.future);
  m_reads.append(read);
}

void PanelStripFrame::dropFinishedReads() {
  // A cancelled future is not finished while a worker is still inside a job, so its entry stays
  // and keeps holding the panels and layers.
  for (auto it = m_reads.begin(); it != m_reads.end();)
    it = it->future.isFinished() ? m_reads.erase(it) : it + 1;
}

void PanelStripFrame::waitForBackgroundReads() {
  for (Read &read : m_reads) {
    // Cancelling drops the jobs not yet begun, so the wait covers only those already reading. The
    // references are released after the loop.
    read.future.cancel();
    read.future.waitForFinished();
  }
  m_reads.clear();
}

void PanelStripFrame::onBGImagePreloaded(int k) {
  Larkmere::Panel *p = m_watcher.resultAt(k);
  // An index outside the list gives an empty job, whose null panel fails the next test.
  const Job job = m_watchedJobs.value(k);
  if (!p || job.panel != p) return;
  // The layer read is the one marked, and only while still unread: a layer edited meanwhile, or
  // one that took its place, keeps its status.
  if (job.layer->getStatus() == Layer::NotLoaded) job.layer->setStatus(Layer::Loaded);
  // Only a view that still shows the panel takes the sketch.
  for (PanelView *view : m_views)
    if (view->getPanel() == p) {
      // The status has to be set before this call: for a panel the view already shows, setPanel
      // hands over the sketch only when the bottom layer is no longer NotLoaded.
      view->setPanel(p, false);
      return;
    }
}

void PanelStripFrame::resetPanels() {
  m_firstIndex = 0;
  {
    // With signals on, setting the value to 0 could reach updatePanels and fill the views again in
    // the middle of the reset.
    const QSignalBlocker quiet(m_scrollBar);
    m_scrollBar->setRange(0, 0);
    m_scrollBar->setValue(0);
  }
  for (PanelView *view : m_views)
    view->setPanel(nullptr, false);
  m_watcher.cancel();
  waitForBackgroundReads();
  // Releases the layers these jobs still hold.
  m_watchedJobs.clear();
}

// Puts a panel into one view without moving the first index or the scroll bar, and without waiting
// for an unread background. The index must be 0 to 2, as getView does not check it.
void VerticalViewFrame::setPane(int i, Larkmere::Panel *panel) {
  getView(i)->setPanel(panel, false);
}
