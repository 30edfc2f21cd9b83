#!/usr/bin/env python3
"""Generates UNICODEMAP, the tables that convert text read as code points:
UTF-8, and GB or Big5 text decoded to it.

Usage: make_charmap.py [OUTPUT_DIR]   (default: the folder of this script)

The characters are chosen by make_tables.py's rules, from the same extracts
in sources/, so that simplified text converts to the same traditional
characters whether it comes as GBK or as UTF-8, and back:
  simplified -> traditional   for a character GBK holds, the one the code
                              table GB2BIGFULL gives, where that is a hanzi
                              of its own; for any other character the first
                              of its traditional forms that Big5 holds, else
                              OpenCC's first
  traditional -> simplified   likewise from BIG2GBFULL, else the first
                              simplified form GBK holds, else OpenCC's first
Symbols stay as they are: only hanzi change, and only to hanzi of the Basic
Multilingual Plane. Writing GBK or Big5, a character the encoding lacks
becomes what the code tables give for it (a form of it the encoding holds),
else nothing (two spaces).

Layout, used in place (all numbers little-endian): u32 "QUNI", u32 count of
sections, then for each u32 offset and u32 size; the sections, in order:
  0 S2T, 1 T2S    code point -> code point, 0 where it stays
  2 TO_GBK        code point -> GBK code (lead byte << 8 | trail), 0 none
  3 TO_BIG5       code point -> Big5 code as CP950 holds it, 0 none
  4 TO_GB_FOUR    code point -> the number of its GB18030 four-byte code + 1
                  (from 81 30 81 30 on), 0 where it has none
  5 FROM_GB       u16 by (lead - 0x81) * 256 + trail: GBK code, or one of
                  GB18030's two-byte codes beyond it -> code point
  6 FROM_BIG5     u32 by (lead - 0x81) * 256 + trail: Big5, CP950 or HKSCS
                  code -> code point, HKSCS's beyond the Basic Multilingual
                  Plane too
  7 FROM_GB_FOUR  u16 by number: a four-byte code of the Basic Multilingual
                  Plane -> code point
  8 S2T_PHRASES, 9 T2S_PHRASES
                  make_phrases.py's phrases, chosen as it chooses them, in its
                  layout over code points written as UTF-16BE: the phrases
                  whose source and target have as many characters, all of the
                  Basic Multilingual Plane and none below U+0100; kept when
                  OpenCC cuts the text into them or they change what the
                  character map gives
  10 TO_GB18030   code point -> the GB18030 two-byte code of a character GBK
                  lacks, 0 none
Sections 0 to 4 cover the Basic Multilingual Plane in two levels: 256 u16
page numbers, one per high byte of the code point, then the pages, 256 u16
entries each; page 0, all zeros, stands for every page without an entry.
"""

import os
import re
import sys

import make_phrases as phrases
import make_tables as tables

HERE = os.path.dirname(os.path.abspath(__file__))
MAGIC = b"QUNI"
LEADS = range(0x81, 0xFF)
# The four-byte codes of the Basic Multilingual Plane: 84 31 A4 39 is the last.
BMP_FOUR_BYTE_CODES = 39420


def is_hanzi(cp):
    return 0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF \
        or 0x20000 <= cp <= 0x3FFFF


def changes_to(cp, target):
    """Whether a map entry cp -> target may stand: hanzi to another hanzi,
    both of the Basic Multilingual Plane."""
    return target is not None and target != cp and cp <= 0xFFFF and target <= 0xFFFF \
        and is_hanzi(cp) and is_hanzi(target)


def first_held(order, held):
    """The first of `order` that `held` holds, else the first, else None."""
    return next((x for x in order if x in held), order[0] if order else None)


def simplified_to_traditional(full, gb2big):
    cp950 = full.big5
    result = {}
    domain = set(full.st) | set(full.trad_unihan) | set(full.gb_of)
    for u in sorted(domain):
        target = None
        if u in full.gb_of and full.gb_of[u] in gb2big:
            target = cp950.get(gb2big[full.gb_of[u]])
        # The code table's choice stands, itself included, where it is a hanzi.
        if target is not None and not is_hanzi(target):
            target = None
        if target is None:
            order = [u] if u in tables.KEEP_SELF else \
                tables.unique(tables.taiwan_forms(full, u) + full.trad_unihan.get(u, []) + [u])
            target = first_held(order, full.big5_of)
        if changes_to(u, target):
            result[u] = target
    return result


