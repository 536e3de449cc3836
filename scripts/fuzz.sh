#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz and runs each one for SECONDS.
#
#   bash scripts/fuzz.sh [SECONDS]     (default 60, for each harness)
#
# Exits non-zero when any harness reports a crash, a sanitizer finding, a failed
# expectation or a timeout; the input that did it is kept in build-fuzz/artifacts.
# Inputs that reach new code are kept outside the checkout, in
# ${XDG_CACHE_HOME:-~/.cache}/ternovia-fuzz/corpus, and each run goes on from them.
# The last lines give each harness's executions and executions per second:
#   fuzz_room_file: 1234567 executions, 20576/s
set -euo pipefail
cd "$(dirname "$0")/.."
TIMEFORMAT='%U + %S'  # user + system seconds, for `time` below

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bash scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi

bash scripts/setup.sh --fuzz

build=build-fuzz
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DTERNOVIA_FUZZ=ON -DTERNOVIA_BUILD_GUI=OFF -DTERNOVIA_BUILD_TESTS=OFF -DTERNOVIA_BUILD_BENCH=OFF > /dev/null
harnesses=(fuzz_room_file fuzz_room_stream fuzz_room_report fuzz_project_stream fuzz_table_reader fuzz_table_file fuzz_town_lookup
           fuzz_gbxml_import)
cmake --build "$build" -j"$(nproc)" --target "${harnesses[@]}" ternovia-calc

# The harnesses write the shipped tables, once each, into a private temporary folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"

# Seed inputs, made afresh from the shipped tables, the example room and the town names.
seeds="$build/seeds"
rm -rf "$seeds"
for h in "${harnesses[@]}"; do
  mkdir -p "$seeds/$h"
