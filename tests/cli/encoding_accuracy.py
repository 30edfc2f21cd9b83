#!/usr/bin/env python3
"""The phrase sample's text through every pair of encodings that
--from and --to name reads as OpenCC's s2tw / tw2s does on the UTF-8 text
(quendrel-convert's default), and as its s2twp / tw2sp with --local-words:
at most so many hanzi per 1000 differ, not counting the hanzi the output
encoding cannot hold. The input is written and the output read by iconv; an
output iconv cannot read fails. Lines of another length are aligned
(Python's difflib); in a stretch of another length every hanzi of OpenCC's
counts as differing.

Usage: encoding_accuracy.py QUENDREL_CONVERT SAMPLE_FOLDER
"""
import os
import sys

from phrase_accuracy import compare, run

GB_IN = [("gbk", "GBK"), ("gb18030", "GB18030"), ("utf-8", "UTF-8")]
BIG5_OUT = [("big5", "CP950"), ("utf-8", "UTF-8")]
BIG5_IN = [("big5", "CP950"), ("UTF8", "UTF-8")]
GB_OUT = [("gbk", "GBK"), ("gb18030", "GB18030"), ("utf-8", "UTF-8")]
# (sample, options, OpenCC's configuration, most differing hanzi per 1000,
#  encodings read, encodings written), each as --from/--to name and iconv's.
CHECKS = [
    ("gb-to-big5.txt", ["--gb-to-big5"], "s2tw.json", 0.5, GB_IN, BIG5_OUT),
    ("big5-to-gb.txt", ["--big5-to-gb"], "tw2s.json", 0.1, BIG5_IN, GB_OUT),
    ("gb-to-big5.txt", ["--gb-to-big5", "--local-words"], "s2twp.json", 0.3, GB_IN, BIG5_OUT),
    ("big5-to-gb.txt", ["--big5-to-gb", "--local-words"], "tw2sp.json", 0.3, BIG5_IN, GB_OUT),
]
FEWEST_HANZI = 50_000
PYTHON_CODEC = {"GBK": "gbk", "GB18030": "gb18030", "CP950": "cp950", "UTF-8": "utf-8"}


def held(char, iconv_name):
    try:
        char.encode(PYTHON_CODEC[iconv_name])
        return True
    except UnicodeEncodeError:
        return False


def main(program, folder):
    failed = False
    for name, options, configuration, ceiling, sources, targets in CHECKS:
        option = " ".join(options)
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        lines = text.split("\n")[:-1]
        reference = run(["opencc", "-c", configuration], text.encode()).decode().split("\n")[:-1]
        for source_name, source_iconv in sources:
            encoded = run(["iconv", "-f", "UTF-8", "-t", source_iconv], text.encode())
            for target_name, target_iconv in targets:
                raw = run([program] + options + ["--from", source_name, "--to", target_name, "-"],
                          encoded)
                output = run(["iconv", "-f", target_iconv, "-t", "UTF-8"], raw).decode()
                ours = output.split("\n")[:-1]
                if len(ours) != len(lines):
                    sys.exit(f"{option} {source_name} to {target_name}: "
                             f"{len(ours)} lines for {len(lines)}")
                hanzi, wrong, differences = compare(
                    ours, reference, lambda c, name=target_iconv: held(c, name))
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
