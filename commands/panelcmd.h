#pragma once

#include <set>
#include <utility>

class QString;
class QTextBlockFormat;
class QTextCharFormat;

namespace Larkmere {
class Panel;
class Scene;
} // namespace Larkmere

// Undoable edits of the storyboard's structure, pushed on the application's current undo stack
// and acting on the current storyboard. A panel's position is (scene index, panel index in the
// scene), both from 0; a group of panels is a set of global indices. Every command keeps the
// storyboard consistent: a dissolve or wipe whose panels stop being neighbours is deleted, and a
// camera link whose two panels stop being neighbours is undone, in the same undo step.
namespace PanelCmd {
using Position = std::pair<int, int>;

// --- Single panels

// A new panel with a sketch inserted at the position ("Create Panel"); selection and current
// panel stay. Null when the position lies outside the storyboard.
Larkmere::Panel *createPanel(const Position &pos);
// The caller's panel inserted at the position ("Add Panel"), then selected and current. A panel
// that has no other owner and cannot go there is freed.
void insertPanel(const Position &pos, Larkmere::Panel *panel);
// The panel at the position deleted with its dissolves and wipes ("Delete Panel").
void deletePanel(const Position &pos);
// One panel moved in front of the panel that stands at the destination before the move ("Move
// Panel"). A move that leaves the panel where it is pushes nothing. Camera links of the panel
// are undone when unlinkCameras is set, and always when its neighbours change.
void movePanel(const Position &from, const Position &to, bool unlinkCameras);
// The panel's duration ("Set Panel Time"), at least 1 frame; camera, layer and transition
// timings that no longer fit are shortened or dropped.
void setTime(Larkmere::Panel *panel, int frames);

// --- Scenes and several panels

// A new scene holding one new panel at the index ("Add Scene"); its panel becomes selected and
// current.
Larkmere::Scene *createScene(int index);
// A new empty scene at the index, one record.
Larkmere::Scene *createEmptyScene(int index);
// The caller's scene inserted at the index ("Insert Scene"). A scene that has no other owner and
// cannot go there is freed.
void insertScene(Larkmere::Scene *scene, int index);
// The scene at the index removed ("Delete Scene"); an index without a scene pushes nothing.
void deleteScene(int index);
// Every scene without panels deleted, from the last; no macro of its own.
void deleteEmptyScenes();
// The panels deleted, and the scenes they empty ("Delete Panel"); returns the lowest index
// deleted, -1 for an empty set.
int deletePanels(const std::set<int> &panels);
// The panels moved, in order, into the scene in front of the panel now at the index ("Move
// Panel"); scenes they empty are deleted.
void movePanels(const std::set<int> &panels, Larkmere::Scene *scene, int index);
// The panels moved into new scenes in front of the panel at the global index, at the end when
// the index is past the last panel ("Move Panel"); each run of neighbouring panels of one scene
// makes one scene.
void movePanels(const std::set<int> &panels, int globalIndex);
// The panels from the position to the end of its scene moved into a new scene behind it ("Split
// Scene").
void splitScene(const Position &pos);
// Every run of consecutive panels of the set gets a scene of its own ("Separate Panels"); the
// selection then holds the set and its first panel is current.
void separatePanels(const std::set<int> &panels);
// The panels gathered, in order, into one scene where the first of them stood ("Join Panels").
void joinPanels(const std::set<int> &panels);

// --- Split and merge

// A copy of the panel inserted behind it; the caption's rich text is cut at the character
// position, the head staying and the rest going to the copy ("Split Panel").
void splitPanel(Larkmere::Panel *panel, int captionIndex, int position);
// The captions of the set's panels, in order and each followed by a line break, and their summed
// duration given to the target; the set's other panels are deleted ("Merge Panels").
void mergePanels(Larkmere::Panel *target, const std::set<int> &panels);

// --- Captions

// A caption column moved in the title list and in every panel ("Move Caption").
void moveCaption(int from, int to);
// A caption column renamed in the title list and in every panel ("Rename Caption"); the title
// it already has records nothing.
void renameCaption(int index, const QString &title);
// The formats merged into every caption of the panels, of every panel for an empty set, the
// block format only with mergeBlock ("Set Captions Style").
void mergeCaptionCharFormat(const QTextCharFormat &charFormat, const QTextBlockFormat &blockFormat,
                            const std::set<int> &panels, bool mergeBlock);
} // namespace PanelCmd
