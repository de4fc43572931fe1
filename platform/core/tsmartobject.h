#pragma once

#include <atomic>
#include <type_traits>
#include <utility>

// Intrusive reference count. A new object starts at 0; the release that brings it back to 0
// deletes it through the virtual destructor.
class TSmartObject {
public:
  TSmartObject() = default;
  TSmartObject(const TSmartObject &) : m_refCount(0) {}
  TSmartObject &operator=(const TSmartObject &) { return *this; }
  virtual ~TSmartObject() = default;

  void addRef() const { m_refCount.fetch_add(1, std::memory_order_relaxed); }
  void release() const {
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  int getRefCount() const { return m_refCount.load(std::memory_order_relaxed); }

private:
  mutable std::atomic<int> m_refCount{0};
};

// Smart pointer over a TSmartObject: holds one reference while it points at the object.
template <class T> class TSmartPointerT {
public:
  TSmartPointerT() = default;
  TSmartPointerT(T *p) : m_p(p) { acquire(); }
  TSmartPointerT(const TSmartPointerT &o) : m_p(o.m_p) { acquire(); }
  TSmartPointerT(TSmartPointerT &&o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U *, T *>>>
  TSmartPointerT(const TSmartPointerT<U> &o) : m_p(o.getPointer()) {
    acquire();
  }
  ~TSmartPointerT() { drop(); }

  TSmartPointerT &operator=(TSmartPointerT o) noexcept {
    std::swap(m_p, o.m_p);
    return *this;
  }

  T *getPointer() const { return m_p; }
  T *operator->() const { return m_p; }
  T &operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  bool operator!() const { return m_p == nullptr; }
  void reset() { *this = TSmartPointerT(); }

  friend bool operator==(const TSmartPointerT &a, const TSmartPointerT &b) {
    return a.m_p == b.m_p;
  }
  friend bool operator!=(const TSmartPointerT &a, const TSmartPointerT &b) {
    return a.m_p != b.m_p;
  }

  // A pointer of a derived type, or null when the object is of another type.
  template <class U> TSmartPointerT<U> dynamicCast() const {
    return TSmartPointerT<U>(dynamic_cast<U *>(m_p));
  }

private:
  void acquire() {
    if (m_p) m_p->addRef();
  }
  void drop() {
    if (m_p) m_p->release();
    m_p = nullptr;
  }

  T *m_p = nullptr;
};

// A smart pointer to T that can also be made from a pointer to its base B: it is null when the
// object is not a T.
template <class T, class B> class TDerivedSmartPointerT : public TSmartPointerT<T> {
public:
  using TSmartPointerT<T>::TSmartPointerT;
  TDerivedSmartPointerT() = default;
  TDerivedSmartPointerT(const TSmartPointerT<T> &p) : TSmartPointerT<T>(p) {}
  TDerivedSmartPointerT(const TSmartPointerT<B> &p)
      : TSmartPointerT<T>(dynamic_cast<T *>(p.getPointer())) {}
};
