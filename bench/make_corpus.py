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
"""
import argparse
import glob
import gzip
import random
import subprocess

LINE_ENDS = {"crlf": [b"\r\n"], "lf": [b"\n"], "cr": [b"\r"], "mixed": [b"\r\n", b"\r", b"\n"]}
MANUALS = {"gb2312": "/usr/share/man/zh_CN", "big5": "/usr/share/man/zh_TW"}

POOL_LINES = 50_000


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


def join_lines(lines, line_end, rng):
    """The lines, each followed by its line end."""
    ends = LINE_ENDS[line_end]
    if len(ends) == 1:
        return ends[0].join(lines) + ends[0]
    return b"".join(line + rng.choice(ends) for line in lines)


def write_corpus(encoding, megabytes, output, line_end="crlf", seed=20261211, real=False):
    """Writes about `megabytes` MiB of text, ending after a line end."""
    rng = random.Random(seed + 1)
    target = megabytes * 1024 * 1024
    if real:
        lines = real_lines(encoding)
        draw = lambda: lines
    else:
        pool = make_pool(encoding, seed)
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
    args = parser.parse_args()
    write_corpus(args.encoding, args.megabytes, args.output, args.line_end, args.seed, args.real)


if __name__ == "__main__":
    main()
