#!/usr/bin/env python3
"""Writes a text corpus in GB2312 or Big5, of made-up or of real text.

Made-up text: lines of 10 to 60 characters, mostly hanzi, now and then a
short run of ASCII; every code is a valid hanzi of the encoding. Lines are
drawn from a seeded pool, so the same arguments always give the same file.

Real text: the Chinese manual pages of Debian's manpages-zh (simplified for
GB2312, traditional for Big5), encoded with iconv, which drops what the
encoding cannot hold, and repeated up to the size asked for.

Line ends: CR LF, LF only (so the whole file is one line), CR only (classic
Mac text), or mixed: each line's end drawn from the three.

With four-byte codes (GB2312 only): the same text with every Nth hanzi
replaced by a GB18030 four-byte code that GB2BIGFOUR holds, drawn with a
seed; the text is then GBK with four-byte codes, as GB18030 writes it.
"""
import argparse
import glob
import gzip
import os
import random
import subprocess
import struct

LINE_ENDS = {"crlf": [b"\r\n"], "lf": [b"\n"], "cr": [b"\r"], "mixed": [b"\r\n", b"\r", b"\n"]}
MANUALS = {"gb2312": "/usr/share/man/zh_CN", "big5": "/usr/share/man/zh_TW"}

POOL_LINES = 50_000
FOUR_BYTE_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engine",
                               "tables", "GB2BIGFOUR")


def hanzi_codes(encoding):
    """Every valid two-byte hanzi code of the encoding's common block."""
    codes = []
    if encoding == "gb2312":
        # Rows 0xB0-0xD7, trail 0xA1-0xFE; the last row ends at 0xD7F9.
        for lead in range(0xB0, 0xD8):
            for trail in range(0xA1, 0xFF):
                if lead == 0xD7 and trail > 0xF9:
                    break
                codes.append(bytes((lead, trail)))
    else:
        # 0xA440-0xC67E, trail 0x40-0x7E and 0xA1-0xFE.
        trails = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))
        for lead in range(0xA4, 0xC7):
            for trail in trails:
                if lead == 0xC6 and trail > 0x7E:
                    break
                codes.append(bytes((lead, trail)))
    return codes


def make_pool(encoding, seed):
    rng = random.Random(seed)
    codes = hanzi_codes(encoding)
    ascii_chars = [bytes((c,)) for c in range(0x20, 0x7F)]
    pool = []
    for _ in range(POOL_LINES):
        parts = []
        for _ in range(rng.randint(10, 60)):
            if rng.randrange(12) == 0:
                parts.extend(rng.choices(ascii_chars, k=rng.randint(1, 6)))
            else:
                parts.append(rng.choice(codes))
        pool.append(b"".join(parts))
    return pool


def real_lines(encoding):
    """The lines of the manual pages in `encoding`, in a fixed order."""
    pages = sorted(glob.glob(MANUALS[encoding] + "/man*/*.gz"))
    if not pages:
        raise SystemExit(f"no manual pages in {MANUALS[encoding]}: install manpages-zh")
    text = b"".join(gzip.open(page).read() for page in pages)
    encoded = subprocess.run(["iconv", "-c", "-f", "UTF-8", "-t", encoding.upper()], input=text,
                             stdout=subprocess.PIPE, check=False).stdout
    return encoded.split(b"\n")


def four_byte_codes():
    """The GB18030 four-byte codes that GB2BIGFOUR has an entry for."""
    with open(FOUR_BYTE_TABLE, "rb") as f:
        records = f.read()
    codes = []
    for at in range(0, len(records), 8):
        number = struct.unpack_from("<I", records, at)[0]
        number, fourth = divmod(number, 10)
        number, third = divmod(number, 126)
        first, second = divmod(number, 10)
        codes.append(bytes((0x81 + first, 0x30 + second, 0x81 + third, 0x30 + fourth)))
    return codes


def with_four_byte_codes(line, every, codes, rng):
    """`line` (GB2312) with every `every`-th hanzi replaced by a four-byte code."""
    out = bytearray()
    count = 0
    i = 0
    while i < len(line):
        if line[i] >= 0x81 and i + 1 < len(line):
            count += 1
            out += rng.choice(codes) if count % every == 0 else line[i : i + 2]
            i += 2
        else:
            out.append(line[i])
            i += 1
    return bytes(out)


def join_lines(lines, line_end, rng):
    """The lines, each followed by its line end."""
    ends = LINE_ENDS[line_end]
    if len(ends) == 1:
        return ends[0].join(lines) + ends[0]
    return b"".join(line + rng.choice(ends) for line in lines)


def write_corpus(encoding, megabytes, output, line_end="crlf", seed=20261211, real=False,
                 four_byte_every=0):
    """Writes about `megabytes` MiB of text, ending after a line end."""
    rng = random.Random(seed + 1)
    target = megabytes * 1024 * 1024
    if real:
        lines = real_lines(encoding)
        if four_byte_every:
            codes = four_byte_codes()
            lines = [with_four_byte_codes(line, four_byte_every, codes, rng) for line in lines]
        draw = lambda: lines
    else:
        pool = make_pool(encoding, seed)
        if four_byte_every:
            codes = four_byte_codes()
            pool = [with_four_byte_codes(line, four_byte_every, codes, rng) for line in pool]
        draw = lambda: rng.choices(pool, k=20_000)
    written = 0
    with open(output, "wb") as out:
        while written < target:
            block = join_lines(draw(), line_end, rng)
            if written + len(block) > target:
                # Ends after a line end, so that no character is cut in two.
                cut = max(block.rfind(end, 0, target - written) for end in LINE_ENDS[line_end])
                block = block[: cut + 1] + (b"\n" if block[cut : cut + 2] == b"\r\n" else b"")
                out.write(block)
                break
            out.write(block)
            written += len(block)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("encoding", choices=["gb2312", "big5"])
    parser.add_argument("megabytes", type=int)
    parser.add_argument("output")
    parser.add_argument("--line-end", choices=list(LINE_ENDS), default="crlf")
    parser.add_argument("--real", action="store_true", help="the manual pages, not made-up text")
    parser.add_argument("--seed", type=int, default=20261211)
    parser.add_argument("--four-byte-every", type=int, default=0, metavar="N",
                        help="replace every Nth hanzi by a GB18030 four-byte code (GB2312 only)")
    args = parser.parse_args()
    if args.four_byte_every and args.encoding != "gb2312":
        parser.error("--four-byte-every is for GB2312 text")
    write_corpus(args.encoding, args.megabytes, args.output, args.line_end, args.seed, args.real,
                 args.four_byte_every)


if __name__ == "__main__":
    main()
