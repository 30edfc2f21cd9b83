#!/usr/bin/env python3
"""Every GBK code, GB18030's two-byte codes beyond it, every GB18030
four-byte code of a character with a form in Big5, and every CP950 and HKSCS
code through quendrel-convert, each checked against Python's codecs and the
published lists. Every record of the
four-byte table GB2BIGFOUR (beside SOURCES_DIR) must be among the codes
checked.

Usage: check_full_tables.py QUENDREL_CONVERT SOURCES_DIR

The codes are read with Python's codecs gbk, gb18030, cp950 and big5hkscs.
A symbol (any character but a CJK ideograph) that the other side holds
converts to itself there, and Big5's name dot ‧ to GB's ·. Otherwise, where
the strict conversion (--strict) gives a counterpart, the full one must give
the same bytes. Elsewhere the expected character follows from
OpenCC's lists and Unihan (the extracts in SOURCES_DIR): GB to Big5, the
first traditional form (through its Taiwan variant) that CP950 holds, else
the character itself, else a width, vertical or small form of the same
symbol (Python's unicodedata), else two spaces; Big5 to GB the same with
the simplified forms and GBK. The Big5 output must be the code CP950 gives
the character, the GB output the code GBK gives it.
"""

import os
import subprocess
import sys
import unicodedata

FOLD_TAGS = ("<wide>", "<narrow>", "<vertical>", "<small>")
SPACES = b"  "


def read_list(sources, name):
    result = {}
    with open(os.path.join(sources, name + ".txt"), encoding="utf-8") as f:
        for line in f:
            key, values = line.rstrip("\n").split("\t")
            if len(key) == 1:
                result[key] = [v for v in values.split(" ") if len(v) == 1]
    return result


def read_unihan(sources, field):
    result = {}
    with open(os.path.join(sources, "Unihan_Variants.txt"), encoding="utf-8") as f:
        for line in f:
            cp, name, value = line.rstrip("\n").split("\t")
            if name == field:
                result[chr(int(cp[2:], 16))] = [chr(int(v.split("<")[0][2:], 16))
                                                for v in value.split()]
    return result


def fold(c):
    parts = unicodedata.decomposition(c).split()
    return chr(int(parts[1], 16)) if len(parts) == 2 and parts[0] in FOLD_TAGS else c


def encodes(c, codec):
    """The code of `c` in `codec` when it reads back as `c` (not a best fit)."""
    try:
        code = c.encode(codec)
    except UnicodeEncodeError:
        return None
    return code if code.decode(codec) == c else None


def is_hanzi(c):
    cp = ord(c)
    return (0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF
            or cp >= 0x20000)


# Big5's name dot, and the dot GB text writes for it.
NAME_DOT = {"\u2027": "\u00b7"}


def same_symbol(c, codec):
    """The code of symbol `c`, or of the dot GB writes for it, in `codec`."""
    return None if is_hanzi(c) else encodes(NAME_DOT.get(c, c) if codec == "gbk" else c, codec)


def decodes(b, codec):
    try:
        text = b.decode(codec)
    except UnicodeDecodeError:
        return None
    return text if len(text) == 1 else None


class Rules:
    def __init__(self, sources):
        self.st = read_list(sources, "STCharacters")
        self.tw = read_list(sources, "TWVariants")
        self.tw_rev = read_list(sources, "TWVariantsRev")
        self.ts = read_list(sources, "TSCharacters")
        self.trad = read_unihan(sources, "kTraditionalVariant")
        self.simp = read_unihan(sources, "kSimplifiedVariant")
        self.folded = {}

    def same_symbol(self, c, codec):
        """Characters of `codec` that are forms of the symbol `c` is a form of."""
        if not self.folded:
            for cp in range(0x10000):
                self.folded.setdefault(fold(chr(cp)), []).append(chr(cp))
        return [x for x in self.folded.get(fold(c), []) if len(encodes(x, codec) or b"") == 2]

    def traditional(self, u):
        forms = []
        for x in self.st.get(u, [u]):
            forms += self.tw.get(x, []) + [x]
        forms += self.trad.get(u, []) + [u]
        return [x for x in forms if encodes(x, "cp950")]

    def simplified(self, v):
        forms = []
        for x in self.tw_rev.get(v, []) + [v]:
            forms += self.ts.get(x, [x])
        forms += self.simp.get(v, [])
        found = [x for x in forms if x != v and encodes(x, "gbk")]
        return found + ([v] if encodes(v, "gbk") else [])


def convert(program, option, codes, strict=False):
    text = b"".join(code + b"\r\n" for code in codes)
    # The code tables alone.
    args = [program, option, "--no-phrases"] + (["--strict"] if strict else [])
    out = subprocess.run(args, input=text, capture_output=True, check=True).stdout
    lines = out.split(b"\r\n")
    assert lines[-1] == b"" and len(lines) == len(codes) + 1, "one line per code"
    return lines[:-1]


