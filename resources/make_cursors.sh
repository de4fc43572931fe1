#!/usr/bin/env bash
# Draws the built-in tool cursors (32 x 32, black line on a white halo so that they show on any
# drawing) with ImageMagick into cursors/. Each picture's hot spot is set in tools/cursors.cpp;
# the shapes below are drawn around those points. The PNG files are committed; run this again
# only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/cursors"

# cursor NAME 'draw primitives' ['filled primitives']
# The line primitives are stroked twice (a wide white halo, then a thin black line); the filled
# ones are drawn white with a black outline.
cursor() {
  local name=$1 lines=$2 fills=${3:-}
  local args=(-size 32x32 xc:none)
  if [[ -n $fills ]]; then
    args+=(-fill white -stroke black -strokewidth 1 -draw "$fills")
  fi
  if [[ -n $lines ]]; then
    args+=(-fill none -stroke white -strokewidth 3 -draw "$lines"
           -stroke black -strokewidth 1 -draw "$lines")
  fi
  convert "${args[@]}" -strip PNG32:"$name.png"
}

# Two-headed arrows through the centre (15, 15).
arrow_h='line 4,15 26,15 line 4,15 8,11 line 4,15 8,19 line 26,15 22,11 line 26,15 22,19'
arrow_v='line 15,4 15,26 line 15,4 11,8 line 15,4 19,8 line 15,26 11,22 line 15,26 19,22'
arrow_d1='line 6,6 24,24 line 6,6 12,6 line 6,6 6,12 line 24,24 18,24 line 24,24 24,18'
arrow_d2='line 24,6 6,24 line 24,6 18,6 line 24,6 24,12 line 6,24 12,24 line 6,24 6,18'
# A pointer whose tip is at (11, 6).
pointer='polygon 11,6 11,24 15,20 18,27 21,26 18,19 23,19'

cursor brush 'circle 16,16 16,6 line 16,13 16,19 line 13,16 19,16'
cursor eraser '' 'polygon 7,21 16,12 24,20 15,29 polygon 16,12 23,5 31,13 24,20'
cursor move "$arrow_h $arrow_v"
cursor pan 'line 12,12 12,4 line 15,11 15,2 line 18,11 18,3 line 21,12 21,6' \
  'roundrectangle 10,11 23,26 4,4'
cursor rot 'arc 6,6 24,24 200,520 line 9,9 5,9 line 9,9 9,5'
cursor scale "$arrow_d1"
cursor rscale "$arrow_d2"
cursor scale_v "$arrow_v"
cursor scale_h "$arrow_h"
cursor type_in 'line 16,8 16,30 line 12,8 20,8 line 12,30 20,30'
cursor zoom 'circle 14,14 14,6 line 20,20 28,28 line 11,14 17,14 line 14,11 14,17'
cursor picker 'line 8,23 18,13' 'polygon 16,11 22,5 27,10 21,16'
cursor select '' "$pointer"
cursor select_multi 'line 25,4 25,12 line 21,8 29,8' "$pointer"
cursor trim_left 'line 9,5 9,25 line 9,15 25,15 line 9,15 14,10 line 9,15 14,20'
cursor trim_right 'line 17,5 17,25 line 1,15 17,15 line 17,15 12,10 line 17,15 12,20'
cursor nodraw_lock 'arc 10,5 22,19 180,360 line 10,12 10,15 line 22,12 22,15 circle 16,16 16,2 line 6,26 26,6' \
  'rectangle 8,15 24,26'
cursor nodraw_visibility 'ellipse 16,16 11,6 0,360 circle 16,16 16,13 circle 16,16 16,2 line 6,26 26,6'
cursor selection_distort 'rectangle 20,20 29,29' "$pointer"
