#pragma once

#include "model/sketch.h"

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThreadPool>

#include <memory>

namespace Larkmere {
class Panel;
}

// The timeline's small pictures of the panels, each kept with its panel: wherever the panel
// moves, its picture goes with it, and it is drawn again only when its drawing has a new version
// (Sketch::getVersion, the one key of every panel picture). Pictures are drawn on a pool of
// threads from snapshots taken here, on the GUI thread; a picture of a drawing that has changed
// since, or of a panel let go of, is dropped when it lands.
class PanelThumbnails : public QObject {
  Q_OBJECT
public:
  static QSize size() { return QSize(70, 48); }

  explicit PanelThumbnails(QObject *parent = nullptr);
  // Waits for a drawing under way: nothing of the panels is read after it.
  ~PanelThumbnails() override;

  // The panel's picture, null while none was drawn. While its drawing has changed, the picture
  // before is given and a new one is asked for, as it is for a panel without one.
  QImage image(Larkmere::Panel *panel);
  // Only the pictures of these panels are kept; each panel that went takes its own along.
  void keepOnly(const QList<Larkmere::Panel *> &panels);
  // Drops every picture and request; what is drawing now is dropped when it lands.
  void clear();
  // Cancels the drawing under way and waits for it, then clears.
  void cancel();
  // Whether pictures are asked for and have not landed yet.
  bool isDrawing() const;

signals:
  // A new picture of the panel landed.
  void landed(Larkmere::Panel *panel);
  // The panel's drawing has a new version: its picture is old and is drawn again when next asked
  // for.
  void outdated(Larkmere::Panel *panel);

private:
  // Tests and benchmarks look into the pictures through it (timeline/timelinetestseam.h), which
  // alone calls the four below.
  friend struct TimeLineTestSeam;
  // Whether the panel has a picture, of its drawing as it is or as it was.
  bool has(const Larkmere::Panel *panel) const;
  // Whether the panel has a picture that shows its drawing as it is.
  bool isCurrent(const Larkmere::Panel *panel) const;
  // Stores a picture of the panel as it is now.
  void replace(Larkmere::Panel *panel, const QImage &image);
  // How many pictures were asked to be drawn since the cache was made.
  int drawCount() const { return m_drawCount; }

  struct Entry {
    QPointer<Larkmere::Panel> panel; // null once the panel is gone: its address may be reused
    const Sketch *sketch = nullptr;  // the drawing followed
    QImage image;
    quint64 version = 0; // the drawing's (Sketch::getVersion) the picture shows, 0 for none
    quint64 request = 0; // the drawing under way, 0 when none
    quint64 kept = 0;    // the last keepOnly that found the panel
    QMetaObject::Connection follow;
  };
  // What a worker draws a picture from: taken on the GUI thread. The panel is only a key.
  struct Job {
    const Larkmere::Panel *panel = nullptr;
    quint64 request = 0;
    std::shared_ptr<const Sketch::Snapshot> sketch;
  };
  struct Picture {
    const Larkmere::Panel *panel = nullptr;
    quint64 request = 0;
    quint64 version = 0;
    bool drawn = false;
    QImage image;
  };
  static Picture draw(const Job &job);
  // The panel's entry while it holds the panel and its drawing, else null.
  const Entry *valid(const Larkmere::Panel *panel) const;
  static bool isCurrent(const Entry &entry);
  // The panel's entry, made afresh for a panel new here or whose drawing was replaced.
  Entry &entryOf(Larkmere::Panel *panel);
  void follow(Entry &entry, Larkmere::Panel *panel);
  using Entries = QHash<const Larkmere::Panel *, Entry>;
  Entries::iterator erase(Entries::iterator it);
  void request(Entry &entry);
  void onVersionChanged(const Larkmere::Panel *panel, const Sketch *sketch);
  // Hands the pictures asked for since the last job to the pool as one job.
  void start();
  void take(int begin, int end);

  Entries m_entries;
  quint64 m_lastRequest = 0;
  quint64 m_keepPass = 0;
  int m_drawCount = 0;
  // A paint asks for every picture in sight at once: the requests are gathered and drawn by one
  // job over the pool.
  QList<Job> m_queue; // asked for, not yet handed to the pool
  bool m_startPosted = false;
  // A core is left to the GUI thread: with every core drawing, it waits for the scheduler and
  // the view stalls while pictures fill in.
  QThreadPool m_pool;
  QFutureWatcher<Picture> m_watcher;
};
