#!/usr/bin/env python3
"""Times quendrel-convert against iconv and cat on the same files and reports peak memory.

Each file is converted by quendrel-convert and by iconv and copied by cat,
which is the floor: any tool must at least copy the file. The three read the
same corpus file and write to the same scratch file; the runs alternate, and
the figures are medians, because the machine's speed varies from run to run.
Each run writes a new file once the one before is on disk, so that no run
pays for another's write-back, nor for what the file system does when a file
is overwritten.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

import make_corpus

DIRECTIONS = [
    # (name, corpus encoding, our option, iconv from, iconv to)
    ("GB2312 to Big5", "gb2312", "--gb-to-big5", "GB2312", "BIG5"),
    ("Big5 to GB2312", "big5", "--big5-to-gb", "BIG5", "GB2312"),
]


# (name, line end, real text)
VARIANTS = [
    ("CR LF", "crlf", False),
    ("LF only", "lf", False),
    ("CR only", "cr", False),
    ("mixed", "mixed", False),
    ("real, CR LF", "crlf", True),
    ("real, CR only", "cr", True),
]


def corpus_file(folder, encoding, megabytes, line_end="crlf", real=False):
    kind = "real-" if real else ""
    name = os.path.join(folder, f"{kind}{encoding}-{megabytes}MB-{line_end}.txt")
    if not os.path.exists(name):
        print(f"Writing {name} ...", flush=True)
        make_corpus.write_corpus(encoding, megabytes, name, line_end, real=real)
    return name


def commands(program, direction, source):
    _, _, option, from_code, to_code = direction
    return {
        # The code tables alone, character by character, as iconv converts.
        "quendrel-convert": [program, option, "--no-phrases", source],
        "iconv": ["iconv", "-c", "-f", from_code, "-t", to_code, source],
        "cat": ["cat", source],
    }


def median_times(program, direction, source, runs, scratch):
    times = {}
    for _ in range(runs):
        for name, command in commands(program, direction, source).items():
            times.setdefault(name, []).append(timed_run(command, scratch))
    return {name: statistics.median(values) for name, values in times.items()}


def print_times(label, size, times):
    ours, theirs, floor = times["quendrel-convert"], times["iconv"], times["cat"]
    print(f"{label:30} {ours:6.3f} s {mb_per_s(size, ours):5.0f} MB/s {theirs:6.3f} s"
          f" {floor:6.3f} s {theirs / ours:7.2f}x {ours / floor:7.2f}x", flush=True)


def timed_run(command, output):
    if os.path.exists(output):
        os.remove(output)
    os.sync()
    with open(output, "wb") as out:
        start = time.perf_counter()
        result = subprocess.run(command, stdout=out, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
    # iconv -c exits with 1 when it has skipped a character it cannot map.
    allowed = (0, 1) if command[0] == "iconv" else (0,)
    if result.returncode not in allowed:
        sys.exit(f"{' '.join(command)} failed with status {result.returncode}")
    return elapsed


def peak_rss_kb(command, output):
    with open(output, "wb") as out:
        result = subprocess.run(["/usr/bin/time", "-v"] + command, stdout=out,
                                stderr=subprocess.PIPE, text=True)
    found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr)
    if not found:
        sys.exit(f"no peak memory from /usr/bin/time for {' '.join(command)}")
    return int(found.group(1))


def mb_per_s(size, seconds):
    return size / seconds / 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, help="the quendrel-convert to time")
    parser.add_argument("--corpus", required=True, help="folder of the corpus files")
    parser.add_argument("--megabytes", type=int, default=100)
    parser.add_argument("--big-megabytes", type=int, default=1024)
    parser.add_argument("--cr-megabytes", type=int, default=200)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--only", default="", help="time only the files whose label has this")
    args = parser.parse_args()
    os.makedirs(args.corpus, exist_ok=True)
    scratch = os.path.join(args.corpus, "output.tmp")

    print(f"\nTimes, median of {args.runs} alternating runs, output to a file; iconv runs")
    print("with -c, so that it skips the characters it cannot map instead of stopping;")
    print(f"cat copies the file. {args.megabytes} MB files of made-up text, and of the")
    print("manual pages of manpages-zh repeated (real).\n")
    print(f"{'file':30} {'quendrel-convert':>18} {'iconv -c':>8} {'cat':>8}"
          f" {'iconv/ours':>8} {'ours/cat':>8}")
    for direction in DIRECTIONS:
        for label, line_end, real in VARIANTS:
            if args.only not in f"{direction[0]}, {label}":
                continue
            source = corpus_file(args.corpus, direction[1], args.megabytes, line_end, real)
            times = median_times(args.program, direction, source, args.runs, scratch)
            print_times(f"{direction[0]}, {label}", os.path.getsize(source), times)

    crs = os.path.join(args.corpus, f"crs-{args.cr_megabytes}MB.tmp")
    with open(crs, "wb") as out:
        out.write(b"\r" * (args.cr_megabytes * 1024 * 1024))
    try:
        times = median_times(args.program, DIRECTIONS[0], crs, args.runs, scratch)
        print_times(f"{args.cr_megabytes} MB of bare CRs", os.path.getsize(crs), times)

        print("\nPeak resident memory (/usr/bin/time -v):\n")
        for direction in DIRECTIONS:
            source = corpus_file(args.corpus, direction[1], args.megabytes)
            for name, command in commands(args.program, direction, source).items():
                if name != "cat":
                    print(f"{direction[0]:16} {name:17} {args.megabytes:5} MB file"
                          f" {peak_rss_kb(command, scratch) / 1024:9.1f} MB", flush=True)
        command = commands(args.program, DIRECTIONS[0], crs)["quendrel-convert"]
        print(f"{DIRECTIONS[0][0]:16} {'quendrel-convert':17} {args.cr_megabytes:5} MB of CRs"
              f" {peak_rss_kb(command, os.devnull) / 1024:6.1f} MB", flush=True)
    finally:
        os.remove(crs)

    big = os.path.join(args.corpus, f"gb2312-{args.big_megabytes}MB-lf.tmp")
    print(f"Writing {big}: LF line ends only, so the whole file is one line ...", flush=True)
    try:
        make_corpus.write_corpus("gb2312", args.big_megabytes, big, "lf")
        for name, command in commands(args.program, DIRECTIONS[0], big).items():
            if name != "cat":
                print(f"{DIRECTIONS[0][0]:16} {name:17} {args.big_megabytes:5} MB line"
                      f" {peak_rss_kb(command, os.devnull) / 1024:9.1f} MB", flush=True)
    finally:
        os.remove(big)
        if os.path.exists(scratch):
            os.remove(scratch)


if __name__ == "__main__":
    main()
