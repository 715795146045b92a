#!/usr/bin/env bash
# Configures and builds both trees: $build/native (portable core, sanitizers) and $build/windows
# (the program and the Windows tests, cross-compiled with MinGW-w64).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${DAV_BUILD_DIR:-build}  # another tree: DAV_BUILD_DIR=build-mine

# Compiler cache: trees of several clones at the same depth share their objects.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

[[ -f $build/native/build.ninja ]] ||
  cmake -S . -B $build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" >/dev/null
[[ -f $build/windows/build.ninja ]] ||
  cmake -S . -B $build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null

cmake --build $build/native
cmake --build $build/windows
# The benchmarks are compiled with every build (never run by it), so that none falls behind the code.
cmake --build $build/native --target benchmarks
cmake --build $build/windows --target benchmarks
