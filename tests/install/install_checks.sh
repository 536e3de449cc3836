#!/usr/bin/env bash
# Checks of the installed Ternovia, as a user's system sees it: one case per call.
#   install_checks.sh CASE
# The build folder, the staging folder (DESTDIR of `cmake --install --prefix /usr`),
# the application id, the version and the CMake tools come from the environment
# (BUILD_DIR, STAGE, APP_ID, VERSION, CMAKE, CPACK); tests/install/CMakeLists.txt sets them.
set -uo pipefail

: "${BUILD_DIR:?}" "${STAGE:?}" "${APP_ID:?}" "${VERSION:?}" "${CMAKE:?}" "${CPACK:?}"
usr="$STAGE/usr"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect DESCRIPTION COMMAND...: the command must succeed; its output is shown if not.
expect() {
    local what=$1 out
    shift
    if ! out=$("$@" 2>&1); then
        fail "$what"
        printf '%s\n' "$out" >&2
    fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs an installed program the way a user's shell would, with nothing of the build
# in reach: a clean environment, no display, an empty folder as working directory and a
# private temporary folder.
run_installed() {
    local tmp="$work/tmp"
    mkdir -p -m 700 "$tmp"
    (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work" TMPDIR="$tmp" LANG=C.UTF-8 "$@")
}

desktop_file="$usr/share/applications/$APP_ID.desktop"
metainfo="$usr/share/metainfo/$APP_ID.metainfo.xml"

case_stage() {
    rm -rf "$STAGE"
    expect "cmake --install into DESTDIR" env DESTDIR="$STAGE" "$CMAKE" --install "$BUILD_DIR" --prefix /usr
}

case_tree() {
    local f
    for f in bin/ternovia bin/ternovia-calc; do
        [ -f "$usr/$f" ] && [ -x "$usr/$f" ] || fail "$f is not an installed program"
    done
    for f in "share/applications/$APP_ID.desktop" "share/metainfo/$APP_ID.metainfo.xml" \
             share/man/man1/ternovia.1.gz share/man/man1/ternovia-calc.1.gz \
             share/doc/ternovia/README.md share/doc/ternovia/docs/podrecznik.md share/doc/ternovia/copyright \
             "share/icons/hicolor/scalable/apps/$APP_ID.svg"; do
        [ -f "$usr/$f" ] || fail "$f is missing"
    done
    # The README's pictures and pages come along, so its links work where it is installed.
    for f in $(grep -o 'docs/[A-Za-z0-9_.-]*\.\(png\|md\)' "$usr/share/doc/ternovia/README.md"); do
        [ -f "$usr/share/doc/ternovia/$f" ] || fail "README shows $f, which is not installed"
    done
    # The fixed-size icons have the size their folder promises.
    for size in 48 256; do
        f="$usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
        file "$f" | grep -q "PNG image data, $size x $size," || fail "$f: $(file -b "$f")"
    done
    # Nothing but the two programs and shared data: no libraries, headers or tests.
    f=$(cd "$STAGE" && find . -type f | grep -v -e '^\./usr/share/' -e '^\./usr/bin/ternovia$' -e '^\./usr/bin/ternovia-calc$')
    [ -z "$f" ] || fail "unexpected files installed: $f"
}

case_desktop_metainfo() {
    expect "desktop-file-validate" desktop-file-validate "$desktop_file"
    expect "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
    # The whole tree: the metainfo's launchable must name the installed desktop entry.
    expect "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$usr"

    # The entry starts an installed program and names an installed icon.
    local exec icon size
    exec=$(sed -n 's/^Exec=//p' "$desktop_file")
    [ -x "$usr/bin/${exec%% *}" ] || fail "Exec=$exec does not start an installed program"
    icon=$(sed -n 's/^Icon=//p' "$desktop_file")
    for size in scalable 48x48 256x256; do
        ls "$usr/share/icons/hicolor/$size/apps/$icon".* > /dev/null 2>&1 || fail "Icon=$icon has no $size icon"
    done
    # The newest release in the metainfo is this version.
    local release
    release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
    [ "$release" = "$VERSION" ] || fail "newest metainfo release is '$release', the program is $VERSION"
}

case_programs() {
    local out status
    # ternovia-calc computes the room a new user gets.
    out=$(run_installed "$usr/bin/ternovia-calc" - <<< '{}' 2>&1); status=$?
    [ $status -eq 0 ] && grep -Eq '^Razem +3362 W$' <<< "$out" || fail "ternovia-calc on {} (status $status): $out"

    # ternovia answers --help and --version without a display and without Qt's help;
    # anything else without a display ends with the hint to ternovia-calc.
    local args want_status want_out
    while IFS='|' read -r args want_status want_out; do
        # shellcheck disable=SC2086 # the arguments are words
        out=$(run_installed "$usr/bin/ternovia" $args < /dev/null 2> "$work/err"); status=$?
        if [ "$status" != "$want_status" ] || ! grep -Eq -e "$want_out" <<< "$out"$'\n'"$(cat "$work/err")"; then
            fail "ternovia $args: status $status, output: $out $(cat "$work/err")"
        fi
    done <<EOF
--version|0|^ternovia $VERSION\$
-v|0|^ternovia $VERSION\$
--help|0|^Użycie: ternovia
-h|0|--version +wyświetla wersję
-reverse|1|$usr/bin/ternovia-calc --example
|1|$usr/bin/ternovia-calc --help
EOF
    # An answer that cannot be written is not a success.
    run_installed "$usr/bin/ternovia" --version > /dev/full 2> /dev/null && fail "ternovia --version > /dev/full succeeded"

    # Nothing ties the programs to the build: no run path, every library found.
    local p
    for p in ternovia ternovia-calc; do
        readelf -d "$usr/bin/$p" | grep -Eq 'R(UN)?PATH' && fail "$p carries a run path: $(readelf -d "$usr/bin/$p" | grep PATH)"
        ldd "$usr/bin/$p" | grep -q 'not found' && fail "$p: $(ldd "$usr/bin/$p" | grep 'not found')"
    done
}

case_man_pages() {
    local page rendered options described opt
    for page in ternovia ternovia-calc; do
        # Rendered as a user reads it; groff's warnings count as faults.
        rendered=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -P cat -l "$usr/share/man/man1/$page.1.gz" 2> "$work/err")
        [ -s "$work/err" ] && fail "man $page: $(cat "$work/err")"
        grep -q '^NAZWA' <<< "$rendered" || fail "man $page has no NAZWA section"
        grep -q '^SUMMARY IN ENGLISH' <<< "$rendered" || fail "man $page has no English summary"
        grep -q "Ternovia $VERSION" <<< "$rendered" || fail "man $page does not name version $VERSION"
        # Every option that --help lists is described under OPCJE.
        options=$(run_installed "$usr/bin/$page" --help | grep -Eo '^ +(-[a-z], )?--[a-z-]+' | grep -Eo -- '--[a-z-]+')
        [ -n "$options" ] || fail "$page --help lists no options"
        described=$(awk '/^OPCJE/ { on = 1; next } /^[^ ]/ { on = 0 } on' <<< "$rendered")
        for opt in $options; do
            grep -Eq -- "^ +(-[a-z], )?$opt( |$)" <<< "$described" || fail "man $page does not describe $opt under OPCJE"
        done
    done
}

case_deb() {
    local deb="$work/deb" pkg fields contents installed
    expect "cpack -G DEB" "$CPACK" -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$deb"
    pkg=$(ls "$deb"/ternovia_"$VERSION"_*.deb 2> /dev/null)
    [ -f "$pkg" ] || { fail "no ternovia_${VERSION}_*.deb in $(ls "$deb")"; return; }

    fields=$(dpkg-deb -f "$pkg")
    grep -qx 'Package: ternovia' <<< "$fields" || fail "package name: $fields"
    grep -qx "Version: $VERSION" <<< "$fields" || fail "package version: $fields"
    grep -qx 'Section: science' <<< "$fields" || fail "package section: $fields"
    grep -Eq '^Maintainer: .+ <.+@.+>$' <<< "$fields" || fail "package maintainer: $fields"
    grep -Eq '^Description: .+' <<< "$fields" || fail "package description: $fields"
    # Dependencies come from the programs' libraries: Qt 6 is pulled in by apt.
    local lib
    # Qt's Polish translations, which the program loads, come with it too.
    for lib in libqt6core6 libqt6gui6 libqt6widgets6 libc6 qt6-translations-l10n; do
        grep -Eq "^Depends: (.*, )?$lib( |,|$)" <<< "$fields" || fail "Depends lacks $lib: $(grep '^Depends' <<< "$fields")"
    done
    # Debian's check finds nothing to complain of (no errors, no warnings).
    local findings
    findings=$(lintian "$pkg" 2> /dev/null | grep -E '^[EW]: ')
    [ -z "$findings" ] || fail "lintian: $findings"

    # The package carries exactly what `cmake --install` puts into /usr.
    contents=$(dpkg-deb -c "$pkg" | grep -v '^d' | awk '{print $6}' | sed 's|^\./||' | sort)
    installed=$(cd "$STAGE" && find . -type f | sed 's|^\./||' | sort)
    [ "$contents" = "$installed" ] || fail "package and installed tree differ: $(diff <(echo "$contents") <(echo "$installed"))"
}

case "${1:-}" in
stage | tree | desktop_metainfo | programs | man_pages | deb) "case_$1" ;;
*) echo "usage: $0 stage|tree|desktop_metainfo|programs|man_pages|deb" >&2; exit 2 ;;
esac
[ $failures -eq 0 ]
