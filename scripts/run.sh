#!/usr/bin/env bash
# Installs what is missing, builds, and starts Plotvane.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Plotvane is built ($root/build/bin/plotvane), but there is no display to show it on." >&2
  echo "Run it from a desktop session, or under Xvfb: xvfb-run $root/build/bin/plotvane" >&2
  exit 1
fi
exec "$root/build/bin/plotvane" "$@"
