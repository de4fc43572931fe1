#include "timeline/panelthumbnails.h"

#include "model/panel.h"

#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <iterator>
#include <utility>

PanelThumbnails::PanelThumbnails(QObject *parent) : QObject(parent) {
  m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
  connect(&m_watcher, &QFutureWatcher<Picture>::resultsReadyAt, this, &PanelThumbnails::take);
  connect(&m_watcher, &QFutureWatcher<Picture>::finished, this, &PanelThumbnails::start);
}

PanelThumbnails::~PanelThumbnails() { cancel(); }

QImage PanelThumbnails::image(Larkmere::Panel *panel) {
  if (!panel) return QImage();
  Entry &entry = entryOf(panel);
  if (!isCurrent(entry) && !entry.request && entry.sketch) request(entry);
  return entry.image;
}

bool PanelThumbnails::isCurrent(const Entry &entry) {
  return entry.sketch && entry.version == entry.sketch->getVersion();
}

const PanelThumbnails::Entry *PanelThumbnails::valid(const Larkmere::Panel *panel) const {
  const auto it = m_entries.constFind(panel);
  if (it == m_entries.cend() || it->panel.data() != panel || it->sketch != panel->getSketch())
    return nullptr;
  return &*it;
}

bool PanelThumbnails::has(const Larkmere::Panel *panel) const {
  const Entry *entry = valid(panel);
  return entry && !entry->image.isNull();
}

bool PanelThumbnails::isCurrent(const Larkmere::Panel *panel) const {
  const Entry *entry = valid(panel);
  return entry && isCurrent(*entry);
}

bool PanelThumbnails::isDrawing() const {
  // A job may have ended with its pictures still on their way here.
  return m_watcher.isRunning() || !m_queue.isEmpty() ||
         std::any_of(m_entries.cbegin(), m_entries.cend(),
                     [](const Entry &entry) { return entry.request != 0; });
}

void PanelThumbnails::replace(Larkmere::Panel *panel, const QImage &image) {
  if (!panel) return;
  Entry &entry = entryOf(panel);
  entry.image = image;
  entry.version = entry.sketch ? entry.sketch->getVersion() : 0;
  entry.request = 0;
}

PanelThumbnails::Entry &PanelThumbnails::entryOf(Larkmere::Panel *panel) {
  auto it = m_entries.find(panel);
  // Another panel at a gone one's address, or a drawing put in the panel's place: afresh.
  if (it != m_entries.end() && (it->panel.data() != panel || it->sketch != panel->getSketch())) {
    erase(it);
    it = m_entries.end();
  }
  if (it == m_entries.end()) {
    it = m_entries.insert(panel, Entry());
    it->panel = panel;
    follow(*it, panel);
  }
  return *it;
}

void PanelThumbnails::follow(Entry &entry, Larkmere::Panel *panel) {
  const Sketch *sketch = panel->getSketch();
  entry.sketch = sketch;
  if (!sketch) return;
  entry.follow = connect(sketch, &Sketch::versionChanged, this,
                         [this, panel, sketch] { onVersionChanged(panel, sketch); });
}

PanelThumbnails::Entries::iterator PanelThumbnails::erase(Entries::iterator it) {
  disconnect(it->follow);
  return m_entries.erase(it);
}

void PanelThumbnails::onVersionChanged(const Larkmere::Panel *panel, const Sketch *sketch) {
  const auto it = m_entries.find(panel);
  if (it == m_entries.end() || it->sketch != sketch || !it->panel) return;
  // The picture stays shown until the new one lands; one asked for before shows the drawing
  // as it was, and is dropped.
  it->request = 0;
  m_queue.removeIf([panel](const Job &job) { return job.panel == panel; });
  emit outdated(it->panel);
}

void PanelThumbnails::keepOnly(const QList<Larkmere::Panel *> &panels) {
  const quint64 pass = ++m_keepPass;
  for (const Larkmere::Panel *panel : panels)
    if (const auto it = m_entries.find(panel); it != m_entries.end()) it->kept = pass;
  for (auto it = m_entries.begin(); it != m_entries.end();)
    it = it->kept == pass ? std::next(it) : erase(it);
}

void PanelThumbnails::clear() {
  for (auto it = m_entries.begin(); it != m_entries.end();)
    it = erase(it);
  m_queue.clear();
}

void PanelThumbnails::cancel() {
  m_watcher.cancel();
  m_watcher.waitForFinished();
  clear();
}

void PanelThumbnails::request(Entry &entry) {
  Job job{entry.panel.data(), ++m_lastRequest,
          std::make_shared<const Sketch::Snapshot>(entry.panel->getSketch()->takeSnapshot())};
  ++m_drawCount;
  if (!job.sketch->portable) {
    // An object another thread may not draw: the picture is drawn here.
    entry.image = draw(job).image;
    entry.version = job.sketch->version;
    return;
  }
  entry.request = job.request;
  m_queue.append(std::move(job));
  // Started once the paint that asks is over, so that one job takes all it asked for.
  if (std::exchange(m_startPosted, true)) return;
  QMetaObject::invokeMethod(this, &PanelThumbnails::start, Qt::QueuedConnection);
}

void PanelThumbnails::start() {
  m_startPosted = false;
  // One job at a time; the next starts when it finishes.
  if (m_watcher.isRunning() || m_queue.isEmpty()) return;
  // The job before may have ended with its results still on their way here: a new job drops
  // them, and their panels, asked for already, would never be asked for again.
  if (m_watcher.isFinished() && !m_watcher.isCanceled()) take(0, m_watcher.future().resultCount());
  m_watcher.setFuture(
      QtConcurrent::mapped(&m_pool, std::exchange(m_queue, {}), &PanelThumbnails::draw));
}

PanelThumbnails::Picture PanelThumbnails::draw(const Job &job) {
  Picture picture{job.panel, job.request, job.sketch->version, false, QImage()};
  Sketch::drawSmallImage(*job.sketch, picture.image, size(), Qt::white,
                         Sketch::SmallImageStyle::MergedStretched);
  picture.drawn = true;
  return picture;
}

void PanelThumbnails::take(int begin, int end) {
  for (int k = begin; k < end; ++k) {
    const Picture picture = m_watcher.resultAt(k);
    const auto it = m_entries.find(picture.panel);
    // A panel let go of, or whose drawing changed after the picture was asked for.
    if (!picture.drawn || it == m_entries.end() || it->request != picture.request || !it->panel)
      continue;
    it->image = picture.image;
    it->version = picture.version;
    it->request = 0;
    emit landed(it->panel);
  }
}
