#!/usr/bin/env python3
"""Cuts from the quality corpus the sample that the phrase accuracy test
reads: LibreOffice's messages and help (MPL 2.0), in simplified characters
for GB2312 to Big5 and in traditional ones for Big5 to GB2312, lines drawn
with a fixed seed as make_corpus.py draws them.

Usage: bench/quality/make_sample.py [--corpus DIR] [--out DIR] [--cap HANZI]
(run bench/quality/run.sh once first, which downloads the packages).
"""
import argparse
import glob
import os

from make_corpus import (DIRECTIONS, HANZI, READERS, SEED, SOURCES, encoding_table, sample,
                         usable_lines)

LIBREOFFICE = "libreoffice"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--corpus", default=os.path.join(here, "corpus"))
    parser.add_argument("--out", default=os.path.join(repo, "tests/cli/phrase_sample"))
    parser.add_argument("--cap", type=int, default=30_000, help="most hanzi a source gives")
    args = parser.parse_args()
    root = os.path.join(args.corpus, "root")
    for name, encoding, index in DIRECTIONS:
        table = encoding_table(encoding)
        seen = set()
        taken = []
        for number, source in enumerate(SOURCES):
            if LIBREOFFICE not in (source[index] or ""):
                continue
            lines = []
            for path in sorted(glob.glob(os.path.join(root, source[index]), recursive=True)):
                for line in usable_lines(READERS[source[1]](path), table):
                    if line not in seen:
                        seen.add(line)
                        lines.append(line)
            lines = sample(lines, args.cap, SEED + number)
            hanzi = sum(len(HANZI.findall(line)) for line in lines)
            print(f"{name}: {source[index]}: {len(lines)} lines, {hanzi} hanzi")
            taken += lines
        with open(os.path.join(args.out, name + ".txt"), "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in taken))


if __name__ == "__main__":
    main()
