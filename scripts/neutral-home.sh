#!/usr/bin/env bash
# Runs a command in a home folder like a user's, so that the screen tour's dialogs and pictures
# show /home/user/Storyboards and never the folder of the build: HOME is /home/user on a /home of
# the command's own (a private mount namespace, gone with the command), with an empty
# "Storyboards" folder; PLOTVANE_TEST_STORYBOARDS names that folder. Where the system gives no
# such namespace, a temporary folder stands in for the home.
# Usage: scripts/neutral-home.sh command [arguments...]
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  shift
  mount -t tmpfs -o mode=755 tmpfs /home
  mkdir -p /home/user/Storyboards
  export HOME=/home/user PLOTVANE_TEST_STORYBOARDS=/home/user/Storyboards
  cd "$HOME"
  exec "$@"
fi

if unshare --map-root-user --mount true 2> /dev/null; then
  exec unshare --map-root-user --mount --propagation private "$0" --inside "$@"
fi

echo "No private /home here: the tour's home is a temporary folder." >&2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Storyboards"
cd "$home"
HOME="$home" PLOTVANE_TEST_STORYBOARDS="$home/Storyboards" "$@"
