#!/usr/bin/env bash
# Measures how right quendrel-convert converts real Chinese text: builds, once,
# a corpus from Debian packages in bench/quality/corpus/, converts it both ways
# and compares the result with OpenCC's Taiwan-standard conversion. The report
# also goes to bench/quality/corpus/report[-OPTIONS].txt.
#   bench/quality/run.sh [--program PATH] [--extra=OPTIONS] [--opencc=CONFIGS]
set -euo pipefail
usage="usage: $0 [--program PATH] [--extra=OPTIONS] [--opencc=CONFIGS]"
repo="$(cd "$(dirname "$0")/../.." && pwd)"
program="$repo/build/cli/quendrel-convert"
extra=""
opencc="s2tw,tw2s"
while [ $# -gt 0 ]; do
    case "$1" in
        --program=*) program="$(realpath -m "${1#*=}")"; shift ;;
        --extra=*) extra="${1#*=}"; shift ;;
        --opencc=*) opencc="${1#*=}"; shift ;;
        --program | --extra | --opencc)
            [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
            set -- "$1=$2" "${@:3}" ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
done
[ -x "$program" ] || { echo "$program is missing: build it first (scripts/build.sh)" >&2; exit 1; }
cd "$repo"
scripts/install-deps.sh quality

corpus=bench/quality/corpus
label="$(printf '%s' "$extra" | tr -cs 'A-Za-z0-9' '-' | sed 's/^-*//; s/-*$//')"
[ "$opencc" = "s2tw,tw2s" ] || label="${label:+$label-}$(printf '%s' "$opencc" | tr -cs 'A-Za-z0-9' '-')"
python3 bench/quality/make_corpus.py --corpus "$corpus"
python3 bench/quality/score.py --program "$program" --corpus "$corpus" --extra="$extra" \
    --opencc="$opencc" \
    --report "$corpus/report${label:+-$label}.txt"
