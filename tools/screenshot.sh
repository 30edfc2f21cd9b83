#!/usr/bin/env bash
# Starts the real program under a virtual X server and saves screenshots of
# each page idle, during a run and after it, in English and in Chinese:
#
#   about.png, memo.png, file.png, files.png      the pages idle
#   file-running.png, file-after.png              a large file by phrase, with
#   about-running.png, memo-running.png           the progress and the time left,
#                                                 and the other pages meanwhile
#   memo-after.png                                a memo of megabytes converted
#   files-listed.png                              files given to the program, listed
#   files-running.png, files-after.png            a batch of three large files
#   files-cancelled.png                           the batch stopped with Escape
#   files-errors.png, files-errors-after.png      a batch with a file that fails
#   close-question.png                            closing the window during a run
#   files-large.png                               the window made larger
#   open-dialog.png, save-dialog.png, question.png  the dialogs and the question
#                                                 before Save writes "?"
#
# then the same with the prefixes zh_CN- and zh_TW-.
#
#   tools/screenshot.sh [build dir] [output dir, default <build dir>/screenshots]
#
# Installs what it needs (xvfb-run, the window manager openbox, xdotool,
# xclip and ImageMagick's import): the window is taken with the frame and
# title bar a desktop gives it. The window is driven by its keys (Alt and a
# letter), not by places on the screen. The test files, about 2 GB, and what
# is converted from them go to a temporary folder, removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${QUENDREL_IN_XVFB:-}" ] || scripts/install-deps.sh run screenshot
build_dir="${1:-build}"
out_dir="${2:-$build_dir/screenshots}"
program="$(realpath "$build_dir/ui/quendrel")"
[ -x "$program" ] || { echo "No program at $program: build first (scripts/build.sh)." >&2; exit 1; }
mkdir -p "$out_dir"
out_dir="$(realpath "$out_dir")"

if [ -z "${QUENDREL_IN_XVFB:-}" ]; then
    QUENDREL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$0" "$build_dir" "$out_dir"
fi

work=$(mktemp -d)
openbox --sm-disable &
wm=$!
pid=
trap 'kill $pid "$wm" 2>/dev/null || true; rm -rf "$work"' EXIT

# Test files: simplified prose in GB2312, a memo of megabytes in UTF-8, a
# large file, three for a batch, and two small ones for a batch with a file
# that fails.
python3 - "$work" <<'EOF'
import os, sys
work = sys.argv[1]
prose = ("头发干了以后，我们发现这里的机器和系统都已经准备好了。"
         "干部们在台湾讨论了几个重要的问题，后来又去了里面。\r\n")
