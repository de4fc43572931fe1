#!/usr/bin/env bash
# Draws the built-in splash and about pictures (540 x 400) with ImageMagick. The PNG files are
# committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

font_bold=DejaVu-Sans-Bold
font=DejaVu-Sans
paper='#f4f1ea'
ink='#2f3a40'
accent='#a8b425'
frame='#c9c3b6'

# A loose grid of storyboard panels on the right, fading towards the wordmark.
panels=()
for row in 0 1 2; do
  for col in 0 1 2; do
    x=$((300 + col * 74))
    y=$((28 + row * 56))
    panels+=(-draw "rectangle $x,$y $((x + 64)),$((y + 44))")
  done
done

picture() {
  local out=$1 caption=$2
  convert -size 540x400 "xc:$paper" \
    -fill none -stroke "$frame" -strokewidth 2 "${panels[@]}" \
    -stroke "$accent" -strokewidth 3 -draw 'line 384,106 426,106' -draw 'line 426,106 418,99' -draw 'line 426,106 418,113' \
    -stroke none -fill "$accent" -draw "rectangle 40,262 500,266" \
    -fill "$ink" -font "$font_bold" -pointsize 58 -annotate +38+244 'Plotvane' \
    -font "$font" -pointsize 18 -annotate +42+298 "$caption" \
    -strip -depth 8 "$out"
}

picture splash.png 'Storyboards and animatics'
# The about box writes the build's version at the caption's place.
picture about.png ''
