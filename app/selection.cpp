#include "app/selection.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"

#include <algorithm>

namespace {
SelectionHandle *handle() { return TApp::instance()->getSelectionHandle(); }

std::set<Selection *> &alive() {
  static std::set<Selection *> all;
  return all;
}
} // namespace

Selection::Selection() { alive().insert(this); }

Selection::~Selection() {
  alive().erase(this);
  // The handle must not keep pointing at a selection that is gone.
  handle()->forgetSelection(this);
}

const std::set<Selection *> &Selection::allAlive() { return alive(); }

bool Selection::isAlive(const Selection *selection) {
  return alive().count(const_cast<Selection *>(selection)) > 0;
}

bool Selection::Content::sameAs(const Content &other) const {
  // Where an empty selection would paste is no part of what it holds.
  if (things.empty() && other.things.empty()) return true;
  if (owner != other.owner) return false;
  const auto set = [](const std::vector<TSmartPointerT<TSmartObject>> &things) {
    std::set<const TSmartObject *> out;
    for (const auto &t : things)
      out.insert(t.getPointer());
    return out;
  };
  return set(things) == set(other.things);
}

void Selection::followTheDocument() {
  // Dropping may change the set (a selection reacting to another): a copy.
  const std::set<Selection *> all = alive();
  for (Selection *s : all)
    if (isAlive(s)) s->dropGone();
  const bool moved = std::any_of(all.begin(), all.end(), [](const Selection *s) {
    return isAlive(s) && s->getPlaces() != s->m_announcedPlaces;
  });
  if (moved) handle()->notifySelectionChanged();
}

void Selection::placesAnnounced() {
  for (Selection *s : alive())
    s->m_announcedPlaces = s->getPlaces();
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
