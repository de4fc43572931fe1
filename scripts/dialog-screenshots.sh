#!/usr/bin/env bash
# Builds Plotvane and writes pictures of the settings dialogs, the export dialogs (QuickTime, AVI,
# Flash, Final Cut, Sketches), the about box, the tool options bar, the CelAction export dialog,
# the layered-image import dialog in each mode, the Generate Thumbnails, Import Dialogue and
# Print PDF dialogs of the exposure-sheet window, the update notice, the missing-user-guide
# warning and the page-number field, shown on an X server (Xvfb), into build/screenshots (or the
# folder given). The dialogs work in the "Storyboards" folder of a home like a user's
# (neutral-home.sh), so that no picture shows a folder of the build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
out="${1:-$root/build/screenshots}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
"$root/scripts/neutral-home.sh" env QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$root/build/tests/app/test_app_dialogscreenshots" "$out"
echo "Pictures written to $out"
