#!/usr/bin/env python3
"""Times conversion by phrase (the default) through code points on real
text: the phrase sample of tests/cli/phrase_sample repeated to about
MEGABYTES, simplified UTF-8 to traditional UTF-8, GBK to UTF-8 and UTF-8 to
Big5, and UTF-8 to UTF-8 with --local-words, beside the GBK to Big5
conversion and OpenCC's own `opencc -c s2tw` on the same UTF-8 text.
Prints the least processor time (user + system) of RUNS runs, the speed in
MB of input per second, and the peak memory; with --long-line, also the peak
memory on one line of that many MB.

Usage: encoding_speed.py [--program PATH] [--megabytes N] [--runs N] [--long-line MB]
"""
import argparse
import os
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "tests", "cli", "phrase_sample", "gb-to-big5.txt")


def timed(command, source):
    """(processor seconds, peak resident KB) of one run, output discarded,
    as /usr/bin/time measures the program alone."""
    with tempfile.NamedTemporaryFile("r") as report, open(source, "rb") as f, \
            open(os.devnull, "wb") as out:
        subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", report.name] + command,
                       stdin=f, stdout=out, stderr=subprocess.DEVNULL, check=False)
        user, system, peak = report.read().split()[-3:]
    return float(user) + float(system), int(peak)


def best(command, source, runs):
    results = [timed(command, source) for _ in range(runs)]
    return min(t for t, _ in results), max(m for _, m in results)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build", "cli",
                                                          "quendrel-convert"))
    parser.add_argument("--megabytes", type=int, default=40)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--long-line", type=int, default=0)
    args = parser.parse_args()
    with open(SAMPLE, "rb") as f:
        sample = f.read()
    with tempfile.TemporaryDirectory(prefix="encoding_speed.") as work:
        utf8 = os.path.join(work, "text.utf8")
        gbk = os.path.join(work, "text.gbk")
        with open(utf8, "wb") as f:
            for _ in range(max(1, args.megabytes * 1_000_000 // len(sample))):
                f.write(sample)
        with open(utf8, "rb") as f, open(gbk, "wb") as out:
            subprocess.run(["iconv", "-f", "UTF-8", "-t", "GBK"], stdin=f, stdout=out, check=True)
        size = {utf8: os.path.getsize(utf8), gbk: os.path.getsize(gbk)}
        program = args.program
        runs = [
            ("UTF-8 to UTF-8", [program, "--gb-to-big5", "--from", "utf-8", "--to", "utf-8"],
             utf8),
            ("GBK to UTF-8", [program, "--gb-to-big5", "--to", "utf-8"], gbk),
            ("UTF-8 to Big5", [program, "--gb-to-big5", "--from", "utf-8"], utf8),
            ("GBK to Big5", [program, "--gb-to-big5"], gbk),
            ("UTF-8 local", [program, "--gb-to-big5", "--local-words", "--from", "utf-8",
                             "--to", "utf-8"], utf8),
        ]
        print(f"{'run':16} {'input MB':>9} {'seconds':>8} {'MB/s':>7} {'peak KB':>8}")
        ours = None
        for name, command, source in runs:
            seconds, peak = best(command, source, args.runs)
            seconds = max(seconds, 0.001)
            ours = ours or seconds
            print(f"{name:16} {size[source] / 1e6:9.1f} {seconds:8.3f} "
                  f"{size[source] / 1e6 / seconds:7.0f} {peak:8}")
        seconds, peak = timed(["opencc", "-c", "s2tw"], utf8)
        seconds = max(seconds, 0.001)
        print(f"{'opencc s2tw':16} {size[utf8] / 1e6:9.1f} {seconds:8.3f} "
              f"{size[utf8] / 1e6 / seconds:7.1f} {peak:8}")
        print(f"UTF-8 to UTF-8 by phrase is {seconds / ours:.0f} times as fast as opencc -c s2tw")
        if args.long_line:
            line = os.path.join(work, "line.utf8")
            piece = sample.replace(b"\n", b" ")
            with open(line, "wb") as f:
                for _ in range(args.long_line * 1_000_000 // len(piece)):
                    f.write(piece)
            os.remove(utf8)
            os.remove(gbk)
            start = time.time()
            seconds, peak = timed(runs[0][1], line)
            print(f"one line of {os.path.getsize(line) / 1e6:.0f} MB, UTF-8 to UTF-8 by phrase: "
                  f"{seconds:.1f} s of processor time ({time.time() - start:.1f} s), "
                  f"peak {peak} KB")


if __name__ == "__main__":
    main()
