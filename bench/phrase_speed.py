#!/usr/bin/env python3
"""Speed of conversion by phrase on real text, against OpenCC's pipeline.

Usage: bench/phrase_speed.py [--program PATH] [--corpus DIR] [--megabytes N] [--runs N]
                             [--baseline PATH]

Repeats the quality corpus (bench/quality/run.sh builds it) to about N MB per
direction and prints, for quendrel-convert by the code tables alone
(--no-phrases), by phrase (its default) and with --local-words, the least
processor time (user + system) of RUNS runs writing to /dev/null, the peak
resident memory by phrase, and the
time of `iconv | opencc | iconv` (s2tw / tw2s) on the same text, run once;
the ratio compares that with conversion by phrase. With --baseline, another
quendrel-convert (say, of an earlier commit) is timed with --phrases in the
same run, its runs taken in turn with the program's.
"""
import argparse
import glob
import os
import subprocess
import tempfile
import time

DIRECTIONS = [
    ("gb-to-big5", "--gb-to-big5", "GB2312", "BIG5", "s2tw.json"),
    ("big5-to-gb", "--big5-to-gb", "BIG5", "GB2312", "tw2s.json"),
]


def build_input(corpus, part, megabytes, folder):
    text = b"".join(open(f, "rb").read() for f in sorted(glob.glob(f"{corpus}/{part}/*.in")))
    if not text:
        raise SystemExit(f"no corpus in {corpus}/{part}: run bench/quality/run.sh first")
    name = os.path.join(folder, part + ".txt")
    with open(name, "wb") as f:
        f.write(text * max(1, round(megabytes * 1e6 / len(text))))
    return name


def cpu_seconds(command):
    """User + system seconds of one run."""
    with open(os.devnull, "wb") as sink:
        process = subprocess.Popen(command, stdout=sink, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        raise SystemExit(f"{' '.join(command)} failed")
    return usage.ru_utime + usage.ru_stime


def least_cpu(commands, runs):
    """Least user + system seconds of `runs` runs of each command, run in
    turn so that a busy moment of the machine weighs on all alike."""
    best = [None] * len(commands)
    for _ in range(runs):
        for i, command in enumerate(commands):
            cpu = cpu_seconds(command)
            best[i] = cpu if best[i] is None else min(best[i], cpu)
    return best


def peak_megabytes(command):
    """Peak resident memory, as /usr/bin/time sees it (a child forked from
    this interpreter would count the interpreter's pages too)."""
    with open(os.devnull, "wb") as sink:
        errors = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=sink,
                                stderr=subprocess.PIPE, check=True).stderr
    return int(errors.decode().strip().splitlines()[-1]) / 1024


def pipeline_seconds(name, source, target, config):
    start = time.monotonic()
    subprocess.run(f"iconv -c -f {source} -t UTF-8 '{name}' | opencc -c {config} | "
                   f"iconv -c -f UTF-8 -t {target} > /dev/null", shell=True, check=True)
    return time.monotonic() - start


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=os.path.join(repo, "build-bench/cli/quendrel-convert"))
    parser.add_argument("--corpus", default=os.path.join(repo, "bench/quality/corpus"))
    parser.add_argument("--megabytes", type=float, default=40)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--baseline", help="another quendrel-convert to time with --phrases")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        for part, option, source, target, config in DIRECTIONS:
            name = build_input(args.corpus, part, args.megabytes, folder)
            megabytes = os.path.getsize(name) / 1e6
            commands = [[args.program, option, "--no-phrases", name], [args.program, option, name],
                        [args.program, option, "--local-words", name]]
            if args.baseline:
                commands.append([args.baseline, option, "--phrases", name])
            times = least_cpu(commands, args.runs)
            plain, phrases, local = times[:3]
            peak = peak_megabytes([args.program, option, name])
            opencc = pipeline_seconds(name, source, target, config)
            print(f"{part}, {megabytes:.1f} MB of real text:")
            print(f"  --no-phrases                {plain:7.3f} s  {megabytes / plain:7.0f} MB/s")
            print(f"  by phrase (the default)     {phrases:7.3f} s  {megabytes / phrases:7.0f} MB/s"
                  f"  peak RSS {peak:.1f} MB")
            print(f"  --local-words               {local:7.3f} s  {megabytes / local:7.0f} MB/s")
            if args.baseline:
                print(f"  baseline --phrases          {times[3]:7.3f} s"
                      f"  {megabytes / times[3]:7.0f} MB/s  ({args.baseline})")
            print(f"  iconv | opencc | iconv      {opencc:7.3f} s  {megabytes / opencc:7.1f} MB/s"
                  f"  by phrase is {opencc / phrases:.0f} times as fast")


if __name__ == "__main__":
    main()
