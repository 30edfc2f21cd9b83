#!/usr/bin/env bash
# Builds the programs in Release into build-release/ (or $BUILD_DIR) and the
# Debian package from them, stripped: build-release/quendrel_*.deb; then
# checks the package with lintian, which must find no error and no warning.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build package
build_dir="${BUILD_DIR:-build-release}"
BUILD_DIR="$build_dir" BUILD_TYPE=Release scripts/build.sh \
    -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCHMARKS=OFF
(cd "$build_dir" && cpack -G DEB)
deb=$(ls "$build_dir"/quendrel_*.deb)
echo "$deb"
# --fail-on makes errors and warnings fail the script; info tags are shown.
lintian --fail-on error,warning --info "$deb"
echo "lintian: no errors or warnings"
