#!/usr/bin/env bash
# Installs what building and running need, builds the programs (not the
# tests), and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build run
scripts/build.sh -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCHMARKS=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: starting under a virtual X server (xvfb-run)." >&2
    echo "On a desktop, run build/ui/quendrel directly." >&2
    exec xvfb-run -a build/ui/quendrel
fi
exec build/ui/quendrel
