#pragma once

class QString;

namespace Larkmere {
class Scene;
}

// Undoable edits of the storyboard's structure, pushed on the application's current undo stack
// and acting on the current storyboard.
namespace PanelCmd {
// A new scene holding one new panel, inserted at the index as the step "Add Scene"; its panel
// becomes selected and current. The scene is in the storyboard when this returns.
Larkmere::Scene *createScene(int index);
// The caller's scene inserted at the index, as the step "Insert Scene".
void insertScene(Larkmere::Scene *scene, int index);
// The scene at the index removed, as the step "Delete Scene".
void deleteScene(int index);

// A caption column moved in the title list and in every panel ("Move Caption").
void moveCaption(int from, int to);
// A caption column renamed in the title list and in every panel ("Rename Caption").
void renameCaption(int index, const QString &title);
} // namespace PanelCmd
