#!/usr/bin/env bash
# Prints the page-layout fixture through the real print path on a private cupsd with a cups-pdf
# queue, then reads the printed PDF back with pdftotext. Where cups cannot run here (packages
# missing, no permission to start cupsd) it says "skipped" and succeeds.
#   scripts/cups-print-check.sh [build folder]
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
test_exe="$build/tests/pagelayout/tests_pagelayout_pagelayout"

skip() {
  echo "skipped: $*"
  exit 0
}

command -v cupsd >/dev/null || skip "cupsd is not installed (Debian: cups)"
command -v lpadmin >/dev/null || skip "lpadmin is not installed (Debian: cups-client)"
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf backend is not installed (Debian: printer-driver-cups-pdf)"
command -v pdftotext >/dev/null || skip "pdftotext is not installed (Debian: poppler-utils)"
[ -x "$test_exe" ] || skip "$test_exe is not built"

work="$(mktemp -d)"
cleanup() {
  [ -n "${cupsd_pid:-}" ] && kill "$cupsd_pid" 2>/dev/null
  # cups-pdf writes into the printing user's own PDF folder: take ours back out.
  [ -n "${pdf:-}" ] && rm -f "$pdf"
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work"/{spool,cache,log,state,out,ppd}
socket="$work/cups.sock"
cat >"$work/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$work/cups-files.conf" <<CONF
ServerRoot $work
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
CONF
# cups-pdf reads its own configuration from the server root's folder.
echo "Out $work/out" >"$work/cups-pdf.conf"

cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf" &
cupsd_pid=$!
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || skip "cupsd did not start here"
export CUPS_SERVER="$socket"

ppd="$(ls /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -1)"
if ! lpadmin -p plotvane-pdf -E -v cups-pdf:/ ${ppd:+-P "$ppd"} 2>"$work/lpadmin.log"; then
  skip "the cups-pdf queue could not be made: $(cat "$work/lpadmin.log")"
fi

PLOTVANE_CUPS_PRINTER=plotvane-pdf QT_QPA_PLATFORM=offscreen \
  "$test_exe" test_pagepdf printsOnANamedQueue || { echo "FAILED: printing through the queue"; exit 1; }

# The job is done when the queue is empty and the file has stopped growing.
pdf=""
for _ in $(seq 150); do
  sleep 0.2
  [ -z "$(lpstat -o plotvane-pdf 2>/dev/null)" ] || continue
  pdf="$(find "$work/out" "$HOME/PDF" /var/spool/cups-pdf -name '*.pdf' -newer "$work/cupsd.conf" 2>/dev/null | head -1)"
  [ -n "$pdf" ] || continue
  size="$(stat -c %s "$pdf")"
  sleep 0.5
  [ "$size" -gt 0 ] && [ "$size" = "$(stat -c %s "$pdf")" ] && break
done
[ -n "$pdf" ] || skip "cups-pdf wrote no file here (its backend may need privileges cups lacks)"
[ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" = 1 ] || { echo "FAILED: not one page"; exit 1; }
# Each slot's sketch shows its panel's colour (the fixture's colour(i), hue 47 i, at 96 dpi).
pdftoppm -png -r 96 -singlefile "$pdf" "$work/page" 2>/dev/null
colours="$(convert "$work/page.png" -format '%[pixel:p{200,150}] %[pixel:p{200,450}] %[pixel:p{200,750}]' info:)"
[ "$colours" = "srgb(200,0,0) srgb(200,157,0) srgb(87,199,0)" ] ||
  { echo "FAILED: the slots show $colours"; exit 1; }
# The cups filter chain (pdftops, then Ghostscript in cups-pdf) turns the fonts into Type 3
# glyphs without a text mapping, so the notes are looked for but only counted as lines.
text="$(pdftotext -layout "$pdf" - 2>/dev/null)"
if grep -qF -- "<draft> 1" <<<"$text" && grep -qF -- "R&D 3" <<<"$text"; then
  echo "passed: $(basename "$pdf") holds the fixture's page, notes readable"
else
  lines="$(grep -c '[^[:space:]]' <<<"$text")"
  [ "$lines" -ge 9 ] || { echo "FAILED: only $lines lines of text on the printed page"; exit 1; }
  echo "passed: $(basename "$pdf") holds the fixture's page ($lines lines of text; the filter chain left no text mapping)"
fi
