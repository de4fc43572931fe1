#!/usr/bin/env bash
# Builds Plotvane and writes a picture of the text tool's rich-text editor and its formatting bar
# over a canvas, shown on an X server (Xvfb), into build/screenshots (or the folder given).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
out="${1:-$root/build/screenshots}"
mkdir -p "$out"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1400x1100x24" \
  "$root/build/tests/tools/test_tools_texteditscreenshot" "$out"
echo "Picture written to $out/textedit.png"
