#pragma once

#include "frames/mainview.h"
#include "tsmartobject.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>

#include <array>

class Layer;
class QScrollBar;

namespace Larkmere {
class Panel;
}

// Three consecutive panels side by side (Columns) or stacked (Rows), scrolled one panel at a
// time. The frame keeps the current panel in sight, keeps the caption lists of its three views in
// step, and reads the background picture of each shown panel on worker threads, so that
// scrolling never waits for picture files.
class PanelStripFrame : public MainView {
  Q_OBJECT
public:
  ~PanelStripFrame() override;

  // The global index of the panel in the first view.
  int getFirstPanelIndex() const { return m_firstIndex; }
  // Stores the index; with moveScrollBar the scroll bar follows, which rebuilds the views.
  void setFirstPanelIndex(int index, bool moveScrollBar);

  PanelView *getView(int i) const { return m_views[size_t(i)]; }
  QScrollBar *getScrollBar() const { return m_scrollBar; }

  void setVectorObjectHidden(bool hidden) override;
  PanelView *getCurrentPanelView() override;

  // Blocks until every background read this frame started has finished.
  void waitForBackgroundReads();

public slots:
  void updatePanels() override;
  void resetPanels() override;
  void onBGImagePreloaded(int k);
  void onItemTitleChanged(int index, const QString &title);
  void onMoveItem(int from, int to);
  void onItemStatusChanged(int index, bool open);
  void onCameraSizeChanged();
  void onPanelSwitched();
  void onSelectionChanged();
  void onScrollBarValueChanged(int value);

protected:
  // columns: three views side by side with the scroll bar in the bottom tool bar; otherwise three
  // views stacked with the scroll bar at their right.
  PanelStripFrame(QWidget *parent, bool columns);
  void showEvent(QShowEvent *e) override;

private:
  // A read handed to the workers: the layer is taken on this thread, the panel and layer are
  // held so that neither goes while a worker may touch it.
  struct Job {
    Larkmere::Panel *panel = nullptr;
    TSmartPointerT<Layer> layer;
  };
  struct Read {
    QFuture<Larkmere::Panel *> future;
    QList<TSmartPointerT<Larkmere::Panel>> panels;
    QList<Job> jobs;
  };
  static Larkmere::Panel *loadBGRaster(const Job &job);

  void buildLayout(bool columns);
  void updateScrollBar();
  void startBackgroundRead(const std::array<Larkmere::Panel *, 3> &panels);
  void dropFinishedReads();

  bool m_columns;
  std::array<PanelView *, 3> m_views{};
  int m_firstIndex = 0;
  QScrollBar *m_scrollBar = nullptr;
  QFutureWatcher<Larkmere::Panel *> m_watcher;
  // Every read not known to be finished; all but the watched one were cancelled but may run.
  QList<Read> m_reads;
  // The jobs of the read the watcher follows, by result index.
  QList<Job> m_watchedJobs;
};
