#!/usr/bin/env python3
"""Conversion by phrase reads as OpenCC's s2tw / tw2s does: on the sample of
real text in phrase_sample/, at most so many hanzi per 1000 differ from
OpenCC's conversion, not counting the hanzi the output encoding cannot hold.

Usage: phrase_accuracy.py QUENDREL_CONVERT SAMPLE_FOLDER
"""
import collections
import os
import re
import subprocess
import sys

# (sample, option, input encoding, output encoding, OpenCC's configuration,
#  most differing hanzi per 1000)
CHECKS = [
    ("gb-to-big5.txt", "--gb-to-big5", "GB2312", "BIG5", "s2tw.json", 0.3),
    ("big5-to-gb.txt", "--big5-to-gb", "BIG5", "GB2312", "tw2s.json", 0.1),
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


def our_lines(program, option, lines, source, target):
    """Our conversion, read character by character along the source: each
    character keeps its length in bytes."""
    encoded = run(["iconv", "-f", "UTF-8", "-t", source], "".join(l + "\r\n" for l in lines).encode())
    output = run([program, option, "--phrases", "-"], encoded).split(b"\r\n")[:-1]
    if len(output) != len(lines):
        sys.exit(f"{option}: {len(output)} lines for {len(lines)}")
    decode = decoder(target)
    result = []
    for line, out in zip(lines, output):
        chars, at = [], 0
        for c in line:
            size = 1 if ord(c) < 0x80 else 2
            code = out[at:at + size]
            chars.append(c if size == 1 else decode.get(code, "?"))
            at += size
        result.append("".join(chars))
    return result, set(decode.values())


def main(program, folder):
    failed = False
    for name, option, source, target, configuration, ceiling in CHECKS:
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        lines = text.split("\n")[:-1]
        reference = run(["opencc", "-c", configuration], text.encode()).decode().split("\n")[:-1]
        ours, held = our_lines(program, option, lines, source, target)
        hanzi = wrong = 0
        differences = collections.Counter()
        for line, our, ref in zip(lines, ours, reference):
            if len(ref) != len(line):
                continue
            for o, r in zip(our, ref):
                if HANZI.fullmatch(r) and r in held:
                    hanzi += 1
                    if o != r:
                        wrong += 1
                        differences[o + "→" + r] += 1
        rate = 1000 * wrong / max(hanzi, 1)
        top = "  ".join(f"{pair} {count}" for pair, count in differences.most_common(12))
        print(f"{option}: {wrong} of {hanzi} hanzi differ from {configuration},"
              f" {rate:.2f} per 1000 (at most {ceiling}): {top}")
        if hanzi < FEWEST_HANZI or rate > ceiling:
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
