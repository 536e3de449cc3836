#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz and runs each one for SECONDS.
#
#   bash scripts/fuzz.sh [SECONDS]     (default 60)
#
# Exits non-zero when any harness reports a crash, a sanitizer finding, a failed
# expectation or a timeout; the input that did it is kept in build-fuzz/artifacts.
# Inputs that reach new code are kept in build-fuzz/corpus for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bash scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi

bash scripts/setup.sh --fuzz

build=build-fuzz
cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTERNOVIA_FUZZ=ON -DTERNOVIA_BUILD_GUI=OFF -DTERNOVIA_BUILD_TESTS=OFF -DTERNOVIA_BUILD_BENCH=OFF > /dev/null
harnesses=(fuzz_room_file fuzz_table_reader fuzz_table_file fuzz_town_lookup)
cmake --build "$build" -j"$(nproc)" --target "${harnesses[@]}" ternovia-calc

# The harnesses write their table folders into a private temporary folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"

# Seed inputs, made afresh from the shipped tables, the example room and the town names.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{fuzz_room_file,fuzz_table_reader,fuzz_table_file,fuzz_town_lookup}
cp tests/fuzz/seeds/room_file/* "$seeds/fuzz_room_file/"
"$build/bin/ternovia-calc" --example > "$seeds/fuzz_room_file/example.json"
echo '{}' > "$seeds/fuzz_room_file/empty_room.json"
byte() { printf "\\$(printf '%03o' "$1")"; }
# The tables in the engine's order: the first byte of a table file input picks one.
tables=(M_S S_C_P T_Z W_1 W_3 W_A W_I W_N W_P_O W_P_S)
for i in "${!tables[@]}"; do
  cp "data/tables/${tables[$i]}" "$seeds/fuzz_table_reader/${tables[$i]}"
  { byte "$i"; cat "data/tables/${tables[$i]}"; } > "$seeds/fuzz_table_file/${tables[$i]}"
done
# Town inputs: the list index plus one, then the name as typed (UTF-8). Line n of the
# town table is the list's entry n - 1; its first line is the table's own spelling.
n=0
while IFS=';' read -r name _; do
  n=$((n + 1))
  { byte "$n"; printf '%s' "$name"; } > "$seeds/fuzz_town_lookup/line$n"
  { byte 0; printf '%s' "$name"; } > "$seeds/fuzz_town_lookup/typed$n"
done < <(iconv -f WINDOWS-1250 -t UTF-8 data/tables/M_S | tr -d '\r')
{ byte 1; printf '* INNA MIEJSCOWOŚĆ *'; } > "$seeds/fuzz_town_lookup/other_town"

declare -A dict=([fuzz_room_file]=room.dict [fuzz_table_reader]=tables.dict
                 [fuzz_table_file]=tables.dict [fuzz_town_lookup]=tables.dict)
# Inputs up to about twice the largest shipped table or example room.
declare -A max_len=([fuzz_room_file]=8192 [fuzz_table_reader]=4096 [fuzz_table_file]=4096 [fuzz_town_lookup]=256)
# Executions per second matter here: stack use after return is left to
# scripts/test-sanitized.sh (it costs about a third of the executions), and freed memory
# is held back 32 MB deep instead of 256 MB, which covers many inputs at these sizes and
# keeps the harnesses from touching fresh pages all the time.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=1:quarantine_size_mb=32"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/logs" "$build/artifacts"
failed=()
summary=()
for h in "${harnesses[@]}"; do
  mkdir -p "$build/corpus/$h"
  log="$build/logs/$h.log"
  echo "== $h: $seconds s"
  status=0
  "$build/fuzz/$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$h]}" \
    -dict="tests/fuzz/${dict[$h]}" -artifact_prefix="$build/artifacts/$h-" -print_final_stats=1 \
    "$build/corpus/$h" "$seeds/$h" > "$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  summary+=("$(printf '%-18s %12s executions %8s per second  %s' "$h" "${runs:-?}" "${rate:-?}" \
                "$([ "$status" -eq 0 ] && echo ok || echo "FAILED (status $status)")")")
  if [ "$status" -ne 0 ]; then
    failed+=("$h")
    tail -n 60 "$log"
  fi
done

echo
echo "Fuzzing, $seconds s per harness:"
printf '  %s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed: ${failed[*]} (logs in $build/logs, inputs in $build/artifacts)"
  exit 1
fi
