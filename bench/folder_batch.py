#!/usr/bin/env python3
"""A tree of small files as one batch (-r) against the same files listed.

Usage: bench/folder_batch.py [--program PATH] [--baseline PATH] [--files N]
                             [--folders N] [--runs N]

Writes N small Big5 files (about 1 KB each, made with Python's codec) into
FOLDERS folders, every name different, and times quendrel-convert on them:
the files listed one by one into --output-dir (flat) and with --suffix, and
the folder with -r (mirrored, and beside each source). With --baseline, a
program without -r, the listed runs are also timed with it. Each case is
timed twice: fresh, starting with no output written, and re-run over the
output the fresh run left, which replaces every file. Prints the median wall
time of RUNS alternating runs, the re-run's ratio to the fresh run, and the
peak resident memory. The disk is synced before each run, so that no run
pays for the writeback of the one before.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile

LINE = "中文的測試，檔案轉換 text 123\r\n"


def make_tree(root, files, folders):
    text = (LINE * 32).encode("big5")
    names = []
    for i in range(files):
        folder = os.path.join(root, "tree", f"d{i % folders:03d}")
        os.makedirs(folder, exist_ok=True)
        name = os.path.join(folder, f"f{i:05d}.txt")
        with open(name, "wb") as f:
            f.write(text)
        names.append(name)
    return sorted(names)


def clean(root):
    shutil.rmtree(os.path.join(root, "out"), ignore_errors=True)
    for folder, _, files in os.walk(os.path.join(root, "tree")):
        for name in files:
            if name.endswith("_gb.txt"):
                os.remove(os.path.join(folder, name))


def timed(command, root, fresh=True):
    if fresh:
        clean(root)
    os.sync()
    result = subprocess.run(["/usr/bin/time", "-f", "%e %M"] + command, cwd=root,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    lines = result.stderr.strip().splitlines()
    if result.returncode != 0:
        # -r with --suffix finds its own output the second time.
        if not fresh:
            return None
        raise SystemExit(f"{' '.join(command[:6])}...: {result.stderr}")
    seconds, kilobytes = lines[-1].split()
    return float(seconds), int(kilobytes)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default="build/cli/quendrel-convert")
    parser.add_argument("--baseline")
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--folders", type=int, default=100)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    with tempfile.TemporaryDirectory() as root:
        names = [os.path.relpath(n, root) for n in make_tree(root, args.files, args.folders)]
        cases = []
        programs = [("new", program)]
        if args.baseline:
            programs.insert(0, ("baseline", os.path.abspath(args.baseline)))
        for label, path in programs:
            base = [path, "--big5-to-gb"]
            cases.append((f"{label}: listed, --output-dir", base + ["--output-dir", "out"] + names))
            cases.append((f"{label}: listed, --suffix", base + ["--suffix", "_gb"] + names))
        base = [program, "--big5-to-gb", "-r"]
        cases.append(("new: -r tree, --output-dir (mirrored)", base + ["--output-dir", "out", "tree"]))
        cases.append(("new: -r tree, --suffix", base + ["--suffix", "_gb", "tree"]))
        results = {label: ([], []) for label, _ in cases}
        for _ in range(args.runs):
            for label, command in cases:
                results[label][0].append(timed(command, root))
                results[label][1].append(timed(command, root, fresh=False))
        print(f"{args.files} files of {len(LINE.encode('big5')) * 32} bytes in {args.folders} "
              f"folders, median of {args.runs} runs: fresh, re-run over its output")
        for label, (fresh, rerun) in results.items():
            fresh_seconds = statistics.median(r[0] for r in fresh)
            memory = max(r[1] for r in fresh)
            if None in rerun:
                print(f"  {label:42s} {fresh_seconds:6.2f} s  (re-run refused)  "
                      f"{memory / 1024:6.1f} MB")
                continue
            rerun_seconds = statistics.median(r[0] for r in rerun)
            memory = max(memory, max(r[1] for r in rerun))
            print(f"  {label:42s} {fresh_seconds:6.2f} s  {rerun_seconds:6.2f} s  "
                  f"x{rerun_seconds / fresh_seconds:4.2f}  {memory / 1024:6.1f} MB")


if __name__ == "__main__":
    main()
