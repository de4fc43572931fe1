#pragma once

#include "commands/indexselection.h"

class PanelGroup;

// Panels of the storyboard, by global index. Indices are not adjusted when panels move.
class PanelSelection : public IndexSelection {
public:
  PanelSelection() = default;

  // Copy puts clones of the selected panels on the clipboard ("Copy Panel"); paste makes each
  // copied panel a scene of its own behind the scene of the last selected panel, or at the end
  // ("Paste Panel"); delete makes the panel after the deleted ones current, else the one before.
  void doCopy() override;
  void doPaste() override;
  void doDelete() override;
  void doCut() override;

  bool isPanelSelected(int index) const { return isIndexSelected(index); }
  // Always announces a change, even when the set stays the same.
  void selectPanel(int index, bool on) { setIndexSelected(index, on); }
  // Replaces the set without any signal.
  void setIndices(const std::set<int> &indices) { m_indices = indices; }
  // The selected panels in ascending order (clones when asked); the caller owns the group.
  PanelGroup *selectedPanels(bool cloned) const;
};
