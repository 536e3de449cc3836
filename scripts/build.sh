#!/usr/bin/env bash
# Builds into ./build (or $TERNOVIA_BUILD_DIR): the targets named (ternovia, say), or
# everything when none is. The folder is configured the first time only; afterwards
# the build itself runs CMake again when a CMakeLists.txt has changed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TERNOVIA_BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