def traditional_to_simplified(full, big2gb, reading):
    result = {}
    reading_of = {}
    for c in sorted(reading):
        reading_of.setdefault(reading[c], c)
    domain = set(full.ts) | set(full.tw_rev) | set(full.simp_unihan) | set(reading_of)
    for v in sorted(domain):
        target = None
        if v in reading_of and reading_of[v] in big2gb:
            target = full.gb.get(big2gb[reading_of[v]])
        if target is not None and not is_hanzi(target):
            target = None
        if target is None:
            forms = [x for x in tables.simplified_forms(full, v) + full.simp_unihan.get(v, [])
                     if x != v]
            target = first_held(forms, full.gb_of)
        if changes_to(v, target):
            result[v] = target
    return result


def to_big5(full, strict, gb2big):
    """Code point -> the Big5 code written for it: its own (the standard
    one where CP950 has it twice, as 十 at A451 and A2CC), else the code
    table's for its GBK code, else the first of its counterparts."""
    result = {}
    for u in range(0x80, 0x10000):
        if u in strict.big5_of:
            result[u] = strict.big5_of[u]
        elif u in full.big5_of:
            result[u] = full.big5_of[u]
        elif u in full.gb_of:
            if full.gb_of[u] in gb2big:
                result[u] = gb2big[full.gb_of[u]]
        else:
            codes = tables.counterpart_candidates(full, u)
            if codes:
                result[u] = codes[0]
    return result


def to_gbk(full, big2gb, reading):
    reading_of = {}
    for c in sorted(reading):
        reading_of.setdefault(reading[c], c)
    result = {}
    for v in range(0x80, 0x10000):
        if v in full.gb_of:
            result[v] = full.gb_of[v]
        elif v in reading_of:
            if reading_of[v] in big2gb:
                result[v] = big2gb[reading_of[v]]
        else:
            forms = tables.gbk_forms(full, v)
            if forms:
                result[v] = full.gb_of[forms[0]]
    return result


def utf16(text):
    return text.encode("utf-16-be")


def keep_phrases(found, words, char_map, target_codes):
    """(source -> target) as UTF-16BE, and the sources that change what the
    character map gives. As make_phrases.py keeps them, a character of the
    target that the GB2312 or Big5 side lacks is the one the map gives."""
    kept = {}
    changing = set()
    for source, target in found.items():
        if len(source) < 2 or len(source) != len(target) \
                or any(not 0x100 <= ord(c) <= 0xFFFF for c in source + target):
            continue
        by_map = "".join(chr(char_map.get(ord(c), ord(c))) for c in source)
        target = "".join(t if t in target_codes else m for t, m in zip(target, by_map))
        if target != by_map:
            changing.add(utf16(source))
        if source in words or target != by_map:
            kept[utf16(source)] = utf16(target)
    return kept, changing


def phrase_tables(s2t, t2s):
    gb, big5 = phrases.encoders()
    gb_phrases, big5_phrases, big5_words = phrases.phrase_sets(big5)
    result = []
    for name, found, words, char_map, codes in [("S2T", gb_phrases, gb_phrases, s2t, big5),
                                                ("T2S", big5_phrases, big5_words, t2s, gb)]:
        kept, changing = keep_phrases(found, words, char_map, codes)
        data, longest = phrases.table_bytes(kept, changing)
        print(f"UNICODEMAP: {name} {len(kept)} phrases, longest {longest} characters, "
              f"{len(data)} bytes")
        result.append(data)
    return result


def hkscs_supplementary():
    """HKSCS's codes of characters beyond the Basic Multilingual Plane."""
    codes = {}
    line_re = re.compile(r"^<U([0-9A-F]{8})>\s+/x([0-9a-f]{2})/x([0-9a-f]{2})\s")
    with open(os.path.join(tables.SOURCES, "BIG5-HKSCS-SUPPLEMENTARY.charmap"),
              encoding="ascii") as f:
        for line in f:
            m = line_re.match(line)
            if m:
                codes[int(m.group(2) + m.group(3), 16)] = int(m.group(1), 16)
    return codes


