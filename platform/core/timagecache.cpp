/*
 * Keeps images under text keys in one process-wide map, guarded together with the root folder by a
 * single mutex. Lookups hand out smart pointers, so a removed image lives on while a caller still
 * holds it. Methods that drop an image move it to a local declared before the lock; locals are
 * destroyed in reverse order, so the mutex is released before any pixels are freed.
 */
#include "timagecache.h"

TImageCache *TImageCache::instance() {
  static TImageCache cache;
  return &cache;
}

void TImageCache::add(const std::string &id, const TImageP &image, bool overwrite) {
  TImageP old; // released outside the lock
  QMutexLocker lock(&m_mutex);
  auto it = m_images.find(id);
  if (it == m_images.end()) {
    m_images.emplace(id, image);
  } else if (overwrite) {
    old = it->second;
    it->second = image;
  }
}

TImageP TImageCache::getOrAdd(const std::string &id, const TImageP &image) {
  QMutexLocker lock(&m_mutex);
  auto it = m_images.find(id);
  // Lookup and insertion share one lock; isCached() followed by add() would let another thread
  // store its image in between.
  if (it != m_images.end()) return it->second;
  m_images.emplace(id, image);
  return image;
}

bool TImageCache::isCached(const std::string &id) const {
  QMutexLocker lock(&m_mutex);
  return m_images.count(id) != 0;
}

TImageP TImageCache::get(const std::string &id, bool) const {
  QMutexLocker lock(&m_mutex);
  auto it = m_images.find(id);
  return it == m_images.end() ? TImageP() : it->second;
}

void TImageCache::remove(const std::string &id) {
  TImageP old;
  QMutexLocker lock(&m_mutex);
  auto it = m_images.find(id);
  if (it == m_images.end()) return;
  old = it->second;
  m_images.erase(it);
}

bool TImageCache::removeIfUnshared(const std::string &id, TImageP *taken) {
  TImageP old;
  QMutexLocker lock(&m_mutex);
  auto it = m_images.find(id);
  // Nothing was removed, so `taken` keeps its old value although the result is true.
  if (it == m_images.end()) return true;
  // A plain pointer, because a smart pointer copy would raise the count tested next. A count of 1
  // is the cache's own reference.
  const TImage *image = it->second.getPointer();
  if (image && image->getRefCount() != 1) return false;
  if (const auto *ri = dynamic_cast<const TRasterImage *>(image)) {
    const TRasterP &raster = ri->getRaster(); // a reference: counts nothing
    // The raster needs its own test: wrapAsQImage() adds a reference to the raster alone, which
    // leaves the image's count at 1.
    if (raster && raster->getRefCount() != 1) return false;
  }
  old = it->second;
  m_images.erase(it);
  if (taken) *taken = std::move(old);
  return true;
}

void TImageCache::clear(bool) {
  std::unordered_map<std::string, TImageP> old;
  QMutexLocker lock(&m_mutex);
  old.swap(m_images);
}

int TImageCache::size() const {
  QMutexLocker lock(&m_mutex);
  return int(m_images.size());
}

void TImageCache::setRootDir(const TFilePath &dir) {
  QMutexLocker lock(&m_mutex);
  m_rootDir = dir;
}

TFilePath TImageCache::getRootDir() const {
  QMutexLocker lock(&m_mutex);
  return m_rootDir;
}
