#pragma once

// A field hands what was typed into it (a panel's note or duration, a layer's, caption column's
// or track's name, a track's volume) to the storyboard when its editing finishes: on Tab or
// Return, or when the keyboard focus leaves it. While a field of the window types, the window's
// FieldKeys make its undo and redo keys the field's own, keep the keys the field takes from the
// menus, and end the typing before any other key of the window acts; a caption also greys the
// menus while it types, and the notes and the duration of a panel's bar end their
// typing on Return and Escape too. So every command that reads, writes or replaces the
// storyboard, and every panel command, ends the typing first, also when a menu item is clicked.
#include <Qt>

class FieldKeys;
class QWidget;

namespace Typing {

// The field the user is typing in: the focus widget of the active window when it takes typed
// text, else that of the main window while it is inactive (it gets the focus back on the
// window's activation); null when there is none.
QWidget *field();

// Ends the typing in that field, as a click outside it does: the field loses the focus, and its
// own handlers hand on what was typed, with the undo step and the modified flag a Tab gives. The
// focus goes to the shown frame's view of the current panel (or to the frame) in the main window,
// to the field's window elsewhere; a field that is a window of its own lets go of it. Nothing
// happens while there is no such field.
void end();

// Greys the main window's menu bar while the field types: the field takes keys (Ctrl+Z, Ctrl+C,
// Delete, letters) that menu items would otherwise offer for what they name. A popup the field
// opened (a caption's format bar) counts as the field while one of its fields types, since the
// typing goes on after it. The menus come back as soon as neither types, however the focus moved
// on (to another widget or window, also while a menu was open over the field), or when the field
// is hidden or deleted.
void greyMenusWhileTyping(QWidget *field);

// The main window's rules for a typing field follow the field its keys are kept for: the window
// watches the focus once, through its FieldKeys.
void followFields(FieldKeys *keys);

// A key with Alt that opens a menu of the main window's menu bar (Alt+E its Edit menu) pressed in
// a field of that window whose menus are greyed while it types: the typing ends, as a click on
// the menu would end it, and the menu opens. False, and nothing done, for any other key.
bool openMenuOfKey(QWidget *field, int key, Qt::KeyboardModifiers modifiers);

} // namespace Typing
