#!/usr/bin/env bash
# Runs one Windows program in a Wine prefix of its own, made fresh for this run and removed
# afterwards, with its own Wine server and its own Xvfb display: for tests that install, start and
# remove the program as a user's machine would see it, away from every other test.
# wine-run-own-prefix.sh TEMPLATE PROGRAM.exe [ARGS...]
# TEMPLATE is a prepared prefix (made once by wine-prefix.sh); the fresh prefix links its files and
# copies its registry, which Wine replaces whole when it saves it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/fixed-layout.sh" "$@"
template=$1; shift

"$here/wine-prefix.sh" "$template" || exit 1
work=$(mktemp -d "$(dirname "$template")/own-prefix.XXXXXX") || exit 1
prefix=$work/prefix

unset DISPLAY
source "$here/display.sh"
source "$here/wine-env.sh" "$prefix"
# A crash ends the program instead of waiting in Wine's debugger until the time limit.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d"
finish() {
  timeout 30 wineserver -k 2>/dev/null
  timeout 30 wineserver -w 2>/dev/null
  [[ -n "$DAV_XVFB_PID" ]] && kill "$DAV_XVFB_PID" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM

cp -al "$template" "$prefix" || exit 1
for hive in "$template"/*.reg; do
  rm -f "$prefix/$(basename "$hive")" && cp "$hive" "$prefix/" || exit 1
done
timeout --kill-after=10 "${DAV_WINE_TIMEOUT:-600}" wine "$@"
