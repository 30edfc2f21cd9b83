#!/usr/bin/env bash
# Installs what building and running need, builds the programs (not the
# tests), and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build run
scripts/build.sh -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCHMARKS=OFF
program="${BUILD_DIR:-build}/ui/quendrel"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: starting under a virtual X server (xvfb-run)." >&2
    echo "On a desktop, run $program directly." >&2
    exec xvfb-run -a "$program"
fi
exec "$program"
