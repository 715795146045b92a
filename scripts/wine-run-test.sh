#!/usr/bin/env bash
# Runs one Windows test program for ctest: wine-run.sh, or with --fresh wine-run-fresh.sh.
# A test program prints its first line as soon as it starts. One that ends with an error before
# printing anything at all never reached its own code: Wine could not start it (seen rarely, with no
# message), so it is started once more, and the first attempt is reported. A failure names the exit
# code and how long the program ran.
# wine-run-test.sh [--fresh] PREFIX PROGRAM.exe [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runner=$here/wine-run.sh
if [[ ${1:-} == --fresh ]]; then runner=$here/wine-run-fresh.sh; shift; fi

output=$(mktemp)
trap 'rm -f "$output"' EXIT
for attempt in 1 2; do
  start=$SECONDS
  "$runner" "$@" 2>&1 | tee "$output"
  status=${PIPESTATUS[0]}
  (( status == 0 )) && exit 0
  echo "wine-run-test.sh: $(basename "$2") ended with exit code $status after $((SECONDS - start)) s" \
       "(attempt $attempt)"
  [[ -s $output ]] && break
done
exit "$status"
