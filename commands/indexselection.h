#pragma once

#include "app/selection.h"

#include <set>

// A selection held as a set of indices (the storyboard's panels). Every change is
// announced through the selection handle.
class IndexSelection : public Selection {
public:
  bool isEmpty() const override { return m_indices.empty(); }
  void selectNone(bool notify) override;
  const std::set<int> &getIndices() const { return m_indices; }

protected:
  bool isIndexSelected(int index) const { return m_indices.count(index) > 0; }
  // Always announces a change, even when the set stays the same.
  void setIndexSelected(int index, bool on);

  std::set<int> m_indices;
};
