#!/usr/bin/env bash
# Draws the pictures of the panel views into Resources/ with ImageMagick: the drag handle, the
# panel and page step buttons, the caption tabs' arrows and options button (normal, clicked and
# hovered) and the caption editor's formatting icons. The PNG files are committed; run this
# again only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
mkdir -p Resources

draw() { # FILE WIDTH HEIGHT DRAW
  convert -size "$2x$3" xc:none -stroke none -fill none -draw "$4" -strip -depth 8 "PNG32:Resources/$1"
}

# The drag handle of panels and caption tabs, 8 x 8: a grip of four dots.
draw handle.png 8 8 "fill #505050 rectangle 1,1 2,2 rectangle 5,1 6,2 rectangle 1,5 2,6 rectangle 5,5 6,6"

# Step buttons, 40 x 22: two arrows; the active halves light one of them.
arrows="polygon 6,11 16,5 16,17 polygon 34,11 24,5 24,17"
for name in scrollpanel scrollpage; do
  extra=""
  [ "$name" = scrollpage ] && extra="rectangle 18,5 19,17 rectangle 21,5 22,17"
  draw "${name}_off.png" 40 22 "fill #d2d2d2 $arrows $extra"
  convert "Resources/${name}_off.png" -fill '#7d8a1c' -draw "rectangle 0,0 19,21" \
    -fill white -draw "polygon 6,11 16,5 16,17" -strip -depth 8 "PNG32:Resources/${name}_on_lft.png"
  convert "Resources/${name}_off.png" -fill '#7d8a1c' -draw "rectangle 20,0 39,21" \
    -fill white -draw "polygon 34,11 24,5 24,17" -strip -depth 8 "PNG32:Resources/${name}_on_rgt.png"
done

# Caption tab buttons: NAME, its normal, clicked ("_click") and hovered ("_over") inks.
tab() { # NAME WIDTH HEIGHT DRAW(with INK)
  local ink suffix
  for pair in ":#404040" "_click:#000000" "_over:#7d8a1c"; do
    suffix=${pair%%:*}
    ink=${pair#*:}
    draw "$1$suffix.png" "$2" "$3" "${4//INK/$ink}"
  done
}
tab arrowdown 15 15 "fill INK polygon 3,5 12,5 7.5,11"
tab arrowright 15 15 "fill INK polygon 5,3 11,7.5 5,12"
tab options 21 17 "fill INK circle 6,8 7.5,8 circle 10.5,8 12,8 circle 15,8 16.5,8"

# Caption editor, 30 x 30, off and on as the action icons are.
fmt() { # NAME DRAW(with INK)
  draw "$1_off.png" 30 30 "${2//INK/#303030}"
  convert -size 30x30 xc:none -fill '#7d8a1c' -draw "roundrectangle 0,0 29,29 4,4" -stroke none \
    -fill none -draw "${2//INK/#ffffff}" -strip -depth 8 "PNG32:Resources/$1_on.png"
}
fmt bold "fill INK rectangle 10,7 13,23 fill INK roundrectangle 10,7 19,15 4,4 fill INK roundrectangle 10,14 20,23 4,4"
fmt italic "fill INK polygon 14,7 19,7 16,23 11,23"
fmt underline "fill INK rectangle 10,7 12,18 fill INK rectangle 18,7 20,18 fill INK rectangle 10,16 20,18 fill INK rectangle 8,22 22,23"
fmt align_left "fill INK rectangle 6,8 24,9 rectangle 6,12 18,13 rectangle 6,16 24,17 rectangle 6,20 16,21"
fmt align_center "fill INK rectangle 6,8 24,9 rectangle 9,12 21,13 rectangle 6,16 24,17 rectangle 10,20 20,21"
fmt align_right "fill INK rectangle 6,8 24,9 rectangle 12,12 24,13 rectangle 6,16 24,17 rectangle 14,20 24,21"

# The caption editor's selection button, 16 x 16.
convert -size 16x16 xc:none -fill '#7d8a1c' -draw "roundrectangle 0,0 15,15 3,3" -fill white \
  -draw "rectangle 4,5 11,6 rectangle 4,9 9,10" -strip -depth 8 PNG32:Resources/button.png

# The timeline ruler's current-frame handle, 11 x 15: a tab pointing down at the marker line.
draw timeline_handle.png 11 15 "fill #c8402e stroke #7a2418 polygon 0,0 10,0 10,9 5,14 0,9"

# The audio track header's speaker, 14 x 14: sound on, off (crossed), and off under the pointer.
speaker="polygon 2,5 5,5 9,1 9,13 5,9 2,9"
draw speaker.png 14 14 "fill #303030 $speaker stroke #303030 fill none arc 8,4 13,10 -60,60"
draw speaker_off.png 14 14 "fill #606060 $speaker stroke #b00000 stroke-width 1.5 line 1,1 13,13"
draw speaker_off_rollover.png 14 14 "fill #202020 $speaker stroke #ff2020 stroke-width 1.5 line 1,1 13,13"
