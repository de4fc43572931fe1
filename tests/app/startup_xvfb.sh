#!/usr/bin/env bash
# Starts plotvane on a virtual X server with a copy of the build's bundle layout under a path
# that is not ASCII, lets it show its splash and window, closes the window and checks that the
# program ended cleanly, wrote its settings and removed its own cache folder only (and that of
# an ended process), leaving the folder of a running process alone.
# Usage: startup_xvfb.sh <plotvane> <build folder> <artefact folder>
# Exit code 77: skipped, no virtual X server here.
set -euo pipefail

program=$1
build=$2
artefacts=$3

if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "SKIP: xvfb-run or Xvfb is not installed (Debian packages xvfb and xauth)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stuff_name="Plotvane 3.4 stuff"
root="$work/Plötväne bündle"
mkdir -p "$root" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
cp -a "$build/$stuff_name" "$root/"
cp -a "$build/sbqss" "$root/"
cache="$root/$stuff_name/cache"
rm -rf "$cache"

# A folder of this running shell, and one of a process that has ended.
live=$$
sleep 0 &
ended=$!
wait "$ended"
mkdir -p "$cache/$live" "$cache/$ended"
echo keep >"$cache/$live/entry"

rm -rf "$artefacts"
mkdir -p "$artefacts"

export PLOTVANEROOT="$root"
export PLOTVANE_TEST_SHOTS="$artefacts"
export PLOTVANE_TEST_CLOSE_MS=2000
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb

timeout 120 xvfb-run -a -s "-screen 0 1440x900x24" "$program" >"$artefacts/output.txt" 2>&1 &
runner=$!

# The program's own cache folder: the new one named by a process id, looked for as long as the
# program runs (a busy machine starts it late, never wrong).
own=
while [ -z "$own" ] && kill -0 "$runner" 2>/dev/null; do
  for entry in "$cache"/*; do
    name=$(basename "$entry")
    if [ "$name" != "$live" ] && [ "$name" != "$ended" ] && [ -d "$entry" ]; then own=$name; fi
  done
  [ -n "$own" ] || sleep 0.05
done

status=0
wait "$runner" || status=$?
cat "$artefacts/output.txt"

fail() {
  echo "FAIL: $*"
  exit 1
}
[ "$status" -eq 0 ] || fail "plotvane ended with status $status"
[ -n "$own" ] || fail "no cache folder of the program appeared in $cache"
[[ "$own" =~ ^[0-9]+$ ]] || fail "unexpected cache folder $own"
[ ! -e "$cache/$own" ] || fail "the program's cache folder $own was left behind"
[ ! -e "$cache/$ended" ] || fail "the cache folder of the ended process $ended was left behind"
[ -f "$cache/$live/entry" ] || fail "the cache folder of the running process $live was removed"
for shot in 01-splash 02-splash 03-splash 04-splash 05-window; do
  [ -s "$artefacts/$shot.png" ] || fail "no picture $shot.png"
done
grep -q '^MainWindowGeometry=' "$XDG_CONFIG_HOME/Larkmere/Plotvane 3.4.conf" ||
  fail "the settings were not written on close"
echo "PASS: plotvane started, showed its window and ended cleanly; pictures in $artefacts"
