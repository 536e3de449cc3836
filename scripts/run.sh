#!/usr/bin/env bash
# Installs what is missing, builds the desktop program (the program and what it needs,
# not the tests and benchmarks) and starts it with the arguments given. When nothing has
# changed it starts at once: the packages are checked without apt, the build folder is
# not configured again, and the build finds nothing to do.
# TERNOVIA_BUILD_DIR: the build folder (./build); TERNOVIA_RUN_PROGRAM: a program started
# in place of the built one (the script's own tests use it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh ternovia
exec "${TERNOVIA_RUN_PROGRAM:-${TERNOVIA_BUILD_DIR:-build}/bin/ternovia}" "$@"
