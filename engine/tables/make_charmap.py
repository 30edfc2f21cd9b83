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
                  make_phrases.py's phrase tables of OpenCC's s2tw and tw2s,
                  their phrases, inner phrases and singles, in its layout
                  over code points written as UTF-16BE (a single's code is
                  its code point); targets of another length too
  10 TO_GB18030   code point -> the GB18030 two-byte code of a character GBK
                  lacks, 0 none
  11 S2T_LOCAL, 12 T2S_LOCAL
                  likewise, of s2twp and tw2sp: the readers' words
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


class Decoder:
    """The text of a phrase table's codes: ASCII bytes, and pairs of the
    charmap; None for a pair it lacks (two spaces, a code beyond it)."""

    def __init__(self, pairs):
        self.pairs = pairs

    def pair(self, code):
        return self.pairs.get(int.from_bytes(code, "big"))

    def __call__(self, data):
        out = []
        i = 0
        while i < len(data):
            if data[i] < 0x80:
                out.append(chr(data[i]))
                i += 1
                continue
            u = self.pair(data[i:i + 2])
            if u is None:
                return None
            out.append(u)
            i += 2
        return "".join(out)


class UnicodePhrases:
    """make_phrases.py's phrases and singles of one table, over code points:
    the same sources, the same targets. A character of a target of the
    source's length that the target encoding lacks is the one the code
    points would give without the phrase, as make_phrases.py keeps the code
    table's there."""

    def __init__(self, made, source, target, char_map):
        phrases, singles = made
        self.char_map = char_map
        self.singles = {}
        for code, result in singles.items():
            u = source.pair(code) if len(code) == 2 else None
            t = target(result)
            if u is not None and t and t != self.by_map(u):
                self.singles[u] = t
        self.kept = {}
        self.changing = set()
        self.dropped = 0
        for code, (result, inner) in phrases.kept.items():
            s = "".join(source.pair(code[i:i + 2]) for i in range(0, len(code), 2))
            t = self.target_of(s, result, target)
            if t is None or len(t) > MOST_GROWTH * len(s) \
                    or any(not 0x80 <= ord(c) <= 0xFFFF for c in s) \
                    or any(ord(c) > 0xFFFF for c in t):
                self.dropped += 1
                continue
            if t != self.plain(s):
                self.changing.add(utf16(s))
            self.kept[utf16(s)] = (utf16(t), inner)

    def by_map(self, u):
        return chr(self.char_map.get(ord(u), ord(u)))

    def plain(self, text):
        return "".join(self.singles.get(u) or self.by_map(u) for u in text)

    def target_of(self, s, result, target):
        if len(result) != 2 * len(s):
            return target(result)
        return "".join(target.pair(result[2 * i:2 * i + 2]) or self.plain(u)
                       for i, u in enumerate(s))

    def table(self):
        singles = {utf16(u): utf16(t) for u, t in self.singles.items()}
        return phrases.table_bytes(self.kept, self.changing, singles, set())


# A target has at most this many code points for each of its source's.
MOST_GROWTH = 3


def phrase_tables(s2t, t2s):
    """S2T, T2S, and with the readers' words S2T_LOCAL, T2S_LOCAL."""
    src = phrases.Sources()
    gb = Decoder({c: u for u, c in src.gb.items()})
    big5 = Decoder({c: u for u, c in src.big5.items()})
    big5_target = Decoder({**{c: u for c, u in phrases.load_charmap("BIG5").items()},
                           **{c: u for u, c in src.big5.items()}})
    result = {}
    for name, made, source, target, char_map in [
            ("S2T", phrases.gb_to_big5(src, False), gb, big5_target, s2t),
            ("T2S", phrases.big5_to_gb(src, False), big5, gb, t2s),
            ("S2T_LOCAL", phrases.gb_to_big5(src, True), gb, big5_target, s2t),
            ("T2S_LOCAL", phrases.big5_to_gb(src, True), big5, gb, t2s)]:
        table = UnicodePhrases(made, source, target, char_map)
        data, longest = table.table()
        print(f"UNICODEMAP: {name} {len(table.kept)} phrases ({table.dropped} left out), "
              f"{len(table.singles)} singles, longest {longest} characters, {len(data)} bytes")
        result[name] = data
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
    # HKSCS's characters beyond the Basic Multilingual Plane come before the
    # Big5 charmap's private-use codes in its vendor area (C87A is 𠃌), after
    # CP950's.
    cp950 = tables.load_charmap("CP950")
    supplementary = {c: u for c, u in hkscs_supplementary().items() if c not in cp950}
    full_big2gb = tables.build_full_big2gb(full, big2gb)
    runs = four_byte_runs()
    four = {}
    for first, last, number in runs:
        for n in range(last - first + 1):
            four[first + n] = number + n
    assert len(four) <= BMP_FOUR_BYTE_CODES
    extra = tables.gb18030_two_bytes()
    assert not set(extra) & set(full.gb)
    s2t = simplified_to_traditional(full, full_gb2big)
    t2s = traditional_to_simplified(full, full_big2gb, reading)
    made = phrase_tables(s2t, t2s)
    print(f"UNICODEMAP: {len(s2t)} characters simplified to traditional, {len(t2s)} back; "
          f"{len(four)} four-byte codes")
    return [
        two_level(s2t),
        two_level(t2s),
        two_level(to_gbk(full, full_big2gb, reading)),
        two_level(to_big5(full, strict, full_gb2big)),
        two_level({u: n + 1 for u, n in four.items()}),
        by_code({**full.gb, **extra}, 2),
        by_code({**reading, **supplementary}, 4),
        b"".join(four_to_unicode(four)),
    ] + [made[name] for name in ("S2T", "T2S")] + [two_level({u: c for c, u in extra.items()})] \
        + [made[name] for name in ("S2T_LOCAL", "T2S_LOCAL")]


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
