#!/usr/bin/env bash
# Like wine-run.sh, but in a fresh Wine session: for a test that must not meet what earlier tests
# left in Wine's COM registry (a program ended by a signal cannot withdraw its class object, and
# Wine keeps offering the dead one). Only for tests that ctest runs alone (RUN_SERIAL).
# wine-run-fresh.sh PREFIX PROGRAM.exe [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/fixed-layout.sh" "$@"
(source "$here/wine-env.sh" "$1" && timeout 30 wineserver -k; timeout 30 wineserver -w) 2>/dev/null
exec "$here/wine-run.sh" "$@"