done
cp tests/fuzz/seeds/room_file/* "$seeds/fuzz_room_file/"
"$build/bin/ternovia-calc" --example > "$seeds/fuzz_room_file/example.json"
echo '{}' > "$seeds/fuzz_room_file/empty_room.json"
cp "$seeds"/fuzz_room_file/*.json "$seeds/fuzz_room_report/"
byte() { printf "\\$(printf '%03o' "$1")"; }
# Stream inputs: a first byte for the form (bit 0: JSON Lines) and the read sizes, then
# the file; the fuzz build's room limit is 4096 bytes.
long=$(head -c 5000 /dev/zero | tr '\0' ' ')
for f in "$seeds"/fuzz_room_file/*; do
  { byte 0; cat "$f"; } > "$seeds/fuzz_room_stream/$(basename "$f")"
done
{ byte 1; cat tests/fuzz/seeds/room_file/batch.jsonl; } > "$seeds/fuzz_room_stream/lines.jsonl"
{ byte 2; printf '{}\n{"name": "%s"}\n{}\n' "$long"; } > "$seeds/fuzz_room_stream/line_too_long.jsonl"
{ byte 4; printf '{\n  "name": "%s"\n}\n' "$long"; } > "$seeds/fuzz_room_stream/document_too_long.json"
{ byte 6; printf '{"length":\n%s\n{}\n{}\n' "${long:0:3000}"; } > "$seeds/fuzz_room_stream/lines_after_a_long_start.jsonl"
# Project inputs: a first byte for the read sizes and the look-ahead, then the file:
# projects of the example room, and ones with keys, names, notes and rooms longer than
# the limit, brackets nested deep, half a surrogate pair, and a project cut short.
long_key=$(head -c 5000 /dev/zero | tr '\0' 'k')
project() { { byte "$1"; printf '%s' "$2"; } > "$seeds/fuzz_project_stream/$3"; }
example=$(tr -d '\n' < "$seeds/fuzz_room_file/example.json")
project 7 "{\"project\": \"P\", \"author\": \"A\", \"notes\": \"n\", \"rooms\": [$example, {\"name\": \"B\"}, {}]}" example.json
cp tests/engine/data/east-south.json "$seeds/fuzz_project_stream/east-south.json.tmp"
{ byte 200; cat "$seeds/fuzz_project_stream/east-south.json.tmp"; } > "$seeds/fuzz_project_stream/east-south.json"
rm "$seeds/fuzz_project_stream/east-south.json.tmp"
project 3 "{\"$long_key\": 1, \"rooms\": [{}]}" long_key_first.json
project 9 "{\"project\": \"P\", \"rooms\": [{}], \"$long_key\": [1, {\"a\": 2}]}" long_key_last.json
project 1 "{\"project\": \"P\", \"rooms\": [{\"name\": \"$long\"}, {\"name\": \"ok\"}]}" long_room_name.json
project 250 "{\"project\": \"$long\", \"notes\": \"$long\", \"rooms\": [{}]}" long_header.json
project 5 "{\"project\": \"P\", \"rooms\": [{}, $(head -c 1100 /dev/zero | tr '\0' '[')" deep.json
project 2 '{"project": "P\ud800", "rooms": [{"name": "\udc00"}, {"name": "\ud83d\ude00"}], "r\u006f\u006fms": 1}' surrogates.json
project 4 "{\"project\": \"P\", \"rooms\": [$example, {\"name\": \"B\", \"wal" cut.json

# The tables in the engine's order: the first byte of a table file input picks one, read
# for a batch (0-9) or for one room (10-19).
tables=(M_S S_C_P T_Z W_1 W_3 W_A W_I W_N W_P_O W_P_S)
for i in "${!tables[@]}"; do
  cp "data/tables/${tables[$i]}" "$seeds/fuzz_table_reader/${tables[$i]}"
  { byte "$i"; cat "data/tables/${tables[$i]}"; } > "$seeds/fuzz_table_file/${tables[$i]}"
  { byte "$((i + 10))"; cat "data/tables/${tables[$i]}"; } > "$seeds/fuzz_table_file/${tables[$i]}_one_room"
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
# Building models: a first byte for the read sizes, then the model: one office, and two
# spaces in feet on a storey with a door, a skylight and an unconditioned loft.
for f in tests/fuzz/seeds/gbxml/*.xml; do
  { byte 5; cat "$f"; } > "$seeds/fuzz_gbxml_import/$(basename "$f")"
done

declare -A dict=([fuzz_room_file]=room.dict [fuzz_room_stream]=room.dict [fuzz_room_report]=room.dict [fuzz_project_stream]=room.dict
                 [fuzz_table_reader]=tables.dict [fuzz_table_file]=tables.dict [fuzz_town_lookup]=tables.dict
                 [fuzz_gbxml_import]=gbxml.dict)
# Inputs a little longer than the largest shipped table (1723 bytes) or about twice the
# example room; room files up to four times the fuzz build's room limit (4096 bytes);
# building models of a few spaces.
declare -A max_len=([fuzz_room_file]=8192 [fuzz_room_stream]=16384 [fuzz_room_report]=4096 [fuzz_project_stream]=16384
                    [fuzz_table_reader]=2048 [fuzz_table_file]=2048 [fuzz_town_lookup]=256 [fuzz_gbxml_import]=16384)
# Executions per second matter here: stack use after return is left to
# scripts/test-sanitized.sh (it costs about a third of the executions), and freed memory
# is held back 32 MB deep instead of 256 MB, which covers many inputs at these sizes and
# keeps the harnesses from touching fresh pages all the time. Every allocation records
# the calls that made it; 2 of them instead of 30 take about a fifth less processor
# time in the table harnesses, and find the same faults: a report still names the
# faulty access in full, and the kept input gives the whole allocation history when run
# again with ASAN_OPTIONS=malloc_context_size=30.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=1:quarantine_size_mb=32:malloc_context_size=2"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:print_stacktrace=1:halt_on_error=1"
# libFuzzer favours inputs that reach rare features. After every run it looks each
# feature of the run up in its list of rare ones until the feature has been seen more
# often than this threshold (255 by default); with thousands of features per run that
# took about a third of the processor time of the room-file and table-file harnesses.
# At 16 it still keeps at least the 100 rarest features and favours them; from the
# same corpus the runs reached the same coverage, with a fifth to two thirds more
# executions per processor second.
rare=16
corpus="${XDG_CACHE_HOME:-$HOME/.cache}/ternovia-fuzz/corpus"
mkdir -p "$build/logs" "$build/artifacts"
failed=()
summary=()
for h in "${harnesses[@]}"; do
  mkdir -p "$corpus/$h"
  log="$build/logs/$h.log"
  echo "== $h: $seconds s"
  status=0
  start=$SECONDS
  # One process per corpus: no need to look for inputs that others added (-reload=0).
  # Its processor time goes into $log.cpu, as the machine may be busy with other work.
  { time "$build/fuzz/$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$h]}" \
      -dict="tests/fuzz/${dict[$h]}" -artifact_prefix="$build/artifacts/$h-" -print_final_stats=1 -reload=0 \
      -entropic_feature_frequency_threshold="$rare" \
      "$corpus/$h" "$seeds/$h" > "$log" 2>&1 || status=$?; } 2> "$log.cpu"
  elapsed=$((SECONDS - start))
  # libFuzzer's final figures; when it stopped before giving them, its last status line
  # ("#1234 ...") and the time it ran.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ -z "$runs" ]; then
    runs=$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$log" | tail -1)
    runs=${runs:-0}
  fi
  if [ -z "$rate" ]; then
    rate=$((runs / (elapsed > 0 ? elapsed : 1)))
  fi
  echo "   $runs executions in $elapsed s, $(cat "$log.cpu") s of processor time"
  summary+=("$h: $runs executions, $rate/s")
  if [ "$status" -ne 0 ]; then
    failed+=("$h")
    tail -n 60 "$log"
  fi
done

echo
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed: ${failed[*]} (logs in $build/logs, inputs in $build/artifacts)"
fi
echo "Fuzzing, $seconds s per harness (corpus in $corpus):"
printf '%s\n' "${summary[@]}"
[ ${#failed[@]} -eq 0 ]
