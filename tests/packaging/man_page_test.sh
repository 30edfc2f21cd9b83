#!/usr/bin/env bash
# The manual page of quendrel-convert renders without a warning, names every
# option the program's --help gives, and the program's version.
set -euo pipefail
page=$1
program=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
rendered=$(MANWIDTH=80 man -l --warnings=w "$page" 2>"${TMPDIR:-/tmp}/man-warnings.$$")
[ ! -s "${TMPDIR:-/tmp}/man-warnings.$$" ] || fail "man warns: $(cat "${TMPDIR:-/tmp}/man-warnings.$$")"
rm -f "${TMPDIR:-/tmp}/man-warnings.$$"
# Rendered text may hyphenate; compare without the breaks and hyphens it adds.
flat=$(tr -d '\n‐' <<<"$rendered" | tr -s ' ')

for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" <<<"$rendered" || fail "no $section section"
done
options=$("$program" --help | grep -oE '(^|[ ,])(-o|--[a-z0-9-]+)' | tr -d ' ,' | sort -u)
[ -n "$options" ] || fail "no option found in --help"
for option in $options; do
    grep -qF -- "$option" <<<"$flat" || fail "the page does not name $option"
done
version=$("$program" --version | awk '{print $NF}')
grep -q "Quendrel $version" <<<"$rendered" || fail "the page is not of version $version"

[ "$failures" -eq 0 ] || exit 1
echo "manual page ok: $(wc -w <<<"$options") options, version $version"
