#!/usr/bin/env bash
# Installs what building and testing Ternovia needs on Debian, when it is missing.
set -euo pipefail

packages=(build-essential cmake qt6-base-dev qt6-base-dev-tools libgl-dev
          libgtest-dev googletest libbenchmark-dev fonts-dejavu-core)
# Qt's own dialogs and menus in Polish: the qtbase translations the program loads.
packages+=(qt6-translations-l10n)
# Installing and packaging: the icon's rendering, the checks of the installed desktop
# entry, metainfo and man pages, the Debian package's dependency scan and its check.
packages+=(librsvg2-bin desktop-file-utils appstream man-db dpkg-dev file lintian)
# The report tests read the text of the PDF files back as a reader sees it.
packages+=(poppler-utils)
# Fuzzing (bash scripts/setup.sh --fuzz, as scripts/fuzz.sh calls it): clang with its
# libFuzzer and sanitizer runtimes, and llvm-symbolizer for readable reports.
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev llvm)
fi

# One question to dpkg for them all: a package it does not know is left out of its answer.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '/ install ok installed$/ {print $1}' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF -- "$p" <<<"$installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
