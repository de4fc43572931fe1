#pragma once

#include "app/clipboard.h"

#include <memory>

class PanelGroup;
class LayerGroup;
class SoundGroup;

// A clipboard payload over a group of copied panels, layers or clips. The group holds a
// reference on each of its items; every paste gets a deep copy of its own, so the payload never
// changes and two pastes never share an object.
template <class Group> class GroupData : public ClipboardData {
public:
  // Takes over the group.
  explicit GroupData(Group *group) : m_group(group) {}

  // A new deep copy of the group, owned by the caller.
  Group *getGroup() const { return m_group->clone(); }
  GroupData *clone() const override { return new GroupData(m_group->clone()); }
  // The held group itself, for the few storyboard-wide edits its copies must follow (a change of
  // the caption columns).
  const Group &heldGroup() const { return *m_group; }

private:
  std::unique_ptr<Group> m_group;
};

using PanelGroupData = GroupData<PanelGroup>;
using LayerGroupData = GroupData<LayerGroup>;
using SoundGroupData = GroupData<SoundGroup>;

// The clipboard's payload when it is of the given class, else null.
template <class Data> Data *clipboardDataOf() {
  return dynamic_cast<Data *>(Clipboard::instance()->getData());
}
