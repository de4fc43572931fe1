#pragma once

#include "app/thingselection.h"
#include "model/panel.h"

#include <optional>
#include <set>
#include <vector>

// Panels of the storyboard. The selection holds the panels themselves, as a list view's
// selection holds its rows: a panel that moves, or before which panels go in or out, stays
// selected under its new global index, and one that leaves the storyboard drops out. The
// indices it reports are always those of its panels in the current storyboard.
class PanelSelection : public ThingSelection<Larkmere::Panel> {
public:
  using Panels = Things;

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

  bool isPanelSelected(int index) const { return isSelectedAt(index); }
  // Always announces a change, even when the set stays the same.
  void selectPanel(int index, bool on) { selectAt({index}, on); }
  // Puts in the panels from one global index to the other, both included, as one change.
  void selectRange(int from, int to);
  // Replaces the set without any signal: the panels now at those indices.
  void setIndices(const std::set<int> &indices);

  // The selected panels in ascending order (clones when asked); the caller owns the group.
  PanelGroup *selectedPanels(bool cloned) const;

protected:
  std::vector<std::optional<int>> locate(const Things &panels) const override;
  Larkmere::Panel *thingAt(const int &index) const override;
};
