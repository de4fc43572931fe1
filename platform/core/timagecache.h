#pragma once

#include "tfilepath.h"
#include "timage.h"

#include <QMutex>

#include <string>
#include <unordered_map>

// The process's one cache of images under text keys. Safe to call from any thread.
class TImageCache {
public:
  static TImageCache *instance();

  // Stores the image under the key; an image already there is replaced only with overwrite.
  void add(const std::string &id, const TImageP &image, bool overwrite = true);
  // Atomically: the image under the key when there is one, else stores the given image and
  // returns it. Two loaders of one key thus end up holding the same image.
  TImageP getOrAdd(const std::string &id, const TImageP &image);
  bool isCached(const std::string &id) const;
  // The image under the key, or null. The images are shared: a caller that will modify one
  // (toBeModified) gets the cached image itself, never a copy, so its changes are what the
  // cache holds.
  TImageP get(const std::string &id, bool toBeModified = false) const;
  void remove(const std::string &id);
  // Removes the image under the key only when nobody but the cache holds it or its raster (no
  // pointer, no QImage wrapping its pixels): true when it is gone or was not there. With
  // `taken`, the removed image moves there, so the caller chooses where its pixels are freed.
  bool removeIfUnshared(const std::string &id, TImageP *taken = nullptr);
  // Empties the cache. Images are kept in memory only, so there is no folder content to delete.
  void clear(bool deleteFolder = false);
  int size() const;

  void setRootDir(const TFilePath &dir);
  TFilePath getRootDir() const;

private:
  TImageCache() = default;
  mutable QMutex m_mutex;
  std::unordered_map<std::string, TImageP> m_images;
  TFilePath m_rootDir;
};
