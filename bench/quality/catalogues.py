#!/usr/bin/env python3
"""Scores conversion by phrase through code points on text the project never
used: the zh_CN and zh_TW message catalogues installed on this system
(/usr/share/locale), simplified UTF-8 to traditional UTF-8 against OpenCC's
s2tw and back against tw2s, per 1000 hanzi of lines that keep their length.

Usage: catalogues.py [QUENDREL_CONVERT]   (default build/cli/quendrel-convert)
"""
import collections
import gettext
import glob
import os
import re
import subprocess
import sys

HANZI = re.compile("[\u3400-\u4dbf\u4e00-\u9fff]")
HERE = os.path.dirname(os.path.abspath(__file__))


def catalogue_lines(language):
    """The distinct lines with hanzi of every translation of `language`."""
    seen = set()
    lines = []
    for path in sorted(glob.glob(f"/usr/share/locale/{language}/LC_MESSAGES/*.mo")):
        try:
            with open(path, "rb") as f:
                catalogue = gettext.GNUTranslations(f)._catalog
        except (OSError, UnicodeDecodeError):
            continue
        for message in catalogue.values():
            for line in str(message).splitlines():
                line = line.strip()
                if HANZI.search(line) and line not in seen:
                    seen.add(line)
                    lines.append(line)
    return lines


def run(command, data):
    return subprocess.run(command, input=data, capture_output=True, check=True).stdout


def main(program):
    for language, option, configuration in [("zh_CN", "--gb-to-big5", "s2tw"),
                                            ("zh_TW", "--big5-to-gb", "tw2s")]:
        lines = catalogue_lines(language)
        text = "".join(line + "\n" for line in lines).encode()
        reference = run(["opencc", "-c", configuration], text).decode().split("\n")[:-1]
        ours = run([program, option, "--phrases", "--from", "utf-8", "--to", "utf-8"],
                   text).decode().split("\n")[:-1]
        hanzi = wrong = 0
        differences = collections.Counter()
        for line, our, ref in zip(lines, ours, reference):
            if len(ref) != len(line) or len(our) != len(line):
                continue
            for o, r in zip(our, ref):
                if HANZI.fullmatch(r):
                    hanzi += 1
                    if o != r:
                        wrong += 1
                        differences[o + "→" + r] += 1
        top = "  ".join(f"{pair} {count}" for pair, count in differences.most_common(10))
        print(f"{language} {option}: {wrong} of {hanzi} hanzi differ from {configuration}, "
              f"{1000 * wrong / max(hanzi, 1):.3f} per 1000: {top}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else
         os.path.join(HERE, "..", "..", "build", "cli", "quendrel-convert"))
