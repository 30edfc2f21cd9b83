#!/usr/bin/env python3
"""Times quendrel-convert against iconv and a read/write copy on the same files and reports peak memory.

Each file is converted by quendrel-convert (and by a --baseline build of it,
when given) and by iconv, and copied by dd with 128 KB blocks, which reads
and writes as the converter does and is the floor: any tool must at least
copy the file (cat is no such floor here: it copies inside the kernel,
copy_file_range). All read the same corpus file and write to the same
scratch file; the runs alternate, so that a pair of figures comes from the
same moments of the machine, and the figures are medians, because the
machine's speed varies from run to run. Each run writes a new file once the
one before is on disk, so that no run pays for another's write-back, nor for
what the file system does when a file is overwritten.

The goals it checks: at least 2.5 times iconv's speed and at most 1.3 times
the copy's time on every file, and GBK text with GB18030 four-byte codes
(every tenth hanzi of the real text) at most 1.3 times the time of the same
text without them.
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

# (name, line end, real text, our options)
VARIANTS = [
    ("CR LF", "crlf", False, []),
    ("LF only", "lf", False, []),
    ("CR only", "cr", False, []),
    ("mixed", "mixed", False, []),
    ("real, CR LF", "crlf", True, []),
    ("real, LF only", "lf", True, []),
    ("real, CR only", "cr", True, []),
    ("real, CR only, --crlf", "cr", True, ["--crlf"]),
]

# Every how many hanzi of the real GB2312 text one becomes a four-byte code.
FOUR_BYTE_EVERY = 10
ICONV_FOUR_BYTES = "GB18030"
FOUR_BYTE_LABEL = f"GB18030 to Big5, real, 1 in {FOUR_BYTE_EVERY} hanzi four-byte, CR LF"

GOAL_ICONV = 2.5
GOAL_COPY = 1.3
GOAL_FOUR_BYTES = 1.3


def corpus_file(folder, encoding, megabytes, line_end="crlf", real=False, four_byte_every=0):
    kind = "real-" if real else ""
    four = f"-four{four_byte_every}" if four_byte_every else ""
    name = os.path.join(folder, f"{kind}{encoding}{four}-{megabytes}MB-{line_end}.txt")
    if not os.path.exists(name):
        print(f"Writing {name} ...", flush=True)
        make_corpus.write_corpus(encoding, megabytes, name, line_end, real=real,
                                 four_byte_every=four_byte_every)
    return name


class Programs:
    """The commands that convert or copy a source: ours, the baseline's, iconv's, dd's."""

    def __init__(self, program, baseline):
        self.program = program
        self.baseline = baseline

    def commands(self, direction, source, options=(), from_code=None):
        _, _, option, iconv_from, to_code = direction
        # The code tables alone, character by character, as iconv converts.
        ours = [option, "--no-phrases"] + list(options) + [source]
        found = {"ours": [self.program] + ours}
        if self.baseline:
            found["before"] = [self.baseline] + ours
        found["iconv"] = ["iconv", "-c", "-f", from_code or iconv_from, "-t", to_code, source]
        found["dd"] = ["dd", f"if={source}", "bs=128K", "status=none"]
        return found


def median_times(commands, runs, scratch, processor_times=None):
    """Median wall times by command; median processor times (user and system,
    all threads) go to `processor_times` when given."""
    times = {}
    for _ in range(runs):
        for name, command in commands.items():
            times.setdefault(name, []).append(timed_run(command, scratch))
    if processor_times is not None:
        processor_times.update({name: statistics.median(cpu for _, cpu in values)
                                for name, values in times.items()})
    return {name: statistics.median(wall for wall, _ in values) for name, values in times.items()}


def timed_run(command, output):
    """Wall time and processor time of one run."""
    if os.path.exists(output):
        os.remove(output)
    os.sync()
    with open(output, "wb") as out:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=out, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
    # iconv -c exits with 1 when it has skipped a character it cannot map.
    allowed = (0, 1) if command[0] == "iconv" else (0,)
    code = os.waitstatus_to_exitcode(status)
    if code not in allowed:
        sys.exit(f"{' '.join(command)} failed with status {code}")
    return elapsed, usage.ru_utime + usage.ru_stime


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


