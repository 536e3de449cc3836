#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package build/ternovia_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
cd build
cpack -G DEB
# Debian's own check of the package: what it finds is shown.
lintian ternovia_*.deb
