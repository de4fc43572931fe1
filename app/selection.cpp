/*
 * Keeps a registry of the living selections by id and passes questions about which one is current
 * on to the selection handle. The constructor and destructor maintain the registry, so an id kept
 * by a step can be looked up later and gives null once its selection is gone. After a document
 * change the registry is walked to drop what has left and to announce moved places once for all
 * selections.
 */
#include "app/selection.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"

#include <algorithm>
#include <map>
#include <set>

namespace {
SelectionHandle *handle() { return TApp::instance()->getSelectionHandle(); }

// Every selection alive by its id, oldest first.
std::map<Selection::Id, Selection *> &alive() {
  static std::map<Selection::Id, Selection *> all;
  return all;
}

// Raised before use, so the first id is 1 and 0 is never given out.
Selection::Id s_lastId = 0;
} // namespace

Selection::Selection() : m_id(++s_lastId) { alive().emplace(m_id, this); }

Selection::~Selection() {
  // The derived part is already destroyed here, so the handle may only compare this pointer, not
  // call the selection's virtual methods.
  alive().erase(m_id);
  // The handle must not keep pointing at a selection that is gone.
  handle()->forgetSelection(this);
}

Selection *Selection::find(Id id) {
  const auto it = alive().find(id);
  return it == alive().end() ? nullptr : it->second;
}

std::vector<Selection *> Selection::all() {
  std::vector<Selection *> out;
  out.reserve(alive().size());
  for (const auto &entry : alive())
    out.push_back(entry.second);
  return out;
}

bool Selection::Content::sameAs(const Content &other) const {
  // Where an empty selection would paste is no part of what it holds.
  if (things.empty() && other.things.empty()) return true;
  if (owner != other.owner) return false;
  // Compared as sets of addresses, neither order nor repeats count: {a, b, b} equals {b, a}.
  const auto set = [](const std::vector<TSmartPointerT<TSmartObject>> &things) {
    std::set<const TSmartObject *> out;
    for (const auto &t : things)
      out.insert(t.getPointer());
    return out;
  };
  return set(things) == set(other.things);
}

void Selection::announce() { handle()->notifySelectionChanged(); }

void Selection::followTheDocument() {
  // Dropping may end another selection (one reacting to another): each is looked up by its id.
  std::vector<Id> ids;
  for (const auto &entry : alive())
    ids.push_back(entry.first);
  for (Id id : ids)
    if (Selection *s = find(id)) s->dropGone();
  // If places 2 and 3 were announced and an earlier panel went, they are now 1 and 2, which
  // differs. The announcement records the new places, so the next call stays quiet unless
  // something moves again.
  const bool moved = std::any_of(alive().begin(), alive().end(), [](const auto &entry) {
    return entry.second->getPlaces() != entry.second->m_announcedPlaces;
  });
  if (moved) announce();
}

void Selection::placesAnnounced() {
  for (const auto &entry : alive())
    entry.second->m_announcedPlaces = entry.second->getPlaces();
}

void Selection::makeCurrent() { handle()->setSelection(this); }

void Selection::makeNotCurrent() {
  if (handle()->getSelection() == this) handle()->setSelection(nullptr);
}

void Selection::setCurrent(Selection *selection) { handle()->setSelection(selection); }

Selection *Selection::getCurrent() { return handle()->getSelection(); }

EditingWindowHandle::EditingWindow Selection::getEditingWindow() {
  return EditingWindowHandle::windowShowing(getTargetSketch());
}

Selection *Selection::getCurrentOf(EditingWindowHandle::EditingWindow window) {
  return handle()->getShownSelectionOf(window);
}

Selection *Selection::getPasteTargetOf(EditingWindowHandle::EditingWindow window) {
  return handle()->getPasteTargetOf(window);
}

void Selection::putAwayGoneOf(EditingWindowHandle::EditingWindow window) {
  handle()->putAwayGone(window);
}
