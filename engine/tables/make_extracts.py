#!/usr/bin/env python3
"""Writes the extracts of the published data that make_tables.py reads.

Usage: make_extracts.py [OUTPUT_DIR]   (default: sources/ beside this script)

Run by hand to move to newer data (scripts/install-deps.sh extracts installs
what it reads); the committed extracts are what the
tables are generated from, so a distribution update changes nothing until
they are written anew and committed. Reads the installed Debian packages:
  locales          glibc charmaps GB2312 and BIG5
  unicode-data     Unihan_Variants.txt, UnicodeData.txt
  libopencc-data   STCharacters, TSCharacters, TWVariants, TWVariantsRev
                   (opencc_dict, from the opencc package, reads them)
Only what the tables need is kept: the two-byte codes of the charmaps, and
the lines of the other files about characters of either charmap.
"""

import bz2
import gzip
import os
import re
import subprocess
import sys
import tempfile

CHARMAPS = "/usr/share/i18n/charmaps"
UNICODE = "/usr/share/unicode"
OPENCC = "/usr/share/opencc"
PACKAGES = ["locales", "unicode-data", "libopencc-data"]
OPENCC_LISTS = ["STCharacters", "TSCharacters", "TWVariants", "TWVariantsRev"]
FOLD_TAGS = ("<wide>", "<narrow>", "<vertical>", "<small>")
TWO_BYTES = re.compile(r"^<U([0-9A-F]{4,6})>\s+/x[0-9a-f]{2}/x[0-9a-f]{2}\s")


def extract_charmap(name, outdir):
    """Keeps the header's comments and the two-byte code lines."""
    code_points = set()
    with gzip.open(os.path.join(CHARMAPS, name + ".gz"), "rt", encoding="ascii") as f, \
            open(os.path.join(outdir, name + ".charmap"), "w", encoding="ascii") as out:
        in_header = True
        for line in f:
            if line.startswith("CHARMAP"):
                in_header = False
            if in_header and line.startswith("%"):
                out.write(line)
            m = TWO_BYTES.match(line)
            if m:
                code_points.add(int(m.group(1), 16))
                out.write(line)
    return code_points


def extract_unihan(code_points, outdir):
    fields = ("kTraditionalVariant", "kSimplifiedVariant")
    with bz2.open(os.path.join(UNICODE, "Unihan_Variants.txt.bz2"), "rt", encoding="utf-8") as f, \
            open(os.path.join(outdir, "Unihan_Variants.txt"), "w", encoding="utf-8") as out:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] in fields and int(parts[0][2:], 16) in code_points:
                out.write(line)


def extract_unicode_data(code_points, outdir):
    with open(os.path.join(UNICODE, "UnicodeData.txt"), encoding="ascii") as f, \
            open(os.path.join(outdir, "UnicodeData.txt"), "w", encoding="ascii") as out:
        for line in f:
            fields = line.split(";")
            if int(fields[0], 16) in code_points and fields[5].startswith(FOLD_TAGS):
                out.write(line)


def extract_opencc(name, code_points, outdir, workdir):
    text = os.path.join(workdir, name + ".txt")
    subprocess.run(["opencc_dict", "-f", "ocd2", "-t", "text", "-i",
                    os.path.join(OPENCC, name + ".ocd2"), "-o", text], check=True)
    with open(text, encoding="utf-8") as f, \
            open(os.path.join(outdir, name + ".txt"), "w", encoding="utf-8") as out:
        for line in sorted(f):
            key = line.split("\t")[0]
            if len(key) == 1 and ord(key) in code_points:
                out.write(line)


def package_versions():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Version}\n"] + PACKAGES,
                            capture_output=True, text=True, check=True)
    return result.stdout


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.join(os.path.dirname(os.path.abspath(__file__)), "sources")
    os.makedirs(outdir, exist_ok=True)
    code_points = extract_charmap("GB2312", outdir) | extract_charmap("BIG5", outdir)
    extract_unihan(code_points, outdir)
    extract_unicode_data(code_points, outdir)
    with tempfile.TemporaryDirectory(prefix="make_extracts.") as workdir:
        for name in OPENCC_LISTS:
            extract_opencc(name, code_points, outdir, workdir)
    with open(os.path.join(outdir, "VERSIONS"), "w", encoding="ascii") as out:
        out.write(package_versions())


if __name__ == "__main__":
    main()
