#!/usr/bin/env bash
# Installs what building and the tests need, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test
scripts/build.sh -DQUENDREL_BUILD_TESTS=ON -DQUENDREL_BUILD_BENCHMARKS=OFF
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