class Report:
    """The table of times, and what it says of the goals."""

    def __init__(self, baseline):
        self.baseline = baseline
        self.rows = []

    def header(self):
        before = f" {'before':>8}" if self.baseline else ""
        ratio = f" {'before/ours':>11}" if self.baseline else ""
        processor = f" {'processor: ours':>15}" + (" before" if self.baseline else "") + "     dd"
        print(f"{'file':38} {'ours':>8} {'MB/s':>5}{before} {'iconv -c':>8} {'dd':>8}"
              f" {'iconv/ours':>10} {'ours/dd':>7}{ratio}{processor}")

    def add(self, label, size, times, processor):
        self.rows.append((label, times))
        before = f" {times['before']:6.3f} s" if self.baseline else ""
        ratio = f" {times['before'] / times['ours']:10.2f}x" if self.baseline else ""
        used = f" {processor['ours']:13.3f} s" + (
            f" {processor['before']:6.3f}" if self.baseline else "") + f" {processor['dd']:6.3f}"
        print(f"{label:38} {times['ours']:6.3f} s {mb_per_s(size, times['ours']):5.0f}{before}"
              f" {times['iconv']:6.3f} s {times['dd']:6.3f} s"
              f" {times['iconv'] / times['ours']:9.2f}x {times['ours'] / times['dd']:6.2f}x{ratio}"
              f"{used}", flush=True)

    def goals(self, four_bytes):
        print("\nGoals, on the median times above:")
        for name in ["ours"] + (["before"] if self.baseline else []):
            iconv = min((times["iconv"] / times[name], label) for label, times in self.rows)
            copy = max((times[name] / times["dd"], label) for label, times in self.rows)
            print(f"  {name:6} iconv/{name} >= {GOAL_ICONV} on every file: lowest {iconv[0]:.2f}"
                  f" ({iconv[1]}): {'met' if iconv[0] >= GOAL_ICONV else 'MISSED'}")
            print(f"  {name:6} {name}/dd <= {GOAL_COPY} on every file: highest {copy[0]:.2f}"
                  f" ({copy[1]}): {'met' if copy[0] <= GOAL_COPY else 'MISSED'}")
            if four_bytes:
                ratio = four_bytes[name]
                print(f"  {name:6} four-byte codes / without <= {GOAL_FOUR_BYTES}: {ratio:.2f}:"
                      f" {'met' if ratio <= GOAL_FOUR_BYTES else 'MISSED'}")


