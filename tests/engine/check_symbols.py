#!/usr/bin/env python3
"""Every symbol that both GBK and CP950 hold comes back as itself: each
symbol row of both sides through quendrel-convert, by the code tables alone
(--no-phrases), by phrase and with --local-words, checked against Python's
codecs gbk and cp950.

Usage: check_symbols.py QUENDREL_CONVERT

A symbol is any character but a CJK ideograph. GB to Big5, a GBK code of a
symbol that CP950 holds gives CP950's code of it, and Big5 to GB a CP950
code of a symbol that GBK holds GBK's code of it, so that GB -> Big5 -> GB
gives each symbol's GBK code back. Besides the rows the codecs pair:
Big5's name dot ‧ (A145) gives GB's · (A1A4), and by phrase the euro sign
goes both ways, CP936's single byte 0x80 to CP950's A3E1 and back (Python's
gbk has no euro sign).
"""

import subprocess
import sys

MODES = [["--no-phrases"], [], ["--local-words"]]
BY_PHRASE = [[], ["--local-words"]]
GB_EURO, BIG5_EURO = b"\x80", b"\xa3\xe1"
NAME_DOT, GB_DOT = b"\xa1\x45", b"\xa1\xa4"


def is_hanzi(c):
    cp = ord(c)
    return (0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF
            or cp >= 0x20000)


def decodes(code, codec):
    try:
        text = code.decode(codec)
    except UnicodeDecodeError:
        return None
    return text if len(text) == 1 else None


def encodes(c, codec):
    """The code of `c` in `codec` when it reads back as `c` (not a best fit)."""
    try:
        code = c.encode(codec)
    except UnicodeEncodeError:
        return None
    return code if len(code) == 2 and code.decode(codec) == c else None


def symbol_rows(source, target):
    """(code, symbol, the target's code) for every two-byte code of `source`
    whose symbol `target` holds."""
    rows = []
    trails = list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))
    for lead in range(0x81, 0xFF):
        for trail in trails:
            code = bytes([lead, trail])
            c = decodes(code, source)
            if c is not None and not is_hanzi(c) and encodes(c, target):
                rows.append((code, c, encodes(c, target)))
    return rows


def convert(program, option, mode, codes):
    text = b"".join(code + b"\r\n" for code in codes)
    out = subprocess.run([program, option] + mode, input=text, capture_output=True,
                         check=True).stdout
    lines = out.split(b"\r\n")
    assert lines[-1] == b"" and len(lines) == len(codes) + 1, "one line per code"
    return lines[:-1]


def check(failures, what, mode, code, got, want):
    if got != want:
        failures.append(f"{what} {' '.join(mode) or 'by phrase'}: {code.hex()} gave"
                        f" {got.hex() or 'nothing'}, expected {want.hex()}")


def main():
    program = sys.argv[1]
    gb_rows = symbol_rows("gbk", "cp950")
    big5_rows = symbol_rows("cp950", "gbk")
    failures = []
    for mode in MODES:
        to_big5 = convert(program, "--gb-to-big5", mode, [r[0] for r in gb_rows] + [GB_EURO])
        for (code, c, want), got in zip(gb_rows, to_big5):
            check(failures, f"GB to Big5 {c}", mode, code, got, want)
        to_gb = convert(program, "--big5-to-gb", mode,
                        [r[0] for r in big5_rows] + [NAME_DOT, BIG5_EURO])
        for (code, c, want), got in zip(big5_rows, to_gb):
            check(failures, f"Big5 to GB {c}", mode, code, got, want)
        check(failures, "Big5 to GB, the name dot", mode, NAME_DOT, to_gb[-2], GB_DOT)
        back = convert(program, "--big5-to-gb", mode, to_big5[:-1])
        for (code, c, _), got in zip(gb_rows, back):
            # Where GBK holds a symbol twice, the code it writes it with.
            check(failures, f"GB to Big5 to GB {c}", mode, code, got, encodes(c, "gbk"))
        if mode in BY_PHRASE:
            check(failures, "GB to Big5, the euro sign", mode, GB_EURO, to_big5[-1], BIG5_EURO)
            check(failures, "Big5 to GB, the euro sign", mode, BIG5_EURO, to_gb[-1], GB_EURO)
    for failure in failures[:40]:
        print("FAIL:", failure)
    print(f"{len(gb_rows)} GBK and {len(big5_rows)} CP950 symbol rows checked in {len(MODES)}"
          f" modes, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
