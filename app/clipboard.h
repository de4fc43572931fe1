#pragma once

#include <string>

// The base of every clipboard payload.
class ClipboardData {
public:
  virtual ~ClipboardData() = default;
  // A new, independent copy owned by the caller.
  virtual ClipboardData *clone() const = 0;
};

// The application's one clipboard; it owns the payload it holds, and lets go of it when the
// application object goes, while the registries and caches its model objects use still exist.
class Clipboard {
public:
  static Clipboard *instance();
  ~Clipboard();
  Clipboard(const Clipboard &) = delete;
  Clipboard &operator=(const Clipboard &) = delete;

  ClipboardData *getData() const { return m_data; }
  // Takes over the payload and deletes the previous one. With undoable, a step named by the
  // (translated) name goes on the current undo stack; undoing it leaves the clipboard alone.
  void setData(ClipboardData *data, const std::string &name, bool undoable);

private:
  Clipboard() = default;
  ClipboardData *m_data = nullptr;
};
