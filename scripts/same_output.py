#!/usr/bin/env python3
"""Checks that two builds of quendrel-convert write the same bytes.

Real text both ways (the sample of tests/cli/phrase_sample, simplified as
GB18030 with GB18030 four-byte codes among it, traditional as Big5), with
CR LF, LF, CR-only and mixed line ends, repeated past the program's 64 KB
buffers, is converted by both programs with and without --phrases and
--crlf, and with --strict; standard output, standard error and the exit
status must be the same. A program is a command: the second may be
"qemu-aarch64 -L /usr/aarch64-linux-gnu build-arm64/cli/quendrel-convert".
"""
import argparse
import os
import random
import shlex
import subprocess
import sys

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "cli",
                      "phrase_sample")
LINE_ENDS = {"CR LF": [b"\r\n"], "LF": [b"\n"], "CR only": [b"\r"],
             "mixed": [b"\r\n", b"\r", b"\n", b"\r\n\r\n"]}
# Characters GB18030 writes in four bytes: CJK extension A and B, Yi,
# Tibetan, Mongolian, symbols of the BMP beyond GBK, an emoji.
FOUR_BYTE = "㐀㐂㑇㒹㕮㗊㘚㙘䀀䉤䎱䴘䶵𠀀𠂉𡈽𢀳𪚥ꀀꁇཀཁᠠᠡ€₩〾😀"
OPTIONS = [[], ["--phrases"], ["--crlf"], ["--phrases", "--crlf"], ["--strict"]]
TARGET_SIZE = 200_000


def sample_lines(name):
    with open(os.path.join(SAMPLE, name), encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def with_four_byte_codes(lines, rng):
    """Now and then a character GB18030 writes in four bytes, beside one GBK has."""
    out = []
    for line in lines:
        chars = list(line)
        for _ in range(len(chars) // 12):
            chars.insert(rng.randrange(len(chars) + 1), rng.choice(FOUR_BYTE))
        out.append("".join(chars))
    return out


def text(lines, encoding, line_end, rng):
    """The lines encoded, each with its line end, repeated to TARGET_SIZE."""
    encoded = [line.encode(encoding, errors="ignore") for line in lines]
    chunks = []
    size = 0
    while size < TARGET_SIZE:
        for line in encoded:
            chunk = line + rng.choice(LINE_ENDS[line_end])
            chunks.append(chunk)
            size += len(chunk)
    return b"".join(chunks)


def run(command, options, source):
    result = subprocess.run(command + options + ["--force"], input=source,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    return result.returncode, result.stdout, result.stderr


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--reference", required=True, help="the command whose output is right")
    parser.add_argument("--program", required=True, help="the command to check")
    args = parser.parse_args()
    reference = shlex.split(args.reference)
    program = shlex.split(args.program)
    rng = random.Random(20261213)
    texts = []
    simplified = with_four_byte_codes(sample_lines("gb-to-big5.txt"), rng)
    traditional = sample_lines("big5-to-gb.txt")
    for line_end in LINE_ENDS:
        texts.append(("GB18030", line_end, "--gb-to-big5",
                      text(simplified, "gb18030", line_end, rng)))
        texts.append(("Big5", line_end, "--big5-to-gb", text(traditional, "big5", line_end, rng)))
    failures = 0
    runs = 0
    for encoding, line_end, direction, source in texts:
        for options in OPTIONS:
            label = f"{encoding}, {line_end}, {' '.join([direction] + options)}"
            expected = run(reference, [direction] + options, source)
            actual = run(program, [direction] + options, source)
            runs += 1
            if expected[0] != 0:
                print(f"FAIL {label}: the reference exits with {expected[0]}:"
                      f" {expected[2].decode(errors='replace')}")
                failures += 1
            elif actual != expected:
                at = first_difference(expected[1], actual[1])
                print(f"FAIL {label}: status {actual[0]} for {expected[0]}, output of"
                      f" {len(actual[1])} bytes for {len(expected[1])}, first difference at {at};"
                      f" error output {actual[2][:200]!r} for {expected[2][:200]!r}")
                failures += 1
    print(f"{runs - failures} of {runs} conversions the same byte for byte"
          f" ({len(texts)} texts of {TARGET_SIZE // 1000} KB)")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
