#!/usr/bin/env bash
# Refreshes the user guide's pictures (docs/userguide/pictures) from the screen tour: runs
# mainwindow-screenshots.sh and dialog-screenshots.sh (or takes their pictures from the folder
# given, holding mainwindow/ and dialogs/), cuts each picture out of its shot and keeps it at
# three quarters of the screen's size in 256 colours, the scale the guide draws every picture at.
# Needs ImageMagick's convert. The build makes the guide from the committed pictures.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pictures="$root/docs/userguide/pictures"

shots="${1:-}"
if [ -z "$shots" ]; then
  shots=$(mktemp -d)
  trap 'rm -rf "$shots"' EXIT
  "$root/scripts/mainwindow-screenshots.sh" "$shots/mainwindow"
  "$root/scripts/dialog-screenshots.sh" "$shots/dialogs"
fi

# The main window is alone on the tour's black screen: "window" cuts it out. The windows shown
# over it are cut by their place on the screen.
window="-bordercolor black -border 1 -trim +repage"
mkdir -p "$pictures"
while read -r name shot cut; do
  [ -n "$name" ] || continue
  cut=${cut//window/$window}
  [ -s "$shots/$shot.png" ] || { echo "FAIL: no shot $shot.png in $shots" >&2; exit 1; }
  # shellcheck disable=SC2086 # the cut is a list of convert's options
  convert "$shots/$shot.png" $cut +repage -resize 75% -strip -colors 256 \
    -define png:exclude-chunks=date,time "PNG8:$pictures/$name.png"
done <<'EOF'
cover        mainwindow/timeline-sketch-layer-tabs   window
columns      mainwindow/columns-selection-caption    window
toolbar      mainwindow/columns-selection-caption    window -crop 1024x34+0+19
thumbnails   mainwindow/thumbnails-14-panels         window
single-panel mainwindow/single-panel-strip           window
text-editor  mainwindow/columns-text-editor          window
timeline     mainwindow/timeline-preview-frame-30    window
preview      mainwindow/preview-dissolve             window
page-layout  mainwindow/page-layout                  -crop 1000x600+0+0
xsheet       mainwindow/xsheet-window                -crop 1000x560+60+40
new-storyboard  dialogs/new-storyboard
preferences     dialogs/preferences
layered-import  dialogs/layered-import-layers
export-movie    dialogs/export-quicktime             -crop 360x162+0+318
movie-settings  dialogs/movie-settings
EOF
echo "Pictures written to $pictures"