line = prose.encode("gb2312")
def write(name, size):
    with open(os.path.join(work, name), "wb") as f:
        block = line * (1024 * 1024 // len(line))
        for _ in range(size // len(block)):
            f.write(block)
write("large.txt", 1000 * 1024 * 1024)
os.makedirs(os.path.join(work, "batch"))
for name in ("a.txt", "b.txt", "c.txt"):
    write(os.path.join("batch", name), 350 * 1024 * 1024)
os.makedirs(os.path.join(work, "errors"))
for name in ("one.txt", "two.txt"):
    with open(os.path.join(work, "errors", name), "wb") as f:
        f.write(line * 20)
with open(os.path.join(work, "memo.txt"), "w", encoding="utf-8") as f:
    f.write(prose.replace("\r\n", "\n") * 12000)
EOF

shot() {
    sleep "${2:-0.6}"
    # The whole screen: the frame, and anything left floating over the window.
    import -window root "$out_dir/$prefix$1"
    echo "$out_dir/$prefix$1"
}
key() {
    xdotool windowfocus --sync "$window"
    sleep 0.2
    xdotool key --window "$window" "$@"
}
# Puts `$1` into the memo through the clipboard: typed Chinese may lose
# characters on the way.
paste_text() {
    printf '%s' "$1" | xclip -selection clipboard -i
    key alt+m alt+e alt+p
}
# Gives a run or a paste the time to end.
settle() { sleep "${1:-1}"; }

# Starts the program in the language `$1` (empty: English) with the files
# `$2...`, settings of its own.
start() {
    local language=$1
    shift
    [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
    if [ -n "$language" ]; then
        LC_ALL="$language.UTF-8" LANGUAGE="$language" XDG_CONFIG_HOME="$work/config-$language" \
            "$program" "$@" &
    else
        LC_ALL=C.UTF-8 LANGUAGE= XDG_CONFIG_HOME="$work/config-en" "$program" "$@" &
    fi
    pid=$!
    # The first window found may be replaced while the window settles: look
    # again until the one found stays.
    # A search fails when a window it looks at goes meanwhile, as the last
    # start's do.
    for _ in 1 2 3 4 5; do
        window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Quendrel$' \
            2>/dev/null | head -n 1 || true)
        sleep 0.5
        [ -n "$window" ] && xdotool getwindowname "$window" >/dev/null 2>&1 && break
    done
    xdotool windowfocus --sync "$window"
    sleep 1.5
}

shots_in() {
    local language=$1
    prefix=${language:+$language-}
    rm -f "$work"/large_* "$work"/batch/*_* "$work"/errors/*_*

    # The File page with the large file given on the command line; then the
    # pages idle.
    start "$language" "$work/large.txt"
    shot file.png
    key alt+u
    shot about.png
    paste_text $'机器 树 台湾\nPlain ASCII stays as it is.'
    shot memo.png

    # The large file by phrase: running, with the About and Memo pages open
    # meanwhile, and after.
    key alt+f alt+g
    shot file-running.png 2.4
    key alt+u
    shot about-running.png 0.3
    key alt+m
    shot memo-running.png 0.3
    key alt+f
    settle 6
    shot file-after.png

    # A memo of megabytes, pasted and converted off the window's thread.
    xclip -selection clipboard -i "$work/memo.txt"
    key alt+m alt+e alt+p
    settle 8
    key alt+g
    settle 4
    shot memo-after.png

    # The batch: idle, running, after; then stopped with Escape.
    start "$language" "$work/batch/a.txt" "$work/batch/b.txt" "$work/batch/c.txt"
    shot files.png
    key alt+s
    xdotool key --window "$window" alt+Down
    shot files-listed.png
    key Escape
    key alt+g
    shot files-running.png 2.4
    settle 6
    shot files-after.png
    key alt+g
    sleep 1.2
    key Escape
    shot files-cancelled.png 1
    # Larger: the list and the fields take the room.
    xdotool windowsize --sync "$window" 900 560
    shot files-large.png
    xdotool windowsize --sync "$window" 597 417

    # Closing the window during a run asks first.
    key alt+g
    sleep 0.8
    xdotool key --window "$window" alt+F4
    shot close-question.png 0.6
    xdotool key Escape
    settle 6

    # A batch with a file whose reading fails (this process's memory at its
    # start): the others convert.
    start "$language" "$work/errors/one.txt" /proc/self/mem "$work/errors/two.txt"
    settle 1
    key alt+g
    shot files-errors.png 1.5
    # Keys for a box or a dialog go to it, the window that has the focus.
    xdotool key Return
    shot files-errors-after.png 0.6

    # The open dialog, the memo's save dialog and the question before "?".
    key alt+f alt+s Tab space
    shot open-dialog.png 1
    xdotool key Escape
    # The memo holds Big5 after a conversion; simplified text pasted then
    # has characters that Big5 lacks.
    paste_text "机"
    key alt+g
    settle
    paste_text "这是我们说的"
    key alt+s
    shot save-dialog.png 1
    xdotool type --delay 30 "$work/saved"
    xdotool key Return
    shot question.png 1
    xdotool key Escape
}

shots_in ""
shots_in zh_CN
shots_in zh_TW
