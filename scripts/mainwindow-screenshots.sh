#!/usr/bin/env bash
# Builds Plotvane, starts the real program on an X server (Xvfb) and walks through its main
# window: pictures of the window without a document, of every menu opened, of a document in each
# layout and in full screen, and of a storyboard of 14 panels as thumbnails, in the Single Panel
# layout (the current panel large above the strip) and in full screen, of the exposure-sheet
# window on the document's first page and its menus, and of the page-layout window with frames
# dropped from its palette and its text frame edited in place, then with the fixture layout loaded,
# its menus and its page-setup and print dialogs, written into
# build/screenshots/mainwindow (or the folder given); then the import's progress window and the
# warning that refuses a sound already imported; then, over the animatic fixture, Timeline Preview
# at frame 30 with its two audio tracks, Timeline Sketch with the first panel's layer tabs and the
# Preview window paused inside a dissolve; then the two timeline layouts at the first-run size;
# last, a document whose panels store no camera in Timeline Preview.
# Checks that every menu shows its entries in order, the timeline layouts' bottom and playback tool
# bars theirs, that the Audio menu's commands are enabled in both with a track selected, that
# full screen on the 4:3 canvas, the Columns layout at the first-run size and the text editor over a
# panel show whole canvases (and the editor its whole text), that every layout's tool bars show
# all their controls at the first-run size, that the previewer shows the panel without a camera
# whole, and that Help > User Guide opens the guide the build made, whose first page it draws
# (pdftoppm) as user-guide-first-page.png.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
out="${1:-$root/build/screenshots/mainwindow}"
rm -rf "$out"
mkdir -p "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files"
cp -a "$root/tests/data/documents/." "$work/files/"
cp -a "$root/tests/data/layout" "$root/tests/data/animatic" "$root/tests/data/nocamera" "$work/files/"
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"

# The tour works on copies in the "Storyboards" folder of a home like a user's (neutral-home.sh),
# so that no picture shows a folder of the build.
out=$(cd "$out" && pwd)
# shellcheck disable=SC2016 # expanded by the shell inside the neutral home
"$root/scripts/neutral-home.sh" bash -c '
  work=$1 out=$2 plotvane=$3 s=$PLOTVANE_TEST_STORYBOARDS
  cp -a "$work/files/." "$s/"
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
    PLOTVANE_TEST_TOUR="$out" PLOTVANE_TEST_DOCUMENT="$s/Story.plv" \
    PLOTVANE_TEST_LAYOUT="$s/layout/fixture.pgl" PLOTVANE_TEST_ANIMATIC="$s/animatic/Animatic.plv" \
    PLOTVANE_TEST_NO_CAMERA="$s/nocamera/NoCamera.plv" \
    timeout 180 xvfb-run -a -s "-screen 0 1440x900x24" "$plotvane"' \
  bash "$work" "$out" "$root/build/bin/plotvane"

fail() {
  echo "FAIL: $*"
  exit 1
}

expect_menu() {
  local title=$1 entries=$2
  grep -qxF "$title: $entries" "$out/menus.txt" ||
    fail "menu $title shows $(grep -F "$title: " "$out/menus.txt" || echo nothing), not $entries"
}

