#!/usr/bin/env python3
"""Conversion by phrase reads as OpenCC's does: on the sample of real text in
phrase_sample/, at most so many hanzi per 1000 differ from OpenCC's s2tw /
tw2s (quendrel-convert's default) and from its s2twp / tw2sp (with
--local-words), not counting the hanzi the output encoding cannot hold.
Lines of another length are aligned (Python's difflib); in a stretch of
another length every hanzi of OpenCC's counts as differing.

Usage: phrase_accuracy.py QUENDREL_CONVERT SAMPLE_FOLDER
"""
import collections
import difflib
import os
import re
import subprocess
import sys

# (sample, options, input encoding, output encoding, OpenCC's configuration,
#  most differing hanzi per 1000)
CHECKS = [
    ("gb-to-big5.txt", ["--gb-to-big5"], "GB2312", "BIG5", "s2tw.json", 0.1),
    ("big5-to-gb.txt", ["--big5-to-gb"], "BIG5", "GB2312", "tw2s.json", 0.05),
    ("gb-to-big5.txt", ["--gb-to-big5", "--local-words"], "GB2312", "BIG5", "s2twp.json", 0.3),
    ("big5-to-gb.txt", ["--big5-to-gb", "--local-words"], "BIG5", "GB2312", "tw2sp.json", 0.3),
]
HANZI = re.compile("[\u3400-\u4dbf\u4e00-\u9fff]")
FEWEST_HANZI = 50_000


def run(command, data):
    return subprocess.run(command, input=data, capture_output=True, check=True).stdout


def decoder(encoding):
    """Two-byte code -> character, as iconv reads the encoding."""
    codes = [bytes((lead, trail)) for lead in range(0xA1, 0xFF) for trail in range(0x40, 0xFF)]
    # One code a line: what iconv -c cannot read leaves an empty line.
    text = subprocess.run(["iconv", "-c", "-f", encoding, "-t", "UTF-8"],
                          input=b"\n".join(codes) + b"\n", capture_output=True).stdout
    return {code: char for code, char in zip(codes, text.decode().split("\n")) if len(char) == 1}


def our_lines(program, options, lines, source, target):
    """Our conversion, each line read from its start: a byte below 0x80 is a
    character, any other leads a pair."""
    encoded = run(["iconv", "-f", "UTF-8", "-t", source], "".join(l + "\r\n" for l in lines).encode())
    output = run([program] + options + ["-"], encoded).split(b"\r\n")[:-1]
    if len(output) != len(lines):
        sys.exit(f"{' '.join(options)}: {len(output)} lines for {len(lines)}")
    decode = decoder(target)
    result = []
    for out in output:
        chars, at = [], 0
        while at < len(out):
            size = 1 if out[at] < 0x80 else 2
            chars.append(chr(out[at]) if size == 1 else decode.get(out[at:at + size], "?"))
            at += size
        result.append("".join(chars))
    return result, set(decode.values())


def stretches(our, ref):
    """Pairs of our and OpenCC's text that stand for each other."""
    if len(our) == len(ref):
        return [(our, ref)]
    matcher = difflib.SequenceMatcher(None, our, ref, autojunk=False)
    return [(our[i1:i2], ref[j1:j2]) for _, i1, i2, j1, j2 in matcher.get_opcodes()]


def compare(ours, reference, held):
    """Hanzi of OpenCC's lines that the output can hold (`held`), how many of
    them ours gives otherwise, and the differences by kind."""
    hanzi = wrong = 0
    differences = collections.Counter()
    for our, ref in zip(ours, reference):
        for o, r in stretches(our, ref):
            same_length = len(o) == len(r)
            for i, c in enumerate(r):
                if HANZI.fullmatch(c) and held(c):
                    hanzi += 1
                    if not same_length or o[i] != c:
                        wrong += 1
                        differences[(o[i] if same_length else o) + "→" +
                                    (c if same_length else r)] += 1
    return hanzi, wrong, differences


def main(program, folder):
    failed = False
    for name, options, source, target, configuration, ceiling in CHECKS:
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        lines = text.split("\n")[:-1]
        reference = run(["opencc", "-c", configuration], text.encode()).decode().split("\n")[:-1]
        ours, held = our_lines(program, options, lines, source, target)
        hanzi, wrong, differences = compare(ours, reference, lambda c: c in held)
        rate = 1000 * wrong / max(hanzi, 1)
        top = "  ".join(f"{pair} {count}" for pair, count in differences.most_common(12))
        print(f"{' '.join(options)}: {wrong} of {hanzi} hanzi differ from {configuration},"
              f" {rate:.2f} per 1000 (at most {ceiling}): {top}")
        if hanzi < FEWEST_HANZI or rate > ceiling:
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