def time_four_bytes(programs, folder, megabytes, runs, scratch, report):
    """Real GBK text with four-byte codes against the same text without, in turn."""
    direction = DIRECTIONS[0]
    without = corpus_file(folder, direction[1], megabytes, "crlf", True)
    within = corpus_file(folder, direction[1], megabytes, "crlf", True, FOUR_BYTE_EVERY)
    commands = {}
    for tag, source in (("without", without), ("with", within)):
        for name, command in programs.commands(direction, source,
                                               from_code=ICONV_FOUR_BYTES).items():
            commands[(tag, name)] = command
    processor = {}
    times = median_times(commands, runs, scratch, processor)
    report.add(FOUR_BYTE_LABEL, os.path.getsize(within),
               {name: times[(tag, name)] for tag, name in commands if tag == "with"},
               {name: processor[(tag, name)] for tag, name in commands if tag == "with"})
    ratios = {name: times[("with", name)] / times[("without", name)]
              for tag, name in commands if tag == "with" and name in ("ours", "before")}
    print(f"{'  the same text without them':38} " +
          "  ".join(f"{name} {times[('without', name)]:.3f} s, {ratios[name]:.2f}x with them"
                    for name in ratios), flush=True)
    return ratios


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, help="the quendrel-convert to time")
    parser.add_argument("--baseline", help="another quendrel-convert to time beside it")
    parser.add_argument("--corpus", required=True, help="folder of the corpus files")
    parser.add_argument("--megabytes", type=int, default=100)
    parser.add_argument("--big-megabytes", type=int, default=1024)
    parser.add_argument("--cr-megabytes", type=int, default=200)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--only", default="", help="time only the files whose label has this")
    parser.add_argument("--no-memory", action="store_true", help="leave out the peak memory")
    args = parser.parse_args()
    os.makedirs(args.corpus, exist_ok=True)
    scratch = os.path.join(args.corpus, "output.tmp")
    programs = Programs(args.program, args.baseline)
    report = Report(args.baseline)

    print(f"\nTimes, median of {args.runs} alternating runs, output to a file; iconv runs")
    print("(processor: user and system time of all the program's threads, the median);")
    print("with -c, so that it skips the characters it cannot map instead of stopping;")
    print(f"dd copies the file in 128 KB blocks. {args.megabytes} MB files of made-up text, and of")
    print("the manual pages of manpages-zh repeated (real).\n")
    report.header()
    for direction in DIRECTIONS:
        for label, line_end, real, options in VARIANTS:
            if args.only not in f"{direction[0]}, {label}":
                continue
            source = corpus_file(args.corpus, direction[1], args.megabytes, line_end, real)
            processor = {}
            times = median_times(programs.commands(direction, source, options), args.runs,
                                 scratch, processor)
            report.add(f"{direction[0]}, {label}", os.path.getsize(source), times, processor)
    four_bytes = None
    if args.only in FOUR_BYTE_LABEL:
        four_bytes = time_four_bytes(programs, args.corpus, args.megabytes, args.runs, scratch,
                                     report)

    crs = os.path.join(args.corpus, f"crs-{args.cr_megabytes}MB.tmp")
    with open(crs, "wb") as out:
        out.write(b"\r" * (args.cr_megabytes * 1024 * 1024))
    try:
        if args.only in f"{args.cr_megabytes} MB of bare CRs":
            processor = {}
            times = median_times(programs.commands(DIRECTIONS[0], crs), args.runs, scratch,
                                 processor)
            report.add(f"{args.cr_megabytes} MB of bare CRs", os.path.getsize(crs), times,
                       processor)
        report.goals(four_bytes)
        if args.no_memory:
            return

        print("\nPeak resident memory (/usr/bin/time -v):\n")
        for direction in DIRECTIONS:
            source = corpus_file(args.corpus, direction[1], args.megabytes)
            for name, command in programs.commands(direction, source).items():
                if name != "dd":
                    print(f"{direction[0]:16} {name:7} {args.megabytes:5} MB file"
                          f" {peak_rss_kb(command, scratch) / 1024:9.1f} MB", flush=True)
        for name, command in programs.commands(DIRECTIONS[0], crs).items():
            if name in ("ours", "before"):
                print(f"{DIRECTIONS[0][0]:16} {name:7} {args.cr_megabytes:5} MB of CRs"
                      f" {peak_rss_kb(command, os.devnull) / 1024:6.1f} MB", flush=True)
    finally:
        os.remove(crs)

    big = os.path.join(args.corpus, f"gb2312-{args.big_megabytes}MB-lf.tmp")
    print(f"Writing {big}: LF line ends only, so the whole file is one line ...", flush=True)
    try:
        make_corpus.write_corpus("gb2312", args.big_megabytes, big, "lf")
        for name, command in programs.commands(DIRECTIONS[0], big).items():
            if name != "dd":
                print(f"{DIRECTIONS[0][0]:16} {name:7} {args.big_megabytes:5} MB line"
                      f" {peak_rss_kb(command, os.devnull) / 1024:9.1f} MB", flush=True)
    finally:
        os.remove(big)
        if os.path.exists(scratch):
            os.remove(scratch)


if __name__ == "__main__":
    main()
