#pragma once

#include <QString>

class MainWindow;

// A walk through the main window for screenshot runs of the real program: pictures of the window
// without a document, of every menu opened, of the document's note in the notepad, of the
// document in each layout and in full screen; with PLOTVANE_TEST_ANIMATIC naming a document, of
// its two timeline layouts and of the Preview window paused inside a dissolve; with
// PLOTVANE_TEST_NO_CAMERA naming a document whose panels store no camera, of its first panel
// filling the Timeline Preview. The file Help > User Guide hands the document viewer is noted in
// "user-guide.txt".
// The entries of every menu go to "menus.txt" in the folder, one line a menu:
// "<title>: <entry>|<entry>|...", separators as "-", submenus as "<title> >"; the timeline
// layouts add their tool bars ("<layout> bottom tool bar: ...", widgets as "{name}") and their
// Audio menu ("<layout> &Audio: ...", disabled entries marked " (disabled)").
namespace ScreenTour {

// Runs the walk on the shown window, writing into the folder; the document is opened first
// when a path is given. Returns false when the document does not open.
bool run(MainWindow *window, const QString &folder, const QString &document);

} // namespace ScreenTour
