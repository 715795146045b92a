#!/usr/bin/env bash
# Runs every test: the portable core natively under ASan and UBSan, then the Windows tests under
# Wine on a virtual display. Exits non-zero when any test fails. Arguments go to both ctest runs
# (for example -R registry to run only the matching test programs).
set -uo pipefail
source "$(dirname "$0")/fixed-layout.sh" "$@"
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${DAV_BUILD_DIR:-build}  # another tree: DAV_BUILD_DIR=build-mine

scripts/install-deps.sh || exit 1
scripts/build.sh || exit 1

source scripts/display.sh
prefix="$(realpath -m "$build")/windows/wineprefix"
source scripts/wine-env.sh "$prefix"
scripts/wine-prefix.sh "$prefix" || exit 1

stop_wine() {
  timeout 30 wineserver -k 2>/dev/null
  timeout 30 wineserver -w 2>/dev/null
  [[ -n "$DAV_XVFB_PID" ]] && kill "$DAV_XVFB_PID" 2>/dev/null
  return 0
}
trap stop_wine EXIT

jobs=$(nproc)
echo "== native tests (ASan, UBSan)"
ctest --test-dir "$build/native" --output-on-failure -j"$jobs" "$@" | tee $build/native-ctest.log
native=${PIPESTATUS[0]}

echo "== Windows tests under Wine (DISPLAY=$DISPLAY)"
ctest --test-dir "$build/windows" --output-on-failure -j"$jobs" "$@" | tee $build/windows-ctest.log
windows=${PIPESTATUS[0]}

# One closing line for both runs, from ctest's own counts.
count() { sed -nE "s/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\\$1/p" "$2" | tail -n1; }
failed=$(( $(count 1 $build/native-ctest.log || echo 0) + $(count 1 $build/windows-ctest.log || echo 0) ))
total=$(( $(count 2 $build/native-ctest.log || echo 0) + $(count 2 $build/windows-ctest.log || echo 0) ))
echo "all: $((total - failed)) passed, $failed failed"

(( native == 0 && windows == 0 ))
