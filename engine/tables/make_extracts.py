#!/usr/bin/env python3
"""Writes the extracts of published data that make_tables.py and
make_phrases.py read.

Usage: make_extracts.py [OUTPUT_DIR]   (default: sources/ beside this script)

Run by hand to move to newer data (scripts/install-deps.sh extracts installs
what it reads); the committed extracts are what the tables are generated
from, so a distribution update changes nothing until they are written anew
and committed. Reads the installed Debian packages:
  locales          glibc charmaps GB2312, BIG5, GBK, BIG5-HKSCS (HKSCS-2008)
                   and GB18030
  libpython3.11-minimal
                   Python's codec cp950 (Windows code page 950), which glibc
                   has no charmap for
  unicode-data     Unihan_Variants.txt, UnicodeData.txt
  libopencc-data   OpenCC's lists (opencc_dict, from the opencc package,
                   writes them as text)
Only what the tables need is kept: the two-byte codes of the charmaps, the
GB18030 four-byte codes of characters that may have a Big5 counterpart, and
the lines of the other files about characters of the charmaps; and, for
reading and writing GB18030 whole, its four-byte codes of the Basic
Multilingual Plane as runs of consecutive code points.
"""

import bz2
import codecs
import gzip
import os
import re
import subprocess
import sys
import tempfile

CHARMAPS = "/usr/share/i18n/charmaps"
UNICODE = "/usr/share/unicode"
OPENCC = "/usr/share/opencc"
PACKAGES = ["locales", "unicode-data", "libopencc-data", "libpython3.11-minimal"]
TWO_BYTE_CHARMAPS = ["GB2312", "BIG5", "GBK", "BIG5-HKSCS"]
# Character lists, cut to keys the charmaps hold.
OPENCC_CHARACTERS = ["STCharacters", "TSCharacters", "TWVariants", "TWVariantsRev"]
# Phrase lists: the simplified phrases that GB2312 text can hold, the others
# whole. TWPhrases and TWPhrasesRev are the words of Taiwan and of the
# mainland (软件 and 軟體).
OPENCC_PHRASES = ["STPhrases", "TSPhrases", "TWVariantsRevPhrases", "TWPhrases", "TWPhrasesRev"]
FOLD_TAGS = ("<wide>", "<narrow>", "<vertical>", "<small>")
TWO_BYTES = re.compile(r"^<U([0-9A-F]{4,6})>\s+/x[0-9a-f]{2}/x[0-9a-f]{2}\s")
FOUR_BYTES = re.compile(r"^<U([0-9A-F]{4,8})>(?:\.\.<U([0-9A-F]{4,8})>)?\s+"
                        r"/x[0-9a-f]{2}/x3[0-9]/x[0-9a-f]{2}/x3[0-9]\s")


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


def extract_cp950(outdir):
    """Every two-byte code that Python's cp950 decodes, as charmap lines."""
    code_points = set()
    with open(os.path.join(outdir, "CP950.charmap"), "w", encoding="ascii") as out:
        out.write("% CP950, Windows code page 950 (Big5 with Microsoft's additions),\n"
                  "% the two-byte codes as the codec cp950 of Python "
                  f"{sys.version_info.major}.{sys.version_info.minor} decodes them.\n"
                  "% Written by make_extracts.py; licence: LICENSE.Python.\n")
        for lead in range(0x81, 0xFF):
            for trail in range(0x40, 0xFF):
                try:
                    text = bytes([lead, trail]).decode("cp950")
                except UnicodeDecodeError:
                    continue
                if len(text) == 1:
                    code_points.add(ord(text))
                    out.write(f"<U{ord(text):04X}> /x{lead:02x}/x{trail:02x}\n")
    return code_points


def extract_gb18030(wanted, outdir):
    """The header's comments and the four-byte lines of the Basic
    Multilingual Plane that hold a character of `wanted` (beyond it the
    codes follow the code points in order, from 90 30 81 30 on)."""
    with gzip.open(os.path.join(CHARMAPS, "GB18030.gz"), "rt", encoding="ascii") as f, \
            open(os.path.join(outdir, "GB18030.charmap"), "w", encoding="ascii") as out:
        in_header = True
        for line in f:
            if line.startswith("CHARMAP"):
                in_header = False
            if in_header and line.startswith("%"):
                out.write(line)
            m = FOUR_BYTES.match(line)
            if m:
                first = int(m.group(1), 16)
                last = int(m.group(2), 16) if m.group(2) else first
                if last <= 0xFFFF and any(cp in wanted for cp in range(first, last + 1)):
                    out.write(line)


def extract_gb18030_runs(outdir):
    """The two-byte codes that GBK's charmap lacks, as they stand, and every
    four-byte code of the Basic Multilingual Plane, as runs of code points
    whose codes follow one another: <Ufirst>..<Ulast> and the first run's
    code, the form glibc's charmap gives runs beyond the plane in."""
    runs = []
    two_bytes = []
    with gzip.open(os.path.join(CHARMAPS, "GBK.gz"), "rt", encoding="ascii") as f:
        gbk_codes = {line.split()[1] for line in f if TWO_BYTES.match(line)}
    with gzip.open(os.path.join(CHARMAPS, "GB18030.gz"), "rt", encoding="ascii") as f:
        for line in f:
            if TWO_BYTES.match(line) and line.split()[1] not in gbk_codes:
                two_bytes.append(line)
            m = FOUR_BYTES.match(line)
            if not m or m.group(2) or int(m.group(1), 16) > 0xFFFF:
                continue
            cp = int(m.group(1), 16)
            code = bytes(int(x, 16) for x in line.split()[1].split("/x")[1:])
            number = (((code[0] - 0x81) * 10 + code[1] - 0x30) * 126 + code[2] - 0x81) * 10 \
                + code[3] - 0x30
            if runs and runs[-1][1] + 1 == cp and runs[-1][3] + 1 == number:
                runs[-1][1] = cp
                runs[-1][3] = number
            else:
                runs.append([cp, cp, code, number])
    with open(os.path.join(outdir, "GB18030-BMP.charmap"), "w", encoding="ascii") as out:
        out.write("% GB18030's two-byte codes that GBK lacks and its four-byte codes of the\n"
                  "% Basic Multilingual Plane, from glibc's charmap GB18030, each run of\n"
                  "% consecutive code points and four-byte codes on one line. Written by\n"
                  "% make_extracts.py.\n")
        out.writelines(two_bytes)
        for first, last, code, _ in runs:
            bytes_text = "".join(f"/x{b:02x}" for b in code)
            span = f"<U{first:04X}>..<U{last:04X}>" if last != first else f"<U{first:04X}>"
            out.write(f"{span} {bytes_text}\n")


