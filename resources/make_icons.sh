#!/usr/bin/env bash
# Draws the two-state action icons into Resources/ with ImageMagick: for each name an "_off"
# picture (light grey strokes on transparent) and an "_on" picture (white strokes on the accent
# colour). Tools are 30 x 30, panel buttons 40 x 30, view layouts 30 x 22. The PNG files are
# committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
mkdir -p Resources

off_ink='#d2d2d2'
on_ink='#ffffff'
on_back='#7d8a1c'

# icon NAME WIDTH HEIGHT DRAW: DRAW is ImageMagick drawing with INK where the stroke or fill
# colour goes.
icon() {
  local name=$1 w=$2 h=$3 draw=$4
  convert -size "${w}x${h}" xc:none -stroke none -fill none \
    -draw "${draw//INK/$off_ink}" -strip -depth 8 "PNG32:Resources/${name}_off.png"
  convert -size "${w}x${h}" xc:none -fill "$on_back" -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) 4,4" \
    -stroke none -fill none -draw "${draw//INK/$on_ink}" -strip -depth 8 \
    "PNG32:Resources/${name}_on.png"
}

# Tools, 30 x 30.
icon pencil 30 30 "fill INK polygon 8,19 19,8 22,11 11,22 fill INK polygon 8,19 11,22 6,24"
icon brush 30 30 "stroke INK stroke-width 3 line 22,7 13,16 stroke none fill INK ellipse 10,20 5,4 0,360"
icon airbrush 30 30 "fill INK rectangle 16,11 25,16 fill INK rectangle 19,16 22,22 fill INK circle 10,13 10,14 fill INK circle 7,10 7,11 fill INK circle 7,16 7,17 fill INK circle 4,13 4,14 fill INK circle 11,9 11,10 fill INK circle 11,17 11,18"
icon eraser 30 30 "stroke INK stroke-width 2 polygon 6,18 15,9 23,17 14,26 fill INK stroke none polygon 6,18 10,14 18,22 14,26"
icon picker 30 30 "stroke INK stroke-width 2 line 7,23 17,13 stroke none fill INK circle 20,10 23,10 fill INK polygon 15,11 19,15 17,17 13,13"
icon arrow 30 30 "stroke INK stroke-width 2 line 6,24 20,10 stroke none fill INK polygon 14,8 23,7 22,16"
icon cameratool 30 30 "stroke INK stroke-width 2 polyline 5,11 5,7 10,7 polyline 20,7 25,7 25,11 polyline 25,19 25,23 20,23 polyline 10,23 5,23 5,19 stroke none fill INK circle 15,15 17,15"
icon text 30 30 "fill INK rectangle 7,6 23,9 fill INK rectangle 13,9 17,24 fill INK rectangle 11,22 19,24"
icon hand 30 30 "fill INK roundrectangle 9,14 21,25 4,4 stroke INK stroke-width 3 line 11,15 11,7 line 15,14 15,5 line 19,15 19,7 line 10,19 6,14"
icon rotate 30 30 "stroke INK stroke-width 2 arc 6,6 24,24 200,480 stroke none fill INK polygon 3,13 11,13 7,19"
icon zoom 30 30 "stroke INK stroke-width 2 circle 13,13 13,20 stroke-width 4 line 18,18 24,24"
icon edit 30 30 "stroke INK stroke-width 2 line 15,5 15,25 line 5,15 25,15 stroke none fill INK polygon 15,3 11,8 19,8 polygon 15,27 11,22 19,22 polygon 3,15 8,11 8,19 polygon 27,15 22,11 22,19"
icon select 30 30 "stroke INK stroke-width 2 stroke-dasharray 3 3 rectangle 6,7 24,23"
# The exposure sheet's thumbnail tool: a small framed picture.
icon thumbnail 30 30 "stroke INK stroke-width 2 rectangle 5,7 25,23 stroke none fill INK polygon 8,21 14,13 18,18 20,16 23,21 fill INK circle 20,11 21,12"

# Panel buttons, 40 x 30: the scene and panel commands.
icon newpanel 40 30 "stroke INK stroke-width 2 rectangle 5,7 23,23 stroke-width 3 line 31,10 31,20 line 26,15 36,15"
icon newscenepanel 40 30 "stroke INK stroke-width 2 rectangle 4,9 14,21 rectangle 17,9 27,21 stroke-width 3 line 33,11 33,19 line 29,15 37,15"
icon joinpanels 40 30 "stroke INK stroke-width 2 rectangle 3,9 12,21 rectangle 28,9 37,21 stroke none fill INK polygon 14,11 20,15 14,19 polygon 26,11 20,15 26,19"
icon splitpanels 40 30 "stroke INK stroke-width 2 rectangle 12,9 28,21 line 20,9 20,21 stroke none fill INK polygon 9,11 3,15 9,19 polygon 31,11 37,15 31,19"
# The page-layout window's Snap to Grid, 40 x 30.
icon grid 40 30 "stroke INK stroke-width 1 line 8,5 8,25 line 16,5 16,25 line 24,5 24,25 line 32,5 32,25 line 5,9 35,9 line 5,15 35,15 line 5,21 35,21"

