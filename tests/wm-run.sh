#!/usr/bin/env bash
# Runs a command on a virtual X server of its own with the openbox window manager, as a user's
# desktop has it: windows get frames, focus and stacking from a real window manager, so a dialog
# that opens behind its parent or takes no keys shows here as it does for a user.
#   wm-run.sh <command> [arguments...]
# The command sees QT_QPA_PLATFORM=xcb and PLOTVANE_WINDOW_MANAGER=openbox. Exit code 77 (skipped)
# when Xvfb, xauth or openbox is not installed (Debian packages xvfb, xauth, openbox, x11-utils).
# The screen is 1440x900 unless PLOTVANE_SCREEN_SIZE names another (e.g. 1280x800).
set -euo pipefail

for tool in Xvfb xauth openbox xprop; do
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

mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
# Only clients holding this run's cookie reach its server: nothing else on the machine can draw
# on it, and no entry of the user's own authority file or the host's access list can refuse ours.
export XAUTHORITY="$work/Xauthority"

# A display of its own: a random number far above those a server picks by counting up from 0 or
# from xvfb-run's 99, so that two runs never race for one number and a run never takes the number
# a server ended a moment ago (whose clients may still be going). A number in use makes the server
# fail at once and the next attempt draws another.
pick_display() {
  for _ in $(seq 1 50); do
    number=$((1000 + RANDOM % 30000))
    [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ] && return
  done
}

# Waits until the server answers a client on $DISPLAY; the client's last error goes to `answer`.
server_answers() {
  for _ in $(seq 1 200); do
    answer=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>&1) && return 0
    kill -0 "$xvfb" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# Starts a server and the window manager on it; on failure `why` says what went wrong. Each
# attempt keeps its own logs.
start_desktop() {
  local attempt=$1 number
  pick_display
  export DISPLAY=":$number"
  : >"$XAUTHORITY"
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$(mcookie)" 2>"$work/xauth.$attempt.log" ||
    { why="xauth could not write $XAUTHORITY"; return 1; }
  : >"$work/display.$attempt"
  # -noreset: by default the server resets whenever its last client leaves, and a reset drops
  # every connection still in its handshake. On a busy machine the window manager's connection
  # was still in it when the first check below ended, and the window manager failed with "Failed
  # to open the display".
  Xvfb "$DISPLAY" -displayfd 3 -auth "$XAUTHORITY" -noreset -screen 0 "${screen}x24" -nolisten tcp \
    3>"$work/display.$attempt" 2>"$work/xvfb.$attempt.log" &
  xvfb=$!
  # The server writes its number once it takes clients.
  for _ in $(seq 1 400); do
    [ -s "$work/display.$attempt" ] && break
    kill -0 "$xvfb" 2>/dev/null || { why="Xvfb on $DISPLAY ended at start"; return 1; }
    sleep 0.05
  done
  [ -s "$work/display.$attempt" ] || { why="Xvfb on $DISPLAY did not get ready"; return 1; }
  local answer=
  server_answers || { why="Xvfb on $DISPLAY does not answer a client: $answer"; return 1; }

  openbox --sm-disable >"$work/openbox.$attempt.log" 2>&1 &
  wm=$!
  # The window manager is ready once it names itself on the root window.
  for _ in $(seq 1 400); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm" 2>/dev/null || { why="openbox on $DISPLAY ended at start"; return 1; }
    sleep 0.05
  done
  why="openbox did not take $DISPLAY"
  return 1
}

# What an attempt that failed leaves in the test's output.
report_attempt() {
  local attempt=$1 f
  echo "wm-run: attempt $attempt failed: $why"
  for f in "$work/xauth.$attempt.log" "$work/xvfb.$attempt.log" "$work/openbox.$attempt.log"; do
    [ -s "$f" ] && sed "s|^|  $(basename "$f"): |" "$f"
  done
  echo "  server process: $( [ -n "$xvfb" ] && kill -0 "$xvfb" 2>/dev/null && echo running || echo ended)"
  echo "  display file: '$(cat "$work/display.$attempt" 2>/dev/null || true)'"
}

# A desktop that fails to come up is started again after a pause that grows (the test itself
# runs once); the last failure fails the run. Every failed attempt is reported.
attempts=5
for attempt in $(seq 1 "$attempts"); do
  if start_desktop "$attempt"; then break; fi
  report_attempt "$attempt"
  cleanup_servers
  if [ "$attempt" = "$attempts" ]; then
    echo "FAIL: no desktop after $attempts attempts"
    exit 1
  fi
  sleep "$attempt"
done

export QT_QPA_PLATFORM=xcb
export PLOTVANE_WINDOW_MANAGER=openbox
status=0
"$@" || status=$?
exit "$status"
