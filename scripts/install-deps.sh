#!/usr/bin/env bash
# Installs the Debian packages that one or more uses of the project need:
#
#   scripts/install-deps.sh GROUP...        install what is missing
#   scripts/install-deps.sh --list GROUP... print the packages, one a line
#
# Groups: build, run, test, package, fuzz, bench, quality, extracts, screenshot, arm64.
set -euo pipefail

packages_of() {
    case "$1" in
    # Compiling the programs, their translations and the manual page.
    build) echo cmake g++ make pkg-config gzip qt6-base-dev qt6-base-dev-tools libgl-dev \
        qt6-tools-dev qt6-l10n-tools ;;
    # Starting the window, with or without a display; Qt's own dialog texts
    # in Chinese.
    run) echo qt6-qpa-plugins qt6-translations-l10n fonts-wqy-microhei fonts-liberation xvfb xauth ;;
    # The suite: GoogleTest, Python for the table generators, OpenCC as the
    # reference of conversion by phrase, the checkers of the packaging tests,
    # and strace, which shows the syncs before the renames.
    test) echo libgtest-dev libgmock-dev python3 opencc libopencc-data \
        qt6-qpa-plugins fonts-wqy-microhei fonts-liberation \
        desktop-file-utils appstream groff-base man-db python3-debian dpkg-dev file strace ;;
    # Building the package and checking it with lintian.
    package) echo dpkg-dev file lintian ;;
    fuzz) echo cmake make g++ clang libclang-rt-14-dev ;;
    bench) echo libbenchmark-dev python3 time manpages-zh ;;
    # The quality benchmark's reference conversion.
    quality) echo python3 opencc libopencc-data ;;
    # The published data that engine/tables/make_extracts.py cuts from.
    extracts) echo python3 locales unicode-data opencc libopencc-data ;;
    # The window under a virtual X server with a window manager; xclip puts
    # a long text on the clipboard for the memo.
    screenshot) echo xvfb xauth xdotool imagemagick openbox xclip ;;
    # Building for arm64 on another processor and running the tests there
    # under emulation (scripts/test-arm64.sh): the cross compiler, QEMU's user
    # mode, GoogleTest's sources, built with the cross compiler, and what the
    # tests run on this machine (Python, OpenCC as the phrases' reference).
    arm64) echo cmake make g++ g++-aarch64-linux-gnu qemu-user googletest python3 opencc \
        libopencc-data ;;
    *)
        echo "unknown group: $1 (build, run, test, package, fuzz, bench, quality, extracts," \
            "screenshot, arm64)" >&2
        return 2
        ;;
    esac
}

list=0
if [ "${1:-}" = --list ]; then
    list=1
    shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--list] GROUP..." >&2; exit 2; }

packages=()
for group in "$@"; do
    more_text=$(packages_of "$group") || exit 2
    read -r -a more <<<"$more_text"
    packages+=("${more[@]}")
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

if [ "$list" -eq 1 ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
