#pragma once

#include "app/selection.h"

#include <set>

class PanelGroup;

// Panels of the storyboard, by global index. Indices are not adjusted when panels move.
class PanelSelection : public Selection {
public:
  PanelSelection() = default;

  bool isEmpty() const override { return m_indices.empty(); }
  void selectNone(bool notify) override;
  // Copy and paste of panels come with the panel clipboard.
  void doCopy() override {}
  void doPaste() override {}
  void doDelete() override {}
  void doCut() override {}

  bool isPanelSelected(int index) const { return m_indices.count(index) > 0; }
  // Always announces a change, even when the set stays the same.
  void selectPanel(int index, bool on);
  const std::set<int> &getIndices() const { return m_indices; }
  // Replaces the set without any signal.
  void setIndices(const std::set<int> &indices) { m_indices = indices; }
  // The selected panels in ascending order (clones when asked); the caller owns the group.
  PanelGroup *selectedPanels(bool cloned) const;

private:
  std::set<int> m_indices;
};
