#include "app/selection.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"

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
