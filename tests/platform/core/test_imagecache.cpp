/*
 * Tests that the image cache keeps, replaces and releases pictures by key, also when several
 * threads offer one for the same key at once. The tests share the single cache instance, so init,
 * which Qt Test runs before each of them, empties it.
 */
#include "testmain.h"

#include "timagecache.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <set>

namespace {
// Each call makes a new raster, so comparing pointers tells two pictures apart.
TImageP rasterImage(int lx, int ly) {
  return TImageP(new TRasterImage(TRasterP(new TRaster32(lx, ly))));
}
} // namespace

class TestImageCache : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init() { TImageCache::instance()->clear(false); }

  void addGetReplaceRemove() {
    TImageCache *cache = TImageCache::instance();
    QVERIFY(cache == TImageCache::instance());
    QVERIFY(!cache->isCached("k"));
    QVERIFY(!cache->get("k", false));

    TImageP a = rasterImage(2, 2), b = rasterImage(3, 3);
    cache->add("k", a);
    QVERIFY(cache->isCached("k"));
    QVERIFY(cache->get("k", true) == a);
    cache->add("k", b, false); // kept
    QVERIFY(cache->get("k") == a);
    cache->add("k", b); // replaced
    QVERIFY(cache->get("k") == b);

    cache->remove("k");
    QVERIFY(!cache->isCached("k"));
    cache->remove("k"); // absent: nothing happens
    cache->add("x", a);
    cache->add("y", b);
    cache->clear(false);
    QCOMPARE(cache->size(), 0);
  }

  void releasedWhenRemoved() {
    TRaster32P r(1, 1);
    TImageCache::instance()->add("k", TImageP(new TRasterImage(r)));
    // One reference is r, the other the cached picture's; the temporary smart pointers are gone by
    // now.
    QCOMPARE(r->getRefCount(), 2);
    TImageCache::instance()->remove("k");
    QCOMPARE(r->getRefCount(), 1);
  }

  void getOrAddFromManyThreadsYieldsOneRaster() {
    constexpr int kThreads = 8;
    TImageCache *cache = TImageCache::instance();
    std::atomic<int> ready{0};
    QList<QFuture<TImage *>> futures;
    QThreadPool pool;
    // Each task waits until all eight have started, so a pool with fewer threads would hang.
    pool.setMaxThreadCount(kThreads);
    for (int i = 0; i < kThreads; ++i) {
      futures.append(QtConcurrent::run(&pool, [&]() -> TImage * {
        TImageP mine = rasterImage(64, 64); // each loader makes its own raster
        ++ready;
        while (ready.load() < kThreads)
          QThread::yieldCurrentThread();
        // The bare pointer outlives mine because the cache holds the picture it returned.
        return cache->getOrAdd("layer", mine).getPointer();
      }));
    }
    std::set<TImage *> seen;
    for (auto &f : futures)
      seen.insert(f.result());
    QCOMPARE(int(seen.size()), 1);
    QVERIFY(cache->get("layer").getPointer() == *seen.begin());
  }
};

PLOTVANE_TEST_MAIN(TestImageCache)
#include "test_imagecache.moc"
