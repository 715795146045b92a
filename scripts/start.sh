#!/usr/bin/env bash
# Installs what is missing, builds both trees, prepares the Wine prefix and starts the program
# under Wine: on the current DISPLAY, or on a new Xvfb display when none is set.
set -euo pipefail
source "$(dirname "$0")/fixed-layout.sh" "$@"
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${DAV_BUILD_DIR:-build}  # another tree: DAV_BUILD_DIR=build-mine

scripts/install-deps.sh
scripts/build.sh

source scripts/display.sh
prefix="$(realpath -m "$build")/windows/wineprefix"
source scripts/wine-env.sh "$prefix"
scripts/wine-prefix.sh "$prefix"

nohup timeout --kill-after=10 "${DAV_RUN_SECONDS:-86400}" wine $build/windows/src/DavOdAveduze.exe \
  >$build/program.log 2>&1 &

cat <<INFO
Dav Od Aveduze is running under Wine (log: $build/program.log).
  display:     DISPLAY=$DISPLAY${DAV_XVFB_PID:+ (Xvfb started for it, pid $DAV_XVFB_PID)}
  screenshot:  DISPLAY=$DISPLAY import -window root shot.png
  stop it:     WINEPREFIX=$prefix wineserver -k${DAV_XVFB_PID:+; kill $DAV_XVFB_PID}
INFO