expect_menu '&File' '&New...|&Load...|&Save|Save &As...|&Open Recent >|-|&Import >|&Export >|-|Print...|-|&Quit'
expect_menu '&Import' 'Image As &Sketch...|Image As &Layer...|&Final Draft Script...'
expect_menu '&Export' '&Quicktime Animatic...|&Flash SWF Animatic...|&Sketches...|&Celvio Project...|&CelAction2D...|&Final Cut XML...'
expect_menu '&Edit' '&Undo|&Redo|-|&Cut|&Copy|&Paste|&Delete|-|Clear Sketch|&Add Layer|Clear Layer|&Merge Layers|-|Reverse Animation|Reset Rotation|Reset &Animation|-|&Preferences...'
expect_menu '&Storyboard' '&Add Scene|&Add Panel|&Join Panels|&Separate Panels|&Split Panel|&Merge Panels|-|Set Captions &Style...|-|&Storyboard Settings...|&Camera Settings...'
expect_menu '&View' 'Fit To Camera|Fit To Canvas|Reset Canvas Rotation|-|Hide Overlaying Symbols|-|&Single Panel|&Columns|&Rows|&Thumbnails|&Timeline Preview|&Timeline Sketch|-|&Full Screen'
expect_menu '&Audio' 'Import Clip...|-|Add Track|Remove Track|Clear Track|-|Move Track Up|Move Track Down|-|Split Clip|-'
expect_menu '&Transition' 'Dissolve|Wipe Left|Wipe Right|-|Fade In (Black)|Fade In (White)|Fade Out (Black)|Fade Out (White)'
expect_menu '&Window' '&Notepad|Page &Layout|&Exposure Sheet Editor|&Preview'
expect_menu '&Help' 'Plotvane &Online|Plotvane PRO User &Guide|&About'
expect_menu 'Exposure Sheet &File' '&Print to PDF...|-|Import &Magpie File...|-|&Close'
expect_menu 'Page Layout &File' '&New|&Load...|&Save|Save &As...|&Open Recent >|-|Page Setup...|&Print...|&Print to PDF...|-|&Close'
expect_menu 'Page Layout &Edit' '&Undo|&Redo|-|&Cut|&Copy|&Paste|&Delete'
# The page-layout window's dialogs: its own Page Setup where there is no system printer.
expect_menu 'Dialog page-layout-page-setup' 'Page Setup'
expect_menu 'Dialog page-layout-print' 'Print'
expect_menu 'Exposure Sheet &Edit' '&Undo|&Redo|-|&Cut|&Copy|&Paste|&Delete|-|&Clear Sketch|&Generate Thumbnails...'
# The timeline layouts' tool bars (widgets as {name}) and, with a track selected, every Audio
# command enabled.
for layout in 'Timeline Preview' 'Timeline Sketch'; do
  expect_menu "$layout bottom tool bar" '&Single Panel|&Columns|&Rows|&Thumbnails|&Timeline Sketch|&Timeline Preview|-|{QWidget}|{playBackFrame}|{QWidget}|Link Audio Tracks|{QLabel}|{QSlider}|{QLabel}|-|{TotalTime}'
  expect_menu "$layout playback tool bar" '&Start|&Previous|&Pause|&Play|&Loop|&Next|&End'
  expect_menu "$layout &Audio" 'Import Clip...|-|Add Track|Remove Track|Clear Track|-|Move Track Up|Move Track Down|-|Split Clip|-'
done

# Help > User Guide hands the viewer the guide the build laid out in the stuff folder.
guide=$(sed -n 's/^opened: //p' "$out/user-guide.txt" 2>/dev/null | head -n 1)
[ -n "$guide" ] && [ -f "$guide" ] ||
  fail "Help > User Guide opened no guide: $(cat "$out/user-guide.txt" 2>/dev/null || echo nothing)"
pdftoppm -f 1 -l 1 -r 96 -png -singlefile "$guide" "$out/user-guide-first-page" ||
  fail "pdftoppm cannot draw the first page of $guide"
pdftotext -f 1 -l 1 "$guide" - | grep -q 'Plotvane PRO User Guide' ||
  fail "the first page of $guide has no title"

for shot in window-no-document no-document-menu-file no-document-menu-help document-menu-view \
  document-notepad \
  layout-single-panel layout-columns layout-rows layout-thumbnails layout-timeline-preview \
  layout-timeline-sketch columns-selection-caption rows-selection-caption full-screen \
  after-full-screen thumbnails-14-panels single-panel-strip full-screen-panel import-progress \
  sound-refused xsheet-window xsheet-menu-file xsheet-menu-edit page-layout page-layout-text-editor \
  page-layout-document page-layout-menu-file page-layout-menu-edit page-layout-page-setup \
  page-layout-print timeline-preview-frame-30 timeline-sketch-layer-tabs preview-dissolve \
  full-screen-4x3-canvas columns-first-run-size columns-text-editor user-guide-first-page \
  timeline-preview-first-run-size timeline-sketch-first-run-size timeline-preview-no-camera; do
  [ -s "$out/$shot.png" ] || fail "no picture $shot.png"
done
# Full screen, the Columns layout at the first-run size and the text editor over a panel each
# show the whole canvas, and the editor stays inside its canvas with its text whole.
[ -s "$out/canvases.txt" ] || fail "no canvases.txt"
grep -q 'columns-text-editor: editor inside' "$out/canvases.txt" || fail "$(cat "$out/canvases.txt")"
grep -q 'columns-text-editor: text whole' "$out/canvases.txt" || fail "$(cat "$out/canvases.txt")"
grep -q 'timeline-preview-no-camera: whole' "$out/canvases.txt" || fail "$(cat "$out/canvases.txt")"
! grep -q ' cut' "$out/canvases.txt" || fail "a canvas is cut: $(grep ' cut' "$out/canvases.txt")"
# At the first-run size every layout's tool bars show all their controls, the timeline layouts'
# playback controls included.
[ -s "$out/toolbars.txt" ] || fail "no toolbars.txt"
[ "$(grep -c ' at 1024x560: whole$' "$out/toolbars.txt")" = 6 ] ||
  fail "tool bars at the first-run size: $(cat "$out/toolbars.txt")"

echo "PASS: every menu shows its entries; pictures in $out"
