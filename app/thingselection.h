#pragma once

#include "app/selection.h"

#include "tsmartobject.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace SelectionPlaces {
// A place as the ints getPlaces() lists.
inline void append(std::vector<int> &out, int place) { out.push_back(place); }
inline void append(std::vector<int> &out, const std::pair<int, int> &place) {
  out.insert(out.end(), {place.first, place.second});
}
} // namespace SelectionPlaces

// A selection of things of one kind, held by identity as a selection model holds persistent
// rows: a thing stays selected wherever a step, Undo or Redo moves it, and drops out once it has
// left the document (dropGone, after every step). What the selection reports (its places, whether
// it is empty, what a step records of it) is what stands in the document now; a thing out only
// for a moment inside a step stays held. The derived class says where its things stand (locate)
// and which thing stands at a place (thingAt); things lying in an owner (a sketch, a layout) keep
// it through Base (getOwner, setOwner, ownerInDocument). Putting in or taking out many things at
// once costs in proportion to them and is one change, announced once.
template <class T, class Place = int, class Base = Selection> class ThingSelection : public Base {
public:
  using Things = std::vector<TSmartPointerT<T>>;

  bool isEmpty() const override {
    const std::vector<std::optional<Place>> places = locateHeld();
    return std::none_of(places.begin(), places.end(), [](const auto &p) { return p.has_value(); });
  }
  // Keeps the owner, so that a later paste goes where the user last worked.
  void selectNone(bool notify) override {
    m_held.clear();
    m_lookup.clear();
    if (notify) Selection::announce();
  }

  // Where the things held stand now, ascending.
  std::set<Place> getIndices() const {
    std::set<Place> places;
    for (const auto &[place, thing] : standing())
      places.insert(place);
    return places;
  }
  // The lowest place held; -1 when none (for selections placed by one index).
  Place getFirstIndex() const {
    const std::set<Place> places = getIndices();
    return places.empty() ? -1 : *places.begin();
  }
  // Whether the thing, which the caller found in the document, is held.
  bool isSelected(const T *thing) const { return thing && m_lookup.count(thing) > 0; }
  bool isSelectedAt(const Place &place) const { return isSelected(thingAt(place)); }
  // The things held that stand in the document, in the order of their places.
  Things getThings() const {
    Things out;
    for (const auto &[place, thing] : standing())
      out.emplace_back(thing);
    return out;
  }

  // Puts the things in (each once, after those held) or takes them out; one announcement, also
  // when nothing changed. A null thing is passed over.
  void select(const std::vector<T *> &things, bool on) {
    put(things, on);
    Selection::announce();
  }
  // The same for the things standing at the places.
  void selectAt(const std::vector<Place> &places, bool on) {
    std::vector<T *> things;
    things.reserve(places.size());
    for (const Place &place : places)
      things.push_back(thingAt(place));
    select(things, on);
  }

  std::optional<Selection::Content> getContent() const override {
    Selection::Content content;
    for (const auto &[place, thing] : standing())
      content.things.emplace_back(thing);
    // Holding nothing, the selection keeps no document alive.
    if (!content.things.empty()) content.owner = this->getOwner();
    return content;
  }
  // Where an empty selection would paste stays as it is.
  void setContent(const Selection::Content &content) override {
    if (!content.things.empty()) this->setOwner(content.owner.getPointer());
    hold(content.template thingsOf<T>());
  }
  void dropGone() override {
    if (!this->ownerInDocument()) this->setOwner(nullptr);
    const std::vector<std::optional<Place>> places = locateHeld();
    Things kept;
    for (std::size_t i = 0; i < m_held.size(); ++i)
      if (places[i]) kept.push_back(m_held[i]);
    if (kept.size() != m_held.size()) hold(kept);
  }
  std::vector<int> getPlaces() const override {
    std::vector<int> out;
    for (const Place &place : getIndices())
      SelectionPlaces::append(out, place);
    return out;
  }

protected:
  // Where each thing stands now, in the same order; none for a thing not in the document. Only
  // asked while the owner is in the document. Every report asks it, so it costs one pass over
  // the places (byWalk) or a constant for each thing, never a search for each thing.
  virtual std::vector<std::optional<Place>> locate(const Things &things) const = 0;
  // The thing standing at the place; null for none.
  virtual T *thingAt(const Place &place) const = 0;

  // Where each thing stands, found in one walk over the container: walk(visit) calls
  // visit(place, thing) for the places in turn until visit returns false, once every thing is
  // found. A thing standing at two places is at the first.
  template <class Walk>
  static std::vector<std::optional<Place>> byWalk(const Things &things, Walk walk) {
    std::unordered_map<const T *, std::size_t> wanted;
    wanted.reserve(things.size());
    for (std::size_t i = 0; i < things.size(); ++i)
      wanted.emplace(things[i].getPointer(), i);
    std::vector<std::optional<Place>> places(things.size());
    if (wanted.empty()) return places;
    std::size_t found = 0;
    walk([&wanted, &places, &found](const Place &place, const T *thing) {
      const auto it = wanted.find(thing);
      if (it != wanted.end() && !places[it->second]) {
        places[it->second] = place;
        ++found;
      }
      return found < wanted.size();
    });
    return places;
  }
  // The same over the places 0 to count - 1, each read by thingAt.
  std::vector<std::optional<Place>> byWalkUpTo(const Things &things, int count) const {
    return byWalk(things, [this, count](const auto &visit) {
      for (int place = 0; place < count; ++place)
        if (!visit(place, thingAt(place))) return;
    });
  }

  // Holds exactly these from now on (each once), without a word.
  void hold(const Things &things) {
    m_held.clear();
    m_lookup.clear();
    for (const auto &thing : things)
      if (thing && m_lookup.insert(thing.getPointer()).second) m_held.push_back(thing);
  }
  // Puts the things in or takes them out, without a word.
  void put(const std::vector<T *> &things, bool on) {
    if (on) {
      for (T *thing : things)
        if (thing && m_lookup.insert(thing).second) m_held.emplace_back(thing);
      return;
    }
    std::unordered_set<const T *> out;
    for (T *thing : things)
      if (thing && m_lookup.erase(thing) > 0) out.insert(thing);
    if (out.empty()) return;
    Things kept;
    for (const auto &thing : m_held)
      if (!out.count(thing.getPointer())) kept.push_back(thing);
    m_held.swap(kept);
  }
  // Everything held, the gone included.
  const Things &held() const { return m_held; }

private:
  std::vector<std::optional<Place>> locateHeld() const {
    if (m_held.empty() || !this->ownerInDocument())
      return std::vector<std::optional<Place>>(m_held.size());
    return locate(m_held);
  }
  // The things held that stand in the document, with their places, in place order.
  std::vector<std::pair<Place, T *>> standing() const {
    const std::vector<std::optional<Place>> places = locateHeld();
    std::vector<std::pair<Place, T *>> out;
    for (std::size_t i = 0; i < m_held.size(); ++i)
      if (places[i]) out.emplace_back(*places[i], m_held[i].getPointer());
    std::sort(out.begin(), out.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    return out;
  }

  Things m_held;
  std::unordered_set<const T *> m_lookup;
};
