#pragma once

// The base of every selection: what copy, cut, paste and delete act on once the selection is
// current in the selection handle.
class Selection {
public:
  Selection() = default;
  virtual ~Selection();

  virtual bool isEmpty() const = 0;
  // With notify the selection handle then emits selectionChanged().
  virtual void selectNone(bool notify) = 0;
  virtual void doCopy() = 0;
  virtual void doPaste() = 0;
  virtual void doDelete() = 0;
  virtual void doCut() = 0;
  // Another selection has become current: this one empties silently, unless what it holds is
  // not yet put down anywhere and would be lost.
  virtual void onReplaced() { selectNone(false); }

  void makeCurrent();
  // The handle keeps a current selection once it has one, so this leaves it current.
  void makeNotCurrent();

  static void setCurrent(Selection *selection);
  static Selection *getCurrent();
};
