#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-sanitize and runs the tests there (no display needed). The programs the
# tests start (ternovia-calc, ternovia) are the sanitized builds too, and a report
# from any process, test or child, fails the run.
# The install.* and package.* tests are left out: they start the installed programs
# with env -i, which drops ASAN_OPTIONS and so the report folder, and package.deb
# builds a package from sanitized programs that nobody would install.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=build-sanitize
cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTERNOVIA_SANITIZE=ON -DTERNOVIA_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" -j"$(nproc)"

# Every process writes its reports into this folder (asan.<pid>, ubsan.<pid>), so a report
# from a child process counts even when the test that started it passes.
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -E '^(install|package)\.' || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  for f in "$reports"/*; do
    echo "==== sanitizer report $(basename "$f")"
    cat "$f"
  done
  echo "Sanitizer reports: $(ls "$reports" | wc -l)"
  status=1
fi
exit "$status"
