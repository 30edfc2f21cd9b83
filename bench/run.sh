#!/usr/bin/env bash
# Builds quendrel-convert and the Convert benchmark in Release into
# build-bench/, times quendrel-convert against iconv and a read/write copy (dd)
# on corpora of 100 MB per encoding and line-end convention, made-up and real
# text (kept in bench/corpus/), GBK with GB18030 four-byte codes against the
# same text without, and on 200 MB of bare CRs, says which speed goals are met,
# reports peak memory, also for a 1 GB file of one line, and runs the Convert
# benchmark with every kernel this machine runs. Arguments go to compare.py
# (--runs, --megabytes, --baseline PROGRAM to time another build beside it in
# turn, --only LABEL, --no-memory, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v iconv >/dev/null || { echo "iconv is missing (Debian package libc-bin)" >&2; exit 1; }
# manpages-zh: the real text.
scripts/install-deps.sh build bench
build_dir="${BUILD_DIR:-build-bench}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUENDREL_BUILD_GUI=OFF \
    -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target quendrel-convert convert_benchmark >/dev/null

python3 bench/compare.py --program "$build_dir/cli/quendrel-convert" --corpus bench/corpus "$@"

echo
echo "Convert alone (Google Benchmark, median of 5):"
"$build_dir/bench/convert_benchmark" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_filter='.*' 2>&1 | grep -E '^Benchmark|_median'
