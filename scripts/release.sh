#!/usr/bin/env bash
# Builds the release setup, DavOdAveduzeSetup-<version>.exe, from a clean tree: an export of the
# committed HEAD (uncommitted changes are not part of a release), configured afresh in Release mode
# without the tests, and built. Checks that the packed program is stripped and carries its version
# resource and manifest, and prints the setup's path, size and SHA-256.
#   scripts/release.sh            -> build/release/DavOdAveduzeSetup-<version>.exe
#   DAV_RELEASE_DIR=out scripts/release.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=$(realpath -m "${DAV_RELEASE_DIR:-build/release}")

scripts/install-deps.sh
commit=$(git rev-parse HEAD)
[[ -z "$(git status --porcelain --untracked-files=no)" ]] ||
  echo "release.sh: uncommitted changes are left out; the release is built from HEAD (${commit:0:7})" >&2

# The export keeps the source tree's own layout (tree/build/windows), so that a compiler cache filled
# by the everyday build serves this one too.
rm -rf "$out"
mkdir -p "$out/tree"
git archive "$commit" | tar -x -C "$out/tree"
build=$out/tree/build/windows
cmake -S "$out/tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$out/tree/cmake/mingw-w64-x86_64.cmake" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target installer

setups=("$build"/DavOdAveduzeSetup-*.exe)
setup=${setups[0]}
program=$build/installer/stage/DavOdAveduze.exe
fail() { echo "release.sh: $*" >&2; exit 1; }
x86_64-w64-mingw32-nm "$program" 2>&1 | grep -q "no symbols" || fail "the packed program is not stripped"
! x86_64-w64-mingw32-objdump -h "$program" | grep -q '\.debug' || fail "the packed program has debug sections"
resources=$(x86_64-w64-mingw32-windres -i "$program" -J coff -O rc)
grep -q "VERSIONINFO" <<<"$resources" || fail "the packed program has no version resource"
grep -q "RT_MANIFEST" <<<"$resources" || fail "the packed program has no manifest"

cp "$setup" "$out/"
release=$out/$(basename "$setup")
echo "Release: $release"
echo "  size:    $(stat -c %s "$release") bytes"
echo "  sha256:  $(sha256sum "$release" | cut -d' ' -f1)"
echo "  from:    $commit"