# View layouts, 30 x 22.
icon viewsingle 30 22 "stroke INK stroke-width 2 rectangle 7,4 23,18"
icon viewcolumns 30 22 "fill INK rectangle 5,4 10,18 fill INK rectangle 13,4 18,18 fill INK rectangle 21,4 26,18"
icon viewrows 30 22 "fill INK rectangle 5,4 25,7 fill INK rectangle 5,10 25,13 fill INK rectangle 5,16 25,19"
icon viewthumbnails 30 22 "fill INK rectangle 5,4 10,9 fill INK rectangle 13,4 18,9 fill INK rectangle 21,4 26,9 fill INK rectangle 5,13 10,18 fill INK rectangle 13,13 18,18 fill INK rectangle 21,13 26,18"
icon viewtimeline 30 22 "stroke INK stroke-width 2 rectangle 8,3 22,12 stroke none fill INK polygon 13,5 13,10 18,7.5 fill INK rectangle 4,15 26,19"
icon viewtimelinesketch 30 22 "stroke INK stroke-width 2 rectangle 8,3 22,12 line 11,10 19,5 stroke none fill INK rectangle 4,15 26,19"

# The tool options bar: pen pressure (40 x 30), the placement the layer edit tool moves and the
# pixel selection modes (30 x 30).
icon tablet 40 30 "stroke INK stroke-width 2 roundrectangle 7,8 32,24 2,2 stroke-width 3 line 27,4 18,15"
icon editstart 30 30 "fill INK rectangle 4,10 11,17 fill none stroke INK stroke-width 2 rectangle 19,10 26,17 line 12,22 18,22"
icon editend 30 30 "stroke INK stroke-width 2 rectangle 4,10 11,17 fill INK rectangle 19,10 26,17 fill none line 12,22 18,22"
icon select_rect 30 30 "stroke INK stroke-dasharray 3 2 rectangle 5,7 25,23"
icon select_free 30 30 "stroke INK stroke-dasharray 3 2 path 'M 6,15 C 6,4 22,4 24,11 C 26,18 20,26 12,23 C 8,22 6,19 6,15'"
icon select_poly 30 30 "stroke INK stroke-dasharray 3 2 polygon 5,22 9,6 20,10 25,20 14,17"

# Playback controls of the timeline frames and the Preview window, 30 x 22.
icon vcr_first 30 22 "fill INK rectangle 8,5 10,17 fill INK polygon 21,5 21,17 11,11"
icon vcr_previous 30 22 "fill INK polygon 18,5 18,17 10,11 fill INK rectangle 19,5 21,17"
icon vcr_pause 30 22 "fill INK rectangle 10,5 13,17 fill INK rectangle 17,5 20,17"
icon vcr_play 30 22 "fill INK polygon 11,4 11,18 21,11"
icon vcr_loop 30 22 "stroke INK stroke-width 2 fill none roundrectangle 7,6 23,16 4,4 stroke none fill INK polygon 17,3 21,6 17,9"
icon vcr_next 30 22 "fill INK rectangle 9,5 11,17 fill INK polygon 12,5 12,17 20,11"
icon vcr_last 30 22 "fill INK polygon 9,5 9,17 19,11 fill INK rectangle 20,5 22,17"

# One-state pictures of the timeline frames' bottom bar: the zoom ends of the slider (30 x 22)
# and the two ends of the playback frame (6 x 22).
picture() {
  local name=$1 w=$2 h=$3 draw=$4
  convert -size "${w}x${h}" xc:none -stroke none -fill none -draw "${draw//INK/$off_ink}" \
    -strip -depth 8 "PNG32:Resources/${name}.png"
}
picture zoom_out 30 22 "stroke INK stroke-width 2 circle 13,10 13,15 stroke-width 3 line 17,14 22,19 stroke-width 2 line 10,10 16,10"
picture zoom_in 30 22 "stroke INK stroke-width 2 circle 13,10 13,15 stroke-width 3 line 17,14 22,19 stroke-width 2 line 10,10 16,10 line 13,7 13,13"
picture play_bg_left 6 22 "fill #3c3c3c roundrectangle 0,0 11,21 5,5"
picture play_bg_right 6 22 "fill #3c3c3c roundrectangle -6,0 5,21 5,5"
