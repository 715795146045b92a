#!/usr/bin/env bash
# Runs one Windows program under Wine in the build tree's prefix: quiet logs, a hard time limit.
# ctest uses it as the cross-compiling emulator: wine-run.sh PREFIX PROGRAM.exe [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/fixed-layout.sh" "$@"
prefix=$1; shift

source "$here/wine-env.sh" "$prefix"
# A test that crashes ends at once instead of waiting in Wine's debugger, which can stall the
# prefix's other programs until the time limit.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d"
# Wine's error lines stay on (its other messages off): ctest shows them only for a test that
# failed, where they tell a crash or a program that could not load from a failed check.
export WINEDEBUG=${DAV_WINEDEBUG:--all,err+all}
[[ -f "$WINEPREFIX/.dav-ready" ]] || "$here/wine-prefix.sh" "$WINEPREFIX"

if [[ -z "${DISPLAY:-}" ]]; then
  echo "wine-run.sh: no DISPLAY; run the tests through scripts/test.sh, which starts Xvfb" >&2
  exit 2
fi
# The build tree's program as the tests start it: through a link inside the prefix's Program Files,
# the only kind of folder from which /RegServer registers it for every user.
program_dir=$(dirname "$WINEPREFIX")/src
link="$WINEPREFIX/drive_c/Program Files/Dav Od Aveduze Tests"
if [[ -d "$program_dir" && "$(readlink "$link" 2>/dev/null)" != "$program_dir" ]]; then
  mkdir -p "$(dirname "$link")" && ln -sfn "$program_dir" "$link"
fi

exec timeout --kill-after=10 "${DAV_WINE_TIMEOUT:-600}" wine "$@"
