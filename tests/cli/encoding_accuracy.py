#!/usr/bin/env python3
"""The phrase sample's text through every pair of encodings that
--from and --to name reads as OpenCC's s2tw / tw2s does on the UTF-8 text:
at most so many hanzi per 1000 differ, not counting the hanzi the output
encoding cannot hold. The input is written and the output read by iconv; an
output iconv cannot read fails.

Usage: encoding_accuracy.py QUENDREL_CONVERT SAMPLE_FOLDER
"""
import codecs
import collections
import os
import re
import subprocess
import sys

# (sample, option, OpenCC's configuration, most differing hanzi per 1000,
#  encodings read, encodings written), each as --from/--to name and iconv's.
CHECKS = [
    ("gb-to-big5.txt", "--gb-to-big5", "s2tw.json", 0.5,
     [("gbk", "GBK"), ("gb18030", "GB18030"), ("utf-8", "UTF-8")],
     [("big5", "CP950"), ("utf-8", "UTF-8")]),
    ("big5-to-gb.txt", "--big5-to-gb", "tw2s.json", 0.1,
     [("big5", "CP950"), ("UTF8", "UTF-8")],
     [("gbk", "GBK"), ("gb18030", "GB18030"), ("utf-8", "UTF-8")]),
]
HANZI = re.compile("[\u3400-\u4dbf\u4e00-\u9fff]")
FEWEST_HANZI = 50_000
PYTHON_CODEC = {"GBK": "gbk", "GB18030": "gb18030", "CP950": "cp950", "UTF-8": "utf-8"}


def run(command, data):
    return subprocess.run(command, input=data, capture_output=True, check=True).stdout


def held(char, iconv_name):
    try:
        char.encode(PYTHON_CODEC[iconv_name])
        return True
    except UnicodeEncodeError:
        return False


def aligned(line, out):
    """Our output read along the source line: a character that became two
    spaces is one place."""
    chars, at = [], 0
    for c in line:
        o = out[at:at + 1]
        if o == " " and c != " " and out[at + 1:at + 2] == " ":
            at += 2
        else:
            at += 1
        chars.append(o)
    return chars


def main(program, folder):
    failed = False
    for name, option, configuration, ceiling, sources, targets in CHECKS:
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        lines = text.split("\n")[:-1]
        reference = run(["opencc", "-c", configuration], text.encode()).decode().split("\n")[:-1]
        for source_name, source_iconv in sources:
            encoded = run(["iconv", "-f", "UTF-8", "-t", source_iconv], text.encode())
            for target_name, target_iconv in targets:
                raw = run([program, option, "--phrases", "--from", source_name,
                           "--to", target_name, "-"], encoded)
                output = run(["iconv", "-f", target_iconv, "-t", "UTF-8"], raw).decode()
                ours = output.split("\n")[:-1]
                if len(ours) != len(lines):
                    sys.exit(f"{option} {source_name} to {target_name}: "
                             f"{len(ours)} lines for {len(lines)}")
                hanzi = wrong = 0
                differences = collections.Counter()
                for line, our, ref in zip(lines, ours, reference):
                    if len(ref) != len(line):
                        continue
                    for o, r in zip(aligned(line, our), ref):
                        if HANZI.fullmatch(r) and held(r, target_iconv):
                            hanzi += 1
                            if o != r:
                                wrong += 1
                                differences[o + "→" + r] += 1
                rate = 1000 * wrong / max(hanzi, 1)
                top = "  ".join(f"{pair} {count}" for pair, count in
                                differences.most_common(8))
                print(f"{option} --from {source_name} --to {target_name}: {wrong} of {hanzi} "
                      f"hanzi differ from {configuration}, {rate:.2f} per 1000 "
                      f"(at most {ceiling}): {top}")
                if hanzi < FEWEST_HANZI or rate > ceiling:
                    failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
