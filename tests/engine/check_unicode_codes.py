#!/usr/bin/env python3
"""Every character through code points, read back with Python's codecs:
- every code point of the Basic Multilingual Plane but the surrogates and the
  line ends, and a sample beyond it, from UTF-8 into GB18030 and into UTF-8:
  each arrives as one character, itself unless it is a hanzi the conversion
  changes to another hanzi;
- every Big5-HKSCS code into GB18030, and every GBK code and GB18030
  four-byte code into UTF-8: nothing is lost, each arrives as one character
  and none as two spaces (the GB and Big5 side read some codes otherwise than
  Python's codecs do, as the code tables read them); an HKSCS code of a
  character beyond the Basic Multilingual Plane arrives in UTF-8 as itself.
Characters of the private use area, and those GB18030-2022 moved, are not
compared in GB18030.

Usage: check_unicode_codes.py QUENDREL_CONVERT
"""
import re
import subprocess
import sys

HANZI = re.compile("[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff\U00020000-\U0003ffff]")
# GB18030-2022 gave these the two-byte codes that its 2005 edition, which
# Python's codec follows, gave characters of the private use area; glibc's
# charmap, which the program follows, has the 2022 codes.
MOVED_IN_2022 = {0x1E3F} | set(range(0x9FB4, 0x9FBC)) | set(range(0xFE10, 0xFE1A))


def private(char):
    return 0xE000 <= ord(char) <= 0xF8FF


def run(arguments, data):
    result = subprocess.run(arguments, input=data, capture_output=True)
    if result.returncode != 0:
        sys.exit(f"{arguments[1:]}: exit {result.returncode}: {result.stderr.decode()}")
    return result.stdout


def check(name, sources, output, same=True):
    """Each source character against its line of output: one character, not
    a space; with `same`, itself unless a hanzi became another hanzi."""
    lines = output.split("\n")
    if len(lines) != len(sources) + 1:
        return [f"{name}: {len(lines) - 1} lines for {len(sources)}"]
    failures = []
    for source, line in zip(sources, lines):
        if ord(source) in MOVED_IN_2022 or (same and private(source)):
            continue
        changed = line != source and not (HANZI.fullmatch(source) and HANZI.fullmatch(line))
        if len(line) != 1 or (line == " " != source) or (same and changed):
            failures.append(f"{name}: U+{ord(source):04X} {source!r} became {line!r}")
    return failures


def codes(codec, leads, trails):
    """(bytes, character) of every two-byte code the codec decodes to one
    character."""
    found = []
    for lead in leads:
        for trail in trails:
            code = bytes((lead, trail))
            try:
                text = code.decode(codec)
            except UnicodeDecodeError:
                continue
            if len(text) == 1:
                found.append((code, text))
    return found


def main(program):
    failures = []
    points = [chr(c) for c in range(0x20, 0x10000)
              if not 0xD800 <= c <= 0xDFFF and c not in (0x0A, 0x0D)]
    points += [chr(c) for c in range(0x10000, 0x110000, 97)]
    text = "".join(p + "\n" for p in points).encode()
    gb18030 = run([program, "--big5-to-gb", "--from", "utf-8", "--to", "gb18030"], text)
    failures += check("UTF-8 to GB18030", points, gb18030.decode("gb18030"))
    for direction in ("--gb-to-big5", "--big5-to-gb"):
        utf8 = run([program, direction, "--from", "utf-8", "--to", "utf-8"], text)
        failures += check(f"{direction} UTF-8 to UTF-8", points, utf8.decode("utf-8"))

    hkscs = codes("big5hkscs", range(0x81, 0xFF), range(0x40, 0xFF))
    output = run([program, "--big5-to-gb", "--force", "--to", "gb18030"],
                 b"".join(code + b"\n" for code, _ in hkscs))
    failures += check("Big5-HKSCS to GB18030", [c for _, c in hkscs], output.decode("gb18030"),
                      same=False)
    beyond = [(code, c) for code, c in hkscs if ord(c) > 0xFFFF]
    output = run([program, "--big5-to-gb", "--force", "--to", "utf-8"],
                 b"".join(code + b"\n" for code, _ in beyond))
    failures += check("Big5-HKSCS beyond the plane to UTF-8", [c for _, c in beyond],
                      output.decode("utf-8"))

    gbk = codes("gbk", range(0x81, 0xFF), range(0x40, 0xFF))
    four = [(bytes((a, b, c, d)), None) for a in range(0x81, 0x85) for b in range(0x30, 0x3A)
            for c in range(0x81, 0xFF) for d in range(0x30, 0x3A)]
    four = [(code, code.decode("gb18030")) for code, _ in four
            if len(code.decode("gb18030", "replace")) == 1
            and code.decode("gb18030", "replace") != "\ufffd"]
    gb = gbk + four
    output = run([program, "--gb-to-big5", "--force", "--to", "utf-8"],
                 b"".join(code + b"\n" for code, _ in gb))
    failures += check("GBK and GB18030 to UTF-8", [c for _, c in gb], output.decode("utf-8"),
                      same=False)

    for failure in failures[:40]:
        print(failure)
    print(f"{len(points)} code points, {len(hkscs)} HKSCS codes, {len(gbk)} GBK codes and "
          f"{len(four)} four-byte codes checked; {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
