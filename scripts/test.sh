#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests headless.
#   scripts/test.sh          the normal build in build/, then the animatic played in real time
#                            under Xvfb (build/realtime.log)
#   scripts/test.sh --asan   a build in build-asan/ under address and undefined-behaviour checks,
#                            the tests run with leak detection (tests/lsan.supp names the leaks
#                            of system libraries that are not ours to mend), then the main window
#                            under Xvfb with two minutes of seeded random input
#   scripts/test.sh --tsan   a build in build-tsan/ under thread checks, running the tests
#                            labelled "threads" (tests/tsan.supp names the reports from inside
#                            Qt, which is not built with the checks)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" "$@"
if [ "${1:-}" = "--asan" ]; then
  cd "$root/build-asan"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
elif [ "${1:-}" = "--tsan" ]; then
  cd "$root/build-tsan"
  export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
  # Qt's own event loop rather than GLib's, whose memory pools the checker cannot see into.
  export QT_NO_GLIB=1
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --label-regex '^threads$'
  exit
else
  cd "$root/build"
fi
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
if [ -z "${1:-}" ]; then
  # The fixture animatic played in real time in the Timeline Preview layout under Xvfb, with the
  # silent sound output as the clock: every frame shown must be the one the sound was at when the
  # clock chose it. How late a busy machine makes the event loop is logged, not failed. The log
  # lists every frame with the samples played.
  if ! env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1440x900x24" \
      tests/realtime/plotvane_realtime "$root/tests/data/animatic/Animatic.plv" \
      > realtime.log 2>&1; then
    tail -n 40 realtime.log
    echo "Real-time playback failed (log: build/realtime.log)"
    exit 1
  fi
  tail -n 2 realtime.log
fi
if [ "${1:-}" = "--asan" ]; then
  # The real main window under Xvfb, driven by seeded random input for about two minutes: a
  # crash, a sanitizer report or a window that stops answering fails the run. The log names the
  # seed and every step; PLOTVANE_MONKEY_SEED and PLOTVANE_MONKEY_SECONDS replay or vary it.
  seed="${PLOTVANE_MONKEY_SEED:-20261213}"
  if ! env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1440x900x24" \
      tests/monkey/plotvane_monkey --seed "$seed" --seconds "${PLOTVANE_MONKEY_SECONDS:-120}" \
      "$root"/tests/data/documents/*.plv > monkey.log 2>&1; then
    tail -n 80 monkey.log
    echo "Random input failed (log: build-asan/monkey.log); replay: PLOTVANE_MONKEY_SEED=$seed"
    exit 1
  fi
  tail -n 1 monkey.log
fi
