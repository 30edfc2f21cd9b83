#!/usr/bin/env bash
# The window during a 600 MB conversion by phrase, as a user starts it
# (`quendrel FILE`, then "GB to Big5"), under a virtual X server with a
# window manager: the share of the processor time the window's own thread
# takes over the whole run, and how soon after Escape the processor goes
# idle, three times, with the files left in the folder after each.
#
#   bench/window_run.sh [build dir, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${QUENDREL_IN_XVFB:-}" ] || scripts/install-deps.sh run screenshot
program=$(realpath "${1:-build}/ui/quendrel")
[ -x "$program" ] || { echo "No program at $program: build first (scripts/build.sh)." >&2; exit 1; }
if [ -z "${QUENDREL_IN_XVFB:-}" ]; then
    QUENDREL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "${1:-build}"
fi
work=$(mktemp -d /var/tmp/quendrel-window.XXXXXX)
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
pid=
trap 'kill $pid $wm 2>/dev/null || true; rm -rf "$work"' EXIT
python3 - "$work/big.txt" <<'PY'
import sys
prose = ("头发干了以后，我们发现这里的机器和系统都已经准备好了。"
         "干部们在台湾讨论了几个重要的问题，后来又去了里面。\r\n").encode("gb2312")
block = prose * (1024 * 1024 // len(prose))
with open(sys.argv[1], "wb") as f:
    for _ in range(600):
        f.write(block)
PY

# Processor ticks of one thread, and of the whole process (ended threads too).
thread_ticks() { awk '{print $14 + $15}' "/proc/$1/task/$2/stat"; }
process_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
start() {
    XDG_CONFIG_HOME="$work/config" LC_ALL=C.UTF-8 "$program" "$work/big.txt" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Quendrel$' |
        head -n 1)
    xdotool windowfocus --sync "$window"
    sleep 1.5
}
stop() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}

start
window_before=$(thread_ticks "$pid" "$pid")
all_before=$(process_ticks "$pid")
began=$(date +%s.%N)
xdotool key --window "$window" alt+g
while ! ls "$work"/big_* >/dev/null 2>&1; do sleep 0.05; done
ended=$(date +%s.%N)
window_used=$(($(thread_ticks "$pid" "$pid") - window_before))
all_used=$(($(process_ticks "$pid") - all_before))
echo "whole run: $(echo "$ended - $began" | bc) s; the window's thread $window_used of" \
    "$all_used ticks ($(echo "scale=1; 100 * $window_used / $all_used" | bc) %)"
stop
rm -f "$work"/big_*

for attempt in 1 2 3; do
    start
    xdotool key --window "$window" alt+g
    sleep 2
    xdotool key --window "$window" Escape
    pressed=$(date +%s.%N)
    last=$(process_ticks "$pid")
    busy=$pressed
    for _ in $(seq 100); do
        sleep 0.01
        now=$(process_ticks "$pid")
        if [ "$now" != "$last" ]; then
            last=$now
            busy=$(date +%s.%N)
        fi
    done
    echo "Escape $attempt: busy until $(echo "$busy - $pressed" | bc) s after the key;" \
        "left: $(ls -A "$work" | grep -v '^config$' | tr '\n' ' ')"
    stop
done