def gb18030_two_bytes():
    """GB18030's two-byte codes that GBK lacks: code -> code point."""
    codes = {}
    line_re = re.compile(r"^<U([0-9A-F]{4})>\s+/x([0-9a-f]{2})/x([0-9a-f]{2})\s")
    with open(os.path.join(tables.SOURCES, "GB18030-BMP.charmap"), encoding="ascii") as f:
        for line in f:
            m = line_re.match(line)
            if m:
                codes[int(m.group(2) + m.group(3), 16)] = int(m.group(1), 16)
    return codes


def four_byte_runs():
    """(first code point, last code point, number of the first's code)."""
    runs = []
    line_re = re.compile(r"^<U([0-9A-F]{4})>(?:\.\.<U([0-9A-F]{4})>)?\s+"
                         r"/x([0-9a-f]{2})/x([0-9a-f]{2})/x([0-9a-f]{2})/x([0-9a-f]{2})\s")
    with open(os.path.join(tables.SOURCES, "GB18030-BMP.charmap"), encoding="ascii") as f:
        for line in f:
            m = line_re.match(line)
            if m:
                first = int(m.group(1), 16)
                last = int(m.group(2), 16) if m.group(2) else first
                number = tables.four_byte_number([int(m.group(i), 16) for i in range(3, 7)])
                runs.append((first, last, number))
    return runs


def two_level(entries):
    """Code point -> u16 value over the Basic Multilingual Plane, in pages."""
    pages = [bytes(512)]
    index = bytearray()
    for high in range(256):
        page = bytearray()
        for low in range(256):
            page += entries.get(high << 8 | low, 0).to_bytes(2, "little")
        if any(page):
            index += len(pages).to_bytes(2, "little")
            pages.append(bytes(page))
        else:
            index += bytes(2)
    return bytes(index) + b"".join(pages)


def by_code(codes, size):
    """Two-byte code -> code point, by (lead - 0x81) * 256 + trail."""
    out = bytearray()
    for lead in LEADS:
        for trail in range(256):
            out += codes.get(lead << 8 | trail, 0).to_bytes(size, "little")
    return bytes(out)


def sections():
    strict = tables.strict_sources()
    gb2big = tables.build_gb2big(strict)
    big2gb = tables.build_big2gb(strict, gb2big, tables.build_alternatives(strict, gb2big))
    full = tables.full_sources()
    full_gb2big = tables.build_full_gb2big(full, gb2big)
    reading = tables.big5_reading()
    full_big2gb = tables.build_full_big2gb(full, big2gb)
    runs = four_byte_runs()
    four = {}
    for first, last, number in runs:
        for n in range(last - first + 1):
            four[first + n] = number + n
    assert len(four) <= BMP_FOUR_BYTE_CODES
    extra = gb18030_two_bytes()
    assert not set(extra) & set(full.gb)
    s2t = simplified_to_traditional(full, full_gb2big)
    t2s = traditional_to_simplified(full, full_big2gb, reading)
    print(f"UNICODEMAP: {len(s2t)} characters simplified to traditional, {len(t2s)} back; "
          f"{len(four)} four-byte codes")
    return [
        two_level(s2t),
        two_level(t2s),
        two_level(to_gbk(full, full_big2gb, reading)),
        two_level(to_big5(full, strict, full_gb2big)),
        two_level({u: n + 1 for u, n in four.items()}),
        by_code({**full.gb, **extra}, 2),
        by_code({**hkscs_supplementary(), **reading}, 4),
        b"".join(four_to_unicode(four)),
    ] + phrase_tables(s2t, t2s) + [two_level({u: c for c, u in extra.items()})]


def four_to_unicode(four):
    by_number = {n: u for u, n in four.items()}
    return [by_number.get(n, 0).to_bytes(2, "little") for n in range(BMP_FOUR_BYTE_CODES)]


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else HERE
    os.makedirs(outdir, exist_ok=True)
    parts = sections()
    header = bytearray(MAGIC + len(parts).to_bytes(4, "little"))
    offset = len(header) + 8 * len(parts)
    body = bytearray()
    for part in parts:
        while (offset + len(body)) % 16:
            body.append(0)
        header += (offset + len(body)).to_bytes(4, "little") + len(part).to_bytes(4, "little")
        body += part
    with open(os.path.join(outdir, "UNICODEMAP"), "wb") as f:
        f.write(header + body)
    print(f"UNICODEMAP: {len(header) + len(body)} bytes")


if __name__ == "__main__":
    main()
