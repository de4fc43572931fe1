#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs the Debian packages that are missing, then
# configures and builds into build/ (or, with --asan, into build-asan/ with address,
# undefined-behaviour and leak checks, or with --tsan into build-tsan/ with thread checks). Safe to
# run again.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

build="$root/build"
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--asan" ]; then
  build="$root/build-asan"
  options+=(-DPLOTVANE_SANITIZE=ON)
elif [ "${1:-}" = "--tsan" ]; then
  build="$root/build-tsan"
  options+=(-DPLOTVANE_TSAN=ON)
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' scripts/packages.txt)
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/plotvane-ccache}"
# Paths below the source folder hash the same from any clone, so CI reuses earlier compilations.
export CCACHE_BASEDIR="$root"
# Builds run in build folders of different clones: the folder is left out of the hash so that
# one clone's compilations serve another's (debug info then names the first clone's folder).
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The tests compile against a precompiled header, which the cache serves only with these.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
if [ ! -f "$build/build.ninja" ]; then
  # clang compiles the project in about two thirds of GCC's time (the tests' Qt-heavy sources
  # most of all), which keeps a cold build on a two-core machine well inside CI's limit.
  if [ -z "${CXX:-}" ] && command -v clang++ > /dev/null; then
    export CC=clang CXX=clang++
  fi
  cmake -S "$root" -B "$build" -G Ninja "${options[@]}"
fi
cmake --build "$build" --parallel "$(nproc)"
