#pragma once

#include "app/editingwindowhandle.h"

#include "tsmartobject.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class ClipboardData;
class Sketch;

// The base of every selection: what copy, cut, paste and delete act on once the selection is
// current in the selection handle.
class Selection {
public:
  Selection();
  virtual ~Selection();
  Selection(const Selection &) = delete;
  Selection &operator=(const Selection &) = delete;

  // What a selection holds, by identity: the things selected (panels, layers, clips,
  // transitions, objects, frames) and what they lie in (a sketch, a layout; null for the
  // storyboard), each kept alive by a reference. A step records it to give it back. Holding
  // nothing, it names no owner either: it keeps no document alive.
  struct Content {
    TSmartPointerT<TSmartObject> owner;
    std::vector<TSmartPointerT<TSmartObject>> things;
    // The same things, in whatever order, in the same owner; two empty contents are the same.
    bool sameAs(const Content &other) const;

    // The things of the kind, in order.
    template <class T> std::vector<TSmartPointerT<T>> thingsOf() const {
      std::vector<TSmartPointerT<T>> out;
      for (const auto &thing : things)
        if (auto t = thing.template dynamicCast<T>()) out.push_back(std::move(t));
      return out;
    }
  };

  // What a step knows a selection by: never given to another selection, not even one made at the
  // same address after this one has gone.
  using Id = std::uint64_t;
  Id getId() const { return m_id; }
  // The selection alive with that id; null once it has gone (GUI thread only).
  static Selection *find(Id id);
  // Every selection alive, oldest first.
  static std::vector<Selection *> all();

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

  // The sketch whose objects or pixels the selection holds, or that a paste into it lands on;
  // null when it holds nothing drawn on a sketch.
  virtual Sketch *getTargetSketch() { return nullptr; }
  // The window that shows what the selection holds and where a paste into it lands: that of its
  // sketch, and the main window for the storyboard's panels, layers, sounds and transitions.
  virtual EditingWindowHandle::EditingWindow getEditingWindow();
  // Whether a paste of the payload lands in this selection. Only a window's standing selection
  // needs to say (SelectionHandle::getPasteTargetOf); the others take what they take.
  virtual bool takesPaste(const ClipboardData *) const { return false; }
  // What the selection holds, for a step to give back; none for a selection whose own records
  // give back what it holds (the pixels of a pixel selection).
  virtual std::optional<Content> getContent() const { return std::nullopt; }
  // Holds exactly that from now on, without a word.
  virtual void setContent(const Content &) {}
  // Forgets, without a word, the things that have left the document: a thing out only for a
  // moment inside a step stays, so this runs once a step, Undo or Redo is done.
  virtual void dropGone() {}
  // Where the things held stand now (their indices, in any fixed form): when these change while
  // the things stay the same, every reader of the selection is told.
  virtual std::vector<int> getPlaces() const { return {}; }

  // What the selection holds on a panel or page that has left the storyboard, where nothing
  // shows it, is put away as its window puts it away when it turns to another: before the
  // window's commands act on what it shows.
  virtual void putAwayIfGone() {}

  // Whether a view draws what the selection holds now: the view that draws it tells how (the
  // timeline, for clips and a transition, which no other layout shows); drawn when none does. A
  // window's commands act on a selection only while it is drawn, as on what lies on a sketch only
  // while the window shows the sketch.
  bool isDrawn() const { return !m_drawn || m_drawn(); }
  void setDrawnBy(std::function<bool()> drawn) { m_drawn = std::move(drawn); }

  void makeCurrent();
  // The handle keeps a current selection once it has one, so this leaves it current.
  void makeNotCurrent();

  static void setCurrent(Selection *selection);
  static Selection *getCurrent();
  // The window's current selection when it holds what the window shows now, else null: each
  // window's Cut, Copy and Delete act through this alone, so that none reaches what another
  // window shows or files that step on its own history, nor what no canvas of the window draws
  // (an outline while the Thumbnails layout is shown). What one window selects leaves another's
  // selected.
  static Selection *getCurrentOf(EditingWindowHandle::EditingWindow window);
  // What the window's Paste acts on, on the same terms: its current selection, or its own pixel
  // selection when the clipboard holds pixels and the current selection takes none.
  static Selection *getPasteTargetOf(EditingWindowHandle::EditingWindow window);
  // Puts away what the window's current and standing selections hold on a panel or page no
  // longer in the storyboard (putAwayIfGone): the window's Cut, Copy, Paste and Delete do so
  // first.
  static void putAwayGoneOf(EditingWindowHandle::EditingWindow window);

  // Once a step, Undo or Redo is done: every selection forgets what has left the document, and
  // when what some selection holds has moved, the selection handle announces a change, as a
  // selection model does on a layout change.
  static void followTheDocument();
  // The places the readers were last told of are those of now (the handle calls it whenever it
  // announces a change).
  static void placesAnnounced();

protected:
  // The one announcement of a change of what the selection holds: the selection handle's
  // selectionChanged().
  static void announce();
  // What the things held lie in, given back with them by a step: a sketch, a layout; none for
  // the storyboard's own panels, clips and transitions.
  virtual TSmartObject *getOwner() const { return nullptr; }
  virtual void setOwner(TSmartObject *) {}
  // Whether the owner is part of the document now (not the sketch of a panel deleted).
  virtual bool ownerInDocument() const { return true; }

private:
  const Id m_id;
  std::vector<int> m_announcedPlaces;
  std::function<bool()> m_drawn;
};
