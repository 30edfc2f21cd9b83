#!/usr/bin/env bash
# Starts the real program under a virtual X server and saves a screenshot of
# each page: about.png, memo.png (after a conversion), file.png, files.png,
# files-other.png, chooser.png with the folder chooser open, message.png with
# a message box, open-dialog.png, completion.png with a typed path's
# completion list, after-open.png once Return took it, and question.png with
# the question before Save writes "?"; then in Chinese: zh_CN-about.png,
# zh_CN-files.png, zh_TW-file.png and zh_TW-message.png.
#
#   tools/screenshot.sh [build dir] [output dir, default <build dir>/screenshots]
#
# Installs what it needs (xvfb-run, the window manager openbox, xdotool and
# ImageMagick's import): the window is taken with the frame and title bar a
# desktop gives it.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${QUENDREL_IN_XVFB:-}" ] || scripts/install-deps.sh run screenshot
build_dir="${1:-build}"
out_dir="${2:-$build_dir/screenshots}"
program="$build_dir/ui/quendrel"
[ -x "$program" ] || { echo "No program at $program: build first (scripts/build.sh)." >&2; exit 1; }
mkdir -p "$out_dir"

if [ -z "${QUENDREL_IN_XVFB:-}" ]; then
    QUENDREL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" "$0" "$build_dir" "$out_dir"
fi

openbox --sm-disable &
wm=$!
"$program" &
pid=$!
trap 'kill "$pid" "$wm" 2>/dev/null || true' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quendrel$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 0.5

shot() {
    sleep 0.5
    # The whole screen: the frame, and anything left floating over the window.
    import -window root "$out_dir/$1"
    echo "$out_dir/$1"
}

# The window opens on the About page with the focus on the page tabs.
shot about.png
xdotool key --window "$window" ctrl+Tab
# Type a line of simplified text into the memo and convert it to Big5.
xdotool key --window "$window" Tab
xdotool type --window "$window" --delay 50 "机器 树 台湾"
xdotool key --window "$window" Return
xdotool type --window "$window" --delay 20 "Plain ASCII stays as it is."
xdotool key --window "$window" alt+g
shot memo.png
xdotool key --window "$window" shift+Tab ctrl+Tab
shot file.png
xdotool key --window "$window" ctrl+Tab
shot files.png
# Page tabs, source list, "...", "Folder...", patterns, then the inner page
# buttons.
xdotool key --window "$window" Tab Tab Tab Tab Tab Right
shot files-other.png
# The folder chooser, from the browse button at the right end of the folder edit.
xdotool mousemove --window "$window" 548 167 click 1
sleep 1
shot chooser.png
xdotool key Escape
# An empty folder field: the message box.
xdotool key --window "$window" alt+g
shot message.png
xdotool key Return

# Clicks at a point of the window, relative to its inside.
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.5; }
# The File page's "..." opens the open dialog; a full path typed there shows
# its completion list, and Return takes the file.
click_at 155 18
click_at 566 65
shot open-dialog.png
xdotool type --delay 80 "/etc/hostnam"
shot completion.png
xdotool type --delay 80 "e"
xdotool key Return
shot after-open.png
# Simplified text that Big5 cannot hold, after a conversion to Big5: Save asks.
click_at 99 18
click_at 377 304
click_at 300 140
xdotool type --window "$window" --delay 50 "这是我们说的"
shot memo-lossy.png
click_at 475 304
shot question.png
xdotool key Escape

# The window again, in the language `$1` asks for.
restart_in() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    LC_ALL="$1.UTF-8" LANGUAGE="$1" "$program" &
    pid=$!
    sleep 1
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quendrel$' | head -n 1)
    xdotool windowfocus --sync "$window"
    sleep 0.5
}
restart_in zh_CN
shot zh_CN-about.png
xdotool key --window "$window" ctrl+Tab ctrl+Tab ctrl+Tab
shot zh_CN-files.png
restart_in zh_TW
xdotool key --window "$window" ctrl+Tab ctrl+Tab
shot zh_TW-file.png
# No names: the message box says why, in Chinese.
xdotool key --window "$window" alt+g
shot zh_TW-message.png
xdotool key Return
