#!/usr/bin/env bash
# Takes a screenshot of the error report dialog under Xvfb, in the Wine prefix of a build tree:
#   tests/support/errors/websubmit-screenshot.sh [OUTPUT.png]   (DAV_BUILD_DIR picks the tree)
# Build the tree first (scripts/build.sh). Starts its own Xvfb and stops it and wineserver at the end.
set -uo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
cd "$root"
build=${DAV_BUILD_DIR:-build}
output=${1:-/tmp/websubmit.png}

unset DISPLAY
source scripts/display.sh
prefix="$(realpath -m "$build")/windows/wineprefix"
source scripts/wine-env.sh "$prefix"
scripts/wine-prefix.sh "$prefix" || exit 1

marker="$WINEPREFIX/drive_c/websubmit-shown"
rm -f "$marker"
timeout 120 wine "$build/windows/tests/support/errors/WebSubmitScreenshot.exe" 'C:\websubmit-shown' 5 &
program=$!
for _ in $(seq 1 600); do [[ -e $marker ]] && break; sleep 0.1; done
[[ -e $marker ]] && import -window root "$output" && echo "screenshot: $output"
wait "$program"
rm -f "$marker"
timeout 30 wineserver -k 2>/dev/null
timeout 30 wineserver -w 2>/dev/null
[[ -n "$DAV_XVFB_PID" ]] && kill "$DAV_XVFB_PID"
[[ -e $output ]]
