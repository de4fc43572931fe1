#!/usr/bin/env bash
# Runs a command on a virtual X server of its own with the openbox window manager, as a user's
# desktop has it: windows get frames, focus and stacking from a real window manager, so a dialog
# that opens behind its parent or takes no keys shows here as it does for a user.
#   wm-run.sh <command> [arguments...]
# The screen is 1440x900 unless PLOTVANE_SCREEN_SIZE names another (e.g. 1280x800).
# The command sees QT_QPA_PLATFORM=xcb and PLOTVANE_WINDOW_MANAGER=openbox. Exit code 77 (skipped)
# when Xvfb or openbox is not installed (Debian packages xvfb and openbox).
set -euo pipefail

for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

screen=${PLOTVANE_SCREEN_SIZE:-1440x900}
if ! [[ "$screen" =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "FAIL: PLOTVANE_SCREEN_SIZE is \"$screen\", not WIDTHxHEIGHT"
  exit 1
fi

work=$(mktemp -d)
xvfb=
wm=
why=
cleanup_servers() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  wm=
  xvfb=
}
cleanup() {
  cleanup_servers
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a server and the window manager on it; on failure `why` says what went wrong.
# The server picks a free display itself and writes its number: tests may run side by side.
start_desktop() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { why="Xvfb did not start"; return 1; }
    sleep 0.05
  done
  [ -s "$work/display" ] || { why="Xvfb gave no display"; return 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"

  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  # The window manager is ready once it names itself on the root window.
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm" 2>/dev/null || { why="openbox did not start"; return 1; }
    sleep 0.05
  done
  why="openbox did not take the display"
  return 1
}

mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"

# A desktop that fails to come up on a busy machine is started again (the test itself runs once);
# a third failure fails with both programs' logs.
for attempt in 1 2 3; do
  if start_desktop; then break; fi
  cleanup_servers
  if [ "$attempt" = 3 ]; then
    cat "$work/xvfb.log" "$work/openbox.log" 2>/dev/null || true
    echo "FAIL: $why"
    exit 1
  fi
done

export QT_QPA_PLATFORM=xcb
export PLOTVANE_WINDOW_MANAGER=openbox
status=0
"$@" || status=$?
exit "$status"