def extract_hkscs_supplementary(outdir):
    """HKSCS's two-byte codes of characters beyond the Basic Multilingual
    Plane, which glibc writes with eight digits, as they stand."""
    line_re = re.compile(r"^<U[0-9A-F]{8}>\s+/x[0-9a-f]{2}/x[0-9a-f]{2}\s")
    with gzip.open(os.path.join(CHARMAPS, "BIG5-HKSCS.gz"), "rt", encoding="ascii") as f, \
            open(os.path.join(outdir, "BIG5-HKSCS-SUPPLEMENTARY.charmap"), "w",
                 encoding="ascii") as out:
        out.write("% HKSCS-2008's two-byte codes of characters beyond the Basic Multilingual\n"
                  "% Plane, from glibc's charmap BIG5-HKSCS. Written by make_extracts.py.\n")
        out.writelines(line for line in f if line_re.match(line))


def read_unihan():
    fields = ("kTraditionalVariant", "kSimplifiedVariant")
    with bz2.open(os.path.join(UNICODE, "Unihan_Variants.txt.bz2"), "rt", encoding="utf-8") as f:
        return [line for line in f
                if len(line.split("\t")) == 3 and line.split("\t")[1] in fields]


def extract_unihan(lines, code_points, outdir):
    with open(os.path.join(outdir, "Unihan_Variants.txt"), "w", encoding="utf-8") as out:
        out.writelines(l for l in lines if int(l.split("\t")[0][2:], 16) in code_points)


def folded_code_points():
    with open(os.path.join(UNICODE, "UnicodeData.txt"), encoding="ascii") as f:
        return {int(l.split(";")[0], 16) for l in f if l.split(";")[5].startswith(FOLD_TAGS)}


def extract_unicode_data(outdir):
    """Every width, vertical or small form: GB18030 reaches them all."""
    with open(os.path.join(UNICODE, "UnicodeData.txt"), encoding="ascii") as f, \
            open(os.path.join(outdir, "UnicodeData.txt"), "w", encoding="ascii") as out:
        for line in f:
            if line.split(";")[5].startswith(FOLD_TAGS):
                out.write(line)


def opencc_lines(name, workdir):
    text = os.path.join(workdir, name + ".txt")
    subprocess.run(["opencc_dict", "-f", "ocd2", "-t", "text", "-i",
                    os.path.join(OPENCC, name + ".ocd2"), "-o", text], check=True)
    with open(text, encoding="utf-8") as f:
        return sorted(f)


def write_lines(outdir, name, lines):
    with open(os.path.join(outdir, name + ".txt"), "w", encoding="utf-8") as out:
        out.writelines(lines)


def package_versions():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Version}\n"] + PACKAGES,
                            capture_output=True, text=True, check=True)
    return result.stdout


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.join(os.path.dirname(os.path.abspath(__file__)), "sources")
    os.makedirs(outdir, exist_ok=True)
    charmaps = {name: extract_charmap(name, outdir) for name in TWO_BYTE_CHARMAPS}
    code_points = set().union(*charmaps.values()) | extract_cp950(outdir)
    gb2312 = charmaps["GB2312"]
    unihan = read_unihan()
    with tempfile.TemporaryDirectory(prefix="make_extracts.") as workdir:
        lists = {name: opencc_lines(name, workdir) for name in OPENCC_CHARACTERS + OPENCC_PHRASES}
    # A GB18030 four-byte character may convert when Big5 holds it or a
    # form of it: a traditional form, or the symbol it is a width form of.
    simplified = {ord(l.split("\t")[0]) for l in lists["STCharacters"]
                  if len(l.split("\t")[0]) == 1}
    with_traditional = {int(l.split("\t")[0][2:], 16) for l in unihan
                        if l.split("\t")[1] == "kTraditionalVariant"}
    four_byte = (code_points | simplified | with_traditional | folded_code_points()) \
        - set(range(0x80))
    extract_gb18030(four_byte, outdir)
    extract_gb18030_runs(outdir)
    extract_hkscs_supplementary(outdir)
    code_points |= simplified | with_traditional
    extract_unihan(unihan, code_points, outdir)
    extract_unicode_data(outdir)
    for name in OPENCC_CHARACTERS:
        write_lines(outdir, name, [l for l in lists[name] if len(l.split("\t")[0]) == 1
                                   and ord(l.split("\t")[0]) in code_points])
    for name in OPENCC_PHRASES:
        lines = lists[name]
        if name == "STPhrases":
            # Only phrases that GB2312 text can hold can ever match.
            lines = [l for l in lines if all(ord(u) in gb2312 for u in l.split("\t")[0])]
        write_lines(outdir, name, lines)
    with open(os.path.join(outdir, "VERSIONS"), "w", encoding="ascii") as out:
        out.write(package_versions())


if __name__ == "__main__":
    main()
