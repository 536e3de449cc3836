#!/usr/bin/env bash
# scripts/run.sh's decisions, with stubs in place of the program (and of cmake and apt
# where said): what it builds, when it configures, and that an unchanged tree starts the
# program without building anything. SOURCE_DIR, BUILD_DIR: the tree and its build.
set -euo pipefail
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Stubs: the program records its arguments; apt-get and sudo record that they were
# called (run.sh must not ask apt when every package is there); cmake records its
# arguments and passes them on, or only records them with FAKE_CMAKE set.
mkdir "$work/bin"
cat > "$work/program" <<'STUB'
#!/usr/bin/env bash
printf '%s\n' "$@" > "$RECORD/program"
STUB
for tool in apt-get sudo; do
  printf '#!/usr/bin/env bash\necho "%s $*" >> "$RECORD/apt"\nexit 1\n' "$tool" > "$work/bin/$tool"
done
real_cmake=$(command -v cmake)
cat > "$work/bin/cmake" <<STUB
#!/usr/bin/env bash
echo "\$*" >> "\$RECORD/cmake"
[ -n "\${FAKE_CMAKE:-}" ] && exit 0
exec "$real_cmake" "\$@"
STUB
chmod +x "$work/program" "$work/bin/"*

run() {  # run <build folder> <record folder> [env...] -- args
  local build=$1 record=$2
  shift 2
  mkdir -p "$record"
  env PATH="$work/bin:$PATH" RECORD="$record" TERNOVIA_BUILD_DIR="$build" TERNOVIA_RUN_PROGRAM="$work/program" "$@" \
    bash "$SOURCE_DIR/scripts/run.sh" --projekt "plik z spacją.json" > "$record/out" 2>&1 \
    || fail "run.sh failed: $(cat "$record/out")"
  [ ! -e "$record/apt" ] || fail "apt was called: $(cat "$record/apt")"
  [ "$(cat "$record/program")" = $'--projekt\nplik z spacją.json' ] || fail "the program got: $(cat "$record/program" 2>/dev/null)"
}

# A configured build folder: built for the program alone, not configured again.
mkdir "$work/configured"
touch "$work/configured/CMakeCache.txt"
run "$work/configured" "$work/r1" FAKE_CMAKE=1
[ "$(cat "$work/r1/cmake")" = "--build $work/configured -j$(nproc) --target ternovia" ] \
  || fail "configured folder: cmake $(cat "$work/r1/cmake")"

# A new build folder: configured once, then built for the program alone.
run "$work/new" "$work/r2" FAKE_CMAKE=1
grep -q -- "-S . -B $work/new " "$work/r2/cmake" || fail "new folder not configured: $(cat "$work/r2/cmake")"
[ "$(tail -n 1 "$work/r2/cmake")" = "--build $work/new -j$(nproc) --target ternovia" ] \
  || fail "new folder: cmake $(cat "$work/r2/cmake")"

# The tree as built: cmake and make run and find nothing to build or configure.
run "$BUILD_DIR" "$work/r3"
if grep -E "Building|Linking|Configuring|Re-running CMake|Generating done" "$work/r3/out"; then
  fail "an unchanged tree was built again"
fi
grep -q "Built target ternovia$" "$work/r3/out" || fail "the program was not checked: $(cat "$work/r3/out")"
echo "run.sh: ok"