def check(failures, what, code, got, want):
    if got != want:
        failures.append(f"{what} {code.hex()}: got {got!r}, expected {want!r}")


def expected(forms, symbols, codec):
    if forms:
        return [encodes(forms[0], codec)]
    if symbols:
        return [encodes(s, codec) for s in symbols]
    return [SPACES]


def check_gb_to_big5(program, rules, failures):
    codes, chars = [], []
    for lead in range(0x81, 0xFF):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFF)):
            code = bytes([lead, trail])
            # GBK's codes, and GB18030's two-byte codes beyond them.
            u = decodes(code, "gbk") or decodes(code, "gb18030")
            if u is not None:
                codes.append(code)
                chars.append(u)
    # Four-byte codes of characters that CP950 holds or that have a form
    # there: beyond the Basic Multilingual Plane those that OpenCC or Unihan
    # give a traditional form.
    beyond = sorted({ord(k) for k in list(rules.st) + list(rules.trad) if ord(k) > 0xFFFF})
    for cp in list(range(0x80, 0x10000)) + beyond:
        u = chr(cp)
        if 0xD800 <= cp < 0xE000 or encodes(u, "gbk"):
            continue
        code = encodes(u, "gb18030")
        if code is not None and len(code) == 4:
            codes.append(code)
            chars.append(u)
    # GB18030's versions disagree on a few codes (U+FE10..U+FE19 have
    # two-byte codes since 2005): those beyond GBK that the C library reads as
    # another character, or not at all, are left out. With -c iconv passes
    # over a code it cannot read instead of stopping there, and the lines
    # stay in step.
    read = subprocess.run(["iconv", "-c", "-f", "GB18030", "-t", "UTF-8"],
                          input=b"\n".join(codes), capture_output=True).stdout
    agreed = [decodes(c, "gbk") is not None or r == u.encode() for c, u, r in
              zip(codes, chars, read.decode("utf-8", "replace").encode().split(b"\n"))]
    checked_four = {c for c, same in zip(codes, agreed) if same and len(c) == 4}
    full = convert(program, "--gb-to-big5", codes)
    strict = convert(program, "--gb-to-big5", codes, strict=True)
    for code, u, got, old, same in zip(codes, chars, full, strict, agreed):
        if not same:
            continue
        if same_symbol(u, "cp950"):
            check(failures, f"GB to Big5, the symbol {u}", code, got, same_symbol(u, "cp950"))
            continue
        if len(code) == 2 and old != SPACES:
            check(failures, "GB to Big5, kept", code, got, old)
            continue
        want = expected(rules.traditional(u), rules.same_symbol(u, "cp950"), "cp950")
        if got not in want:
            check(failures, f"GB to Big5 {u}", code, got, want[0])
    return len(codes), checked_four


def check_big5_to_gb(program, rules, failures):
    codes, chars = [], []
    for lead in range(0x81, 0xFF):
        for trail in list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)):
            code = bytes([lead, trail])
            v = decodes(code, "cp950") or decodes(code, "big5hkscs")
            if v is not None:
                codes.append(code)
                chars.append(v)
    full = convert(program, "--big5-to-gb", codes)
    strict = convert(program, "--big5-to-gb", codes, strict=True)
    for code, v, got, old in zip(codes, chars, full, strict):
        if same_symbol(v, "gbk"):
            check(failures, f"Big5 to GB, the symbol {v}", code, got, same_symbol(v, "gbk"))
            continue
        if old != SPACES:
            check(failures, "Big5 to GB, kept", code, got, old)
            continue
        want = expected(rules.simplified(v), rules.same_symbol(v, "gbk"), "gbk")
        if got not in want:
            check(failures, f"Big5 to GB {v}", code, got, want[0])
    return len(codes)


def four_byte_code(number):
    """The GB18030 four-byte code numbered `number` from 81 30 81 30."""
    number, fourth = divmod(number, 10)
    number, third = divmod(number, 126)
    first, second = divmod(number, 10)
    return bytes([first + 0x81, second + 0x30, third + 0x81, fourth + 0x30])


def check_four_byte_records(sources, checked, failures):
    """Every record of GB2BIGFOUR is the code of a character checked above."""
    with open(os.path.join(os.path.dirname(os.path.abspath(sources)), "GB2BIGFOUR"), "rb") as f:
        table = f.read()
    records = [four_byte_code(int.from_bytes(table[at:at + 4], "little"))
               for at in range(0, len(table), 8)]
    for code in records:
        if code not in checked:
            failures.append(f"four-byte record {code.hex()} is not among the codes checked")
    return len(records)


def main():
    program, sources = sys.argv[1:3]
    rules = Rules(sources)
    failures = []
    gb, checked_four = check_gb_to_big5(program, rules, failures)
    big5 = check_big5_to_gb(program, rules, failures)
    records = check_four_byte_records(sources, checked_four, failures)
    for failure in failures[:40]:
        print("FAIL:", failure)
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{gb} GB codes (every one of the {records} four-byte records among them) and "
          f"{big5} Big5 codes checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
