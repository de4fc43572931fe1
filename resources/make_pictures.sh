#!/usr/bin/env bash
# Draws the built-in pictures with ImageMagick: the splash and about pictures (540 x 400) and the
# icons of the tool options bar. The PNG files are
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
picture about.png 'Version 3.4'

# The two-state icons of the tool options bar: "<name>_off.png" as the button normally shows,
# "<name>_on.png" while it is checked: a glyph on transparent, lighter and over a dark plate when
# on. GLYPH in the drawing arguments stands for the glyph's colour.
plate='#5a6a20'

icon() {
  local name=$1 size=$2
  shift 2
  local w=${size%x*} h=${size#*x}
  convert -size "$size" xc:none -fill none -stroke '#a0a0a0' -strokewidth 2 \
    "${@//GLYPH/#a0a0a0}" -strip -depth 8 "PNG32:${name}_off.png"
  convert -size "$size" xc:none -fill "$plate" -stroke none \
    -draw "roundrectangle 1,1 $((w - 2)),$((h - 2)) 4,4" -fill none -stroke white -strokewidth 2 \
    "${@//GLYPH/white}" -strip -depth 8 "PNG32:${name}_on.png"
}

icon tablet 40x30 -draw 'roundrectangle 7,8 32,24 2,2' -strokewidth 3 -draw 'line 27,4 18,15'
icon editstart 30x30 -fill GLYPH -draw 'rectangle 4,10 11,17' -fill none \
  -draw 'rectangle 19,10 26,17' -draw 'line 12,22 18,22'
icon editend 30x30 -draw 'rectangle 4,10 11,17' -fill GLYPH -draw 'rectangle 19,10 26,17' \
  -fill none -draw 'line 12,22 18,22'
icon select_rect 30x30 -strokewidth 1 -draw 'stroke-dasharray 3 2 rectangle 5,7 25,23'
icon select_free 30x30 -strokewidth 1 \
  -draw 'stroke-dasharray 3 2 path "M 6,15 C 6,4 22,4 24,11 C 26,18 20,26 12,23 C 8,22 6,19 6,15"'
icon select_poly 30x30 -strokewidth 1 \
  -draw 'stroke-dasharray 3 2 polygon 5,22 9,6 20,10 25,20 14,17'
