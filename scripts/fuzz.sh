#!/usr/bin/env bash
# Runs one libFuzzer target for a given time: scripts/fuzz.sh <target> <seconds> [libFuzzer options]
# Builds the clang tree $build/fuzz (DAV_FUZZ=ON, ASan + UBSan) when needed. The corpus grows in
# $build/fuzz/corpus/<target> (started from fuzz/seeds/<target>); a finding is written to
# $build/fuzz/findings/<target>/ and should be kept as a seed once mended. Runs at the lowest
# priority, one job, so that the machine stays usable.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${DAV_BUILD_DIR:-build}
target=${1:?usage: scripts/fuzz.sh <target> <seconds> [libFuzzer options]}
seconds=${2:?usage: scripts/fuzz.sh <target> <seconds> [libFuzzer options]}
shift 2

[[ -d fuzz/seeds/$target ]] || { echo "no such fuzz target: $target (see fuzz/seeds/)" >&2; exit 2; }
tree=$build/fuzz
[[ -f $tree/build.ninja ]] ||
  CC=clang CXX=clang++ cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDAV_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
nice -n 19 cmake --build "$tree" --target "fuzz_$target"

corpus=$tree/corpus/$target
findings=$tree/findings/$target
mkdir -p "$corpus" "$findings"
exec nice -n 19 "$tree/fuzz/fuzz_$target" "$corpus" "fuzz/seeds/$target" \
  -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@"
