#pragma once

#include "app/selection.h"

#include "tsmartobject.h"

#include <set>
#include <vector>

class PanelGroup;
namespace Larkmere {
class Panel;
}

// Panels of the storyboard. The selection holds the panels themselves, as a list view's
// selection holds its rows: a panel that moves, or before which panels go in or out, stays
// selected under its new global index, and one that leaves the storyboard drops out. The
// indices it reports are always those of its panels in the current storyboard.
class PanelSelection : public Selection {
public:
  using Panels = std::vector<TSmartPointerT<Larkmere::Panel>>;

  PanelSelection();
  ~PanelSelection() override;

  // Copy puts clones of the selected panels on the clipboard ("Copy Panel"); paste makes each
  // copied panel a scene of its own behind the scene of the last selected panel, or at the end
  // ("Paste Panel"); delete makes the panel standing where the deleted ones began current, else
  // the one before.
  void doCopy() override;
  void doPaste() override;
  void doDelete() override;
  void doCut() override;

  bool isEmpty() const override;
  void selectNone(bool notify) override;

  bool isPanelSelected(int index) const;
  // Always announces a change, even when the set stays the same.
  void selectPanel(int index, bool on);
  // Replaces the set without any signal: the panels now at those indices.
  void setIndices(const std::set<int> &indices);
  // The global indices of the selected panels in the current storyboard.
  std::set<int> getIndices() const;

  // The selected panels in the storyboard, by global index.
  Panels getPanels() const;
  // Replaces the set without any signal.
  void setPanels(const Panels &panels);
  // Forgets the panels no longer in the storyboard. A panel out only for a moment (moved within
  // a step) stays selected: the step's end forgets those that left with it.
  void dropGone() override;
  std::optional<Content> getContent() const override;
  void setContent(const Content &content) override;
  std::vector<int> getPlaces() const override;

  // The selected panels in ascending order (clones when asked); the caller owns the group.
  PanelGroup *selectedPanels(bool cloned) const;

private:
  Panels m_panels;
};
