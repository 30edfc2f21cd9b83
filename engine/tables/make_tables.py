#!/usr/bin/env python3
"""Generates the code tables GB2BIG, BIG2GB, DUPCODE and DUPDATA.

Usage: make_tables.py [OUTPUT_DIR]   (default: the folder of this script)

Sources: the extracts in sources/ (see sources/README.md), written from
published data by make_extracts.py:
  GB2312, BIG5     glibc charmaps (byte code <-> Unicode)
  Unihan           kTraditionalVariant, kSimplifiedVariant
  UnicodeData.txt  width, vertical and small forms
  OpenCC           STCharacters, TWVariants (simplified -> Taiwan standard),
                   TWVariantsRev, TSCharacters (back)

Layout of a table: dense two-byte entries from the first code to the last,
target code lead byte first, 0x20 0x20 where there is no counterpart.
The output depends only on the data files, so every run gives the same bytes.
"""

import os
import re
import sys

SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sources")

GB_BASE, GB_LAST = 0xA1A1, 0xFFFE
BIG5_BASE, BIG5_LAST = 0xA140, 0xF9FE
NONE = 0x2020

# Big5 0xC6A1..0xC8FE holds vendor extensions (kana, circled numbers...)
# that not every Big5 system agrees on; the tables leave it empty.
BIG5_AREA = (0xC6A1, 0xC8FE)
# Big5 level 1, the frequent characters.
BIG5_LEVEL1 = (0xA440, 0xC67E)

# Compatibility forms that are the same symbol drawn differently. Wider
# folding (<compat>, <circle>...) would send (1) or 1. to a plain digit.
FOLD_TAGS = {"<wide>", "<narrow>", "<vertical>", "<small>"}

# Facts of the correspondence that no rule gives, each with its reason.
# GB2312 characters kept without counterpart although Big5 has the glyph;
# the Big5 character then has none either.
UNMAPPED = [
    # Big5 has the caron only as the bopomofo tone mark 0xA3BE; GB2312 tone
    # marks are not sent to the bopomofo tone marks (see ˉ below), and
    # Big5 has no other glyph for it.
    "\u02C7",  # ˇ 0xA1A6
    # Both encodings have 踹 (GB2312 0xF5DF, Big5 0xBFE5), but the
    # correspondence that converted text is expected to match leaves it out.
    "\u8E39",  # 踹
]

# The characters whose own traditional form is fixed: 几 keeps 几 (幾 is its
# alternative, as the one form Big5 has for either meaning cannot be
# chosen by character), and 台 and 干 keep themselves with their other forms
# as alternatives (臺 颱 檯 -> 台, 幹 -> 干).
KEEP_SELF = {0x51E0, 0x53F0, 0x5E72}  # 几 台 干

# The nine shared cases that are facts of the correspondence rather than of
# ordinary text, where two GB2312 codes share one Big5 counterpart:
# (GB2312 characters, Big5 character). The rules give further shared cases
# where GB2312 carries a traditional glyph as well (后 and 後 -> 後).
SHARED = [
    # 叁 is the anti-fraud form of 三; Big5 has no 叄, and text writes 三.
    (("\u4E09", "\u53C1"), "\u4E09"),  # 三 叁 -> 三 0xA454
    # Both are simplified forms of 鹼.
    (("\u78B1", "\u7877"), "\u9E7C"),  # 碱 硷 -> 鹼 0xC650
    # 着 split from 著 in simplification; Big5 writes 著 for both.
    (("\u8457", "\u7740"), "\u8457"),  # 著 着 -> 著 0xB5DB
    # Big5 has no n-ary operators; the Greek capitals stand for them.
    (("\u2211", "\u03A3"), "\u03A3"),  # ∑ Σ -> Σ 0xA355
    (("\u220F", "\u03A0"), "\u03A0"),  # ∏ Π -> Π 0xA353
    # Big5 has no logical-and sign; Λ has its shape.
    (("\u2227", "\u039B"), "\u039B"),  # ∧ Λ -> Λ 0xA34E
    # Big5 has no full-width apostrophe; the prime looks the same.
    (("\u2032", "\uFF07"), "\u2032"),  # ′ ＇ -> ′ 0xA1AC
    # Big5 has no horizontal bar; the box-drawing line looks the same.
    (("\u2015", "\u2500"), "\u2500"),  # ― ─ -> ─ 0xA277
    # The first-tone mark and the full-width macron both print as the
    # Big5 macron 0xA1C2, not as the bopomofo tone mark 0xA3BC or the
    # full-width macron 0xA1C3.
    (("\u02C9", "\uFFE3"), "\u00AF"),  # ˉ ￣ -> ‾ 0xA1C2
]

# Big5's name dot ‧ (HYPHENATION POINT, A145), as in 比爾‧蓋茲, is written in
# GB text as the middle dot ·, which GBK has and ‧ it has not: the full
# tables convert the one to the other.
NAME_DOT = {0x2027: 0x00B7}


def is_hanzi(cp):
    """A CJK ideograph; every other character of the encodings is a symbol."""
    return (0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF
            or cp >= 0x20000)


# Counts the tables aim at, printed beside the counts reached.
STATED = {
    "GB2BIG entries carrying a Big5 code": 6735,
    "GB2312 codes holding spaces": 710,
    "primary codes in BIG2GB": 6726,
    "alternative pairs": 248,
    "GB2312 codes with alternatives": 228,
    "BIG2GB entries carrying a GB2312 code": 6974,
    "Big5 codes shared by two GB2312 codes": 9,
}


def load_charmap(name):
    """Two-byte codes of a charmap -> code point."""
    table = {}
    line_re = re.compile(r"^<U([0-9A-F]{4,6})>\s+/x([0-9a-f]{2})/x([0-9a-f]{2})\s")
    with open(os.path.join(SOURCES, name + ".charmap"), encoding="ascii") as f:
        for line in f:
            m = line_re.match(line)
            if m:
                table[int(m.group(2) + m.group(3), 16)] = int(m.group(1), 16)
    return table


def read_unihan(fields, keys):
    """{field: {code point: [code points]}} from the Unihan extract, for the
    code points of `keys`."""
    result = {field: {} for field in fields}
    with open(os.path.join(SOURCES, "Unihan_Variants.txt"), encoding="utf-8") as f:
        for line in f:
            cp, field, value = line.rstrip("\n").split("\t")
            if field in result and (keys is None or int(cp[2:], 16) in keys):
                # Values may carry a source tag: U+81FA<kLau.
                result[field][int(cp[2:], 16)] = [int(v.split("<")[0][2:], 16)
                                                  for v in value.split()]
    return result


def read_folds(keys):
    """Code point -> the symbol it is a width, vertical or small form of."""
    folds = {}
    with open(os.path.join(SOURCES, "UnicodeData.txt"), encoding="ascii") as f:
        for line in f:
            fields = line.split(";")
            decomposition = fields[5].split()
            if len(decomposition) == 2 and decomposition[0] in FOLD_TAGS \
                    and (keys is None or int(fields[0], 16) in keys):
                folds[int(fields[0], 16)] = int(decomposition[1], 16)
    return folds


def read_opencc(name, keys):
    """An OpenCC character list: character -> candidates in order, for the
    characters of `keys`."""
    result = {}
    with open(os.path.join(SOURCES, name + ".txt"), encoding="utf-8") as f:
        for line in f:
            key, values = line.rstrip("\n").split("\t")
            if keys is None or ord(key) in keys:
                result[ord(key)] = [ord(v) for v in values.split() if len(v) == 1]
    return result


def unique(items):
    seen = set()
    return [x for x in items if not (x in seen or seen.add(x))]


class Sources:
    """What one pair of tables is made from: the GB side's and the Big5
    side's codes (code -> code point), and the lists, read for the
    characters of `keys` (every one when None)."""

    def __init__(self, gb, big5, keys=None):
        self.gb = gb
        self.big5 = big5
        self.gb_of = {}
        for c in sorted(self.gb):
            if c >= GB_BASE or keys is None:
                self.gb_of.setdefault(self.gb[c], c)
        # Where Big5 has one character twice (兀 0xA461 and 0xC94A), the
        # lower, standard code is the one text uses.
        self.big5_of = {}
        for c in sorted(self.big5):
            self.big5_of.setdefault(self.big5[c], c)
        variants = read_unihan(["kTraditionalVariant", "kSimplifiedVariant"], keys)
        self.trad_unihan = variants["kTraditionalVariant"]
        self.simp_unihan = variants["kSimplifiedVariant"]
        self.st = read_opencc("STCharacters", keys)
        self.tw = read_opencc("TWVariants", keys)
        self.tw_rev = read_opencc("TWVariantsRev", keys)
        self.ts = read_opencc("TSCharacters", keys)
        self.folds = read_folds(keys)
        # Big5 codes by the symbol they are a form of: the plain symbol
        # first, then its other forms in code order.
        self.big5_by_fold = {}
        for c in sorted(self.big5, key=lambda c: (self.fold(self.big5[c]) != self.big5[c], c)):
            self.big5_by_fold.setdefault(self.fold(self.big5[c]), []).append(c)
        self.gb_by_fold = {}
        for c in sorted(self.gb_of.values(), key=lambda c: (self.fold(self.gb[c]) != self.gb[c], c)):
            self.gb_by_fold.setdefault(self.fold(self.gb[c]), []).append(c)


    def fold(self, cp):
        return self.folds.get(cp, cp)


def strict_sources():
    """GB2312 and Big5 as the strict tables know them, the lists read for
    their characters alone."""
    gb = load_charmap("GB2312")
    big5 = load_charmap("BIG5")
    keys = set(gb.values()) | set(big5.values())
    return Sources(gb, {c: u for c, u in big5.items()
                        if BIG5_BASE <= c <= BIG5_LAST
                        and not BIG5_AREA[0] <= c <= BIG5_AREA[1]}, keys)


def taiwan_forms(src, u):
    """The traditional forms of a simplified character in ordinary text,
    most likely first: OpenCC's simplified-to-traditional list, each form
    through its Taiwan variant (里 -> 裏 -> 裡), the form itself after it."""
    forms = []
    for x in src.st.get(u, [u]):
        forms += src.tw.get(x, []) + [x]
    return unique(forms)


def simplified_forms(src, v):
    """The simplified forms of a traditional character in ordinary text,
    most likely first: Taiwan variants back to OpenCC's standard forms,
    then its traditional-to-simplified list."""
    forms = []
    for x in src.tw_rev.get(v, []) + [v]:
        forms += src.ts.get(x, [x])
    return unique(forms)


def counterpart_candidates(src, u):
    """Big5 codes a GB2312 character may map to, in order of preference."""
    if u in KEEP_SELF:
        order = [u]
    else:
        # Unihan's traditional variants only where OpenCC gives no form
        # Big5 has; the character itself last (万 -> 萬 and 种 -> 種
        # although Big5 has the simplified glyphs too).
        order = taiwan_forms(src, u) + src.trad_unihan.get(u, []) + [u]
    codes = [src.big5_of[x] for x in order if x in src.big5_of]
    # A symbol that Big5 lacks may exist there as the plain symbol of which
    # it is a width form, or as another width, vertical or small form of it.
    codes += src.big5_by_fold.get(src.fold(u), [])
    return unique(codes)


def build_gb2big(src):
    """GB2312 code -> Big5 code, or missing for no counterpart. Two GB2312
    codes may share one Big5 code: 后 and 後 both give 後."""
    unmapped = {src.gb_of[ord(u)] for u in UNMAPPED}
    shared = {src.gb_of[ord(u)]: src.big5_of[ord(b)] for pair, b in SHARED for u in pair}
    reserved = set(shared.values())
    table = dict(shared)
    for g, u in src.gb.items():
        if g < GB_BASE or g in unmapped or g in shared:
            continue
        # Codes that a listed shared case holds are not given to anything else.
        codes = [c for c in counterpart_candidates(src, u) if c not in reserved]
        if codes:
            table[g] = codes[0]
    return table


def simplified_candidates(src, v):
    """GB2312 characters a Big5 character simplifies to, most likely first."""
    forms = simplified_forms(src, v) + src.simp_unihan.get(v, [])
    if src.fold(v) != v:
        # Presentation forms (︵ ﹙) stand for the plain symbol, which GB2312
        # has as a full-width form or as itself.
        forms += [src.gb[g] for g in src.gb_by_fold.get(src.fold(v), [])]
    return unique(x for x in forms if x != v and x in src.gb_of)


def is_simplified_form(src, u):
    return src.st.get(u, [u])[0] != u


def is_level1(big5):
    return BIG5_LEVEL1[0] <= big5 <= BIG5_LEVEL1[1]


def build_alternatives(src, gb2big):
    """(GB2312 code, Big5 code) pairs for Big5 characters that are no
    primary counterpart but stand for a GB2312 character that has one."""
    primaries = set(gb2big.values())
    pairs = []
    for c in sorted(src.big5):
        if c in primaries:
            continue
        v = src.big5[c]
        choices = [src.gb_of[u] for u in simplified_candidates(src, v)]
        # A character whose glyph GB2312 has as well (准 里 后 于 云, 棱)
        # means that character; but a simplified form that Big5 carries only
        # as a rare, level 2 character of its own (圣 机) stands for nothing
        # that text would write.
        if v in src.gb_of and not (is_simplified_form(src, v) and not is_level1(c)):
            choices.append(src.gb_of[v])
        for g in choices:
            if g in gb2big:
                pairs.append((g, c))
                break
    return sorted(pairs)


def shared_choice(src, big5, gb_codes):
    """The GB2312 code a shared Big5 code converts back to: the one ordinary
    simplified text uses (後 -> 后, 鹼 -> 碱), else the one with the Big5
    character's own glyph (三 -> 三, not the anti-fraud 叁), else the one
    that is a width form of it (‾ -> ￣), else the higher code."""
    v = src.big5[big5]
    by_character = {src.gb[g]: g for g in gb_codes}
    for u in simplified_forms(src, v) + [v]:
        if u in by_character:
            return by_character[u]
    widths = [g for g in gb_codes if src.fold(src.gb[g]) == src.fold(v)]
    return widths[0] if widths else max(gb_codes)


def build_big2gb(src, gb2big, alternatives):
    claims = {}
    for g in sorted(gb2big):
        claims.setdefault(gb2big[g], []).append(g)
    big2gb = {c: gs[0] if len(gs) == 1 else shared_choice(src, c, gs)
              for c, gs in claims.items()}
    for g, c in alternatives:
        big2gb[c] = g
    return big2gb


# The number of the four-byte code 90 30 81 30, U+10000; beyond the Basic
# Multilingual Plane the codes follow the code points in order.
SUPPLEMENTARY_START = 189000


def load_four_byte(supplementary):
    """GB18030 four-byte codes: number of the code -> code point, for the
    extract's codes and the characters of `supplementary`."""
    table = {SUPPLEMENTARY_START + cp - 0x10000: cp for cp in supplementary if cp > 0xFFFF}
    line_re = re.compile(r"^<U([0-9A-F]{4,8})>(?:\.\.<U([0-9A-F]{4,8})>)?\s+"
                         r"/x([0-9a-f]{2})/x([0-9a-f]{2})/x([0-9a-f]{2})/x([0-9a-f]{2})\s")
    with open(os.path.join(SOURCES, "GB18030.charmap"), encoding="ascii") as f:
        for line in f:
            m = line_re.match(line)
            if m:
                first = int(m.group(1), 16)
                last = int(m.group(2), 16) if m.group(2) else first
                number = four_byte_number([int(m.group(i), 16) for i in range(3, 7)])
                for n in range(last - first + 1):
                    table[number + n] = first + n
    return table


def gb18030_two_bytes():
    """GB18030's two-byte codes that GBK lacks (the euro sign A2E3, hanzi of
    extension A): code -> code point."""
    codes = {}
    line_re = re.compile(r"^<U([0-9A-F]{4})>\s+/x([0-9a-f]{2})/x([0-9a-f]{2})\s")
    with open(os.path.join(SOURCES, "GB18030-BMP.charmap"), encoding="ascii") as f:
        for line in f:
            m = line_re.match(line)
            if m:
                codes[int(m.group(2) + m.group(3), 16)] = int(m.group(1), 16)
    return codes


def four_byte_number(b):
    """The place of a four-byte code among all of them, counted from 81 30 81 30."""
    return (((b[0] - 0x81) * 10 + b[1] - 0x30) * 126 + b[2] - 0x81) * 10 + b[3] - 0x30


def full_sources():
    """GBK on the GB side; on the Big5 side what the output may hold, Big5
    as CP950 has it. The lists are read whole."""
    return Sources(load_charmap("GBK"), load_charmap("CP950"))


def big5_reading():
    """Every code the Big5 side reads: CP950's, else HKSCS-2008's, else the
    Big5 charmap's."""
    reading = load_charmap("BIG5")
    reading.update(load_charmap("BIG5-HKSCS"))
    reading.update(load_charmap("CP950"))
    return reading


def build_full_gb2big(full, strict_gb2big):
    """GBK code -> Big5 code: a symbol that CP950 holds as itself, so that
    it comes back as itself (GB's dash A1AA is Big5's A158, not the box line
    A277 the strict table gives); else today's counterpart where there is
    one, else the traditional form Big5 holds, else the character itself,
    else the symbol's form (missing: two spaces)."""
    table = {}
    for g, u in full.gb.items():
        if not is_hanzi(u) and u in full.big5_of:
            table[g] = full.big5_of[u]
            continue
        if g in strict_gb2big:
            table[g] = strict_gb2big[g]
            continue
        codes = counterpart_candidates(full, u)
        if codes:
            table[g] = codes[0]
    return table


def build_four_byte(full):
    """Number of a GB18030 four-byte code -> Big5 code, by the same rule."""
    table = {}
    wanted = set(full.st) | set(full.trad_unihan) | set(full.big5_of) | set(full.folds)
    for number, u in load_four_byte(wanted).items():
        codes = counterpart_candidates(full, u)
        if codes:
            table[number] = codes[0]
    return table


def build_two_byte(full):
    """GB18030's two-byte codes beyond GBK -> Big5 code, by the same rule:
    text written as GB18030 is read whole."""
    table = {}
    for g, u in gb18030_two_bytes().items():
        codes = [full.big5_of[u]] if not is_hanzi(u) and u in full.big5_of else []
        codes = codes or counterpart_candidates(full, u)
        if codes:
            table[g] = codes[0]
    return table


def build_full_big2gb(full, strict_big2gb):
    """Big5, CP950 or HKSCS code -> GBK code: a symbol that GBK holds as
    itself, and the name dot as GB writes it; else today's counterpart where
    there is one, else the simplified form GBK holds, else the character
    itself, else the symbol's form."""
    table = {}
    for c, v in big5_reading().items():
        symbol = NAME_DOT.get(v, v)
        if not is_hanzi(v) and symbol in full.gb_of:
            table[c] = full.gb_of[symbol]
            continue
        if c in strict_big2gb:
            table[c] = strict_big2gb[c]
            continue
        forms = gbk_forms(full, v)
        if forms:
            table[c] = full.gb_of[forms[0]]
    return table


def gbk_forms(full, v):
    """The characters GBK holds that a character beyond the strict tables
    converts to, in order: its simplified forms, itself, the symbol's forms."""
    forms = [x for x in simplified_forms(full, v) + full.simp_unihan.get(v, [])
             if x != v and x in full.gb_of]
    forms += [v] if v in full.gb_of else []
    forms += [full.gb[g] for g in full.gb_by_fold.get(full.fold(v), [])]
    return forms


def four_byte_records(table):
    """Sorted records of 8 bytes: the number of the code (u32, little-endian),
    the Big5 code lead byte first, two zero bytes."""
    out = bytearray()
    for number in sorted(table):
        out += number.to_bytes(4, "little") + table[number].to_bytes(2, "big") + bytes(2)
    return bytes(out)


def dense(table, first, last):
    out = bytearray()
    for code in range(first, last + 1):
        out += table.get(code, NONE).to_bytes(2, "big")
    assert 0 not in out
    return bytes(out)


def by_pair(table, first, last):
    """Every pair of bytes (b0, b1), at the index b1 * 256 + b0 (the two bytes
    read as a little-endian number): the entry of the code b0 * 256 + b1, two
    spaces outside the table. The same entries as the dense table, laid out
    so that the converters need neither a subtraction nor a bounds check."""
    out = bytearray()
    for index in range(0x10000):
        code = (index & 0xFF) << 8 | index >> 8
        value = table.get(code, NONE) if first <= code <= last else NONE
        out += value.to_bytes(2, "big")
    return bytes(out)


def write(outdir, name, data):
    with open(os.path.join(outdir, name), "wb") as f:
        f.write(data)


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(outdir, exist_ok=True)
    src = strict_sources()
    gb2big = build_gb2big(src)
    alternatives = build_alternatives(src, gb2big)
    big2gb = build_big2gb(src, gb2big, alternatives)

    write(outdir, "GB2BIG", dense(gb2big, GB_BASE, GB_LAST))
    write(outdir, "BIG2GB", dense(big2gb, BIG5_BASE, BIG5_LAST))
    write(outdir, "GB2BIGPAIRS", by_pair(gb2big, GB_BASE, GB_LAST))
    write(outdir, "BIG2GBPAIRS", by_pair(big2gb, BIG5_BASE, BIG5_LAST))
    write(outdir, "DUPCODE", b"".join(g.to_bytes(2, "big") for g, _ in alternatives))
    write(outdir, "DUPDATA", b"".join(c.to_bytes(2, "big") for _, c in alternatives))

    # The full tables: every GBK, CP950 and HKSCS code read, today's
    # counterparts kept.
    full = full_sources()
    full_gb2big = build_full_gb2big(full, gb2big)
    full_big2gb = build_full_big2gb(full, big2gb)
    four_byte = build_four_byte(full)
    write(outdir, "GB2BIGFULL", by_pair({**full_gb2big, **build_two_byte(full)}, 0, 0xFFFF))
    write(outdir, "BIG2GBFULL", by_pair(full_big2gb, 0, 0xFFFF))
    write(outdir, "GB2BIGFOUR", four_byte_records(four_byte))
    print(f"full: {len(full_gb2big)} of {len(full.gb)} GBK codes and {len(four_byte)} GB18030 "
          f"four-byte codes carry a Big5 code; {len(full_big2gb)} of {len(big5_reading())} "
          "Big5, CP950 and HKSCS codes a GBK code")

    gb_codes = sum(1 for g in src.gb if g >= GB_BASE)
    primaries = len(set(gb2big.values()))
    reached = {
        "GB2BIG entries carrying a Big5 code": len(gb2big),
        "GB2312 codes holding spaces": gb_codes - len(gb2big),
        "primary codes in BIG2GB": primaries,
        "alternative pairs": len(alternatives),
        "GB2312 codes with alternatives": len({g for g, _ in alternatives}),
        "BIG2GB entries carrying a GB2312 code": len(big2gb),
    }
    shared = sum(1 for c in set(gb2big.values()) if list(gb2big.values()).count(c) > 1)
    reached["Big5 codes shared by two GB2312 codes"] = shared
    print(f"{'':40} {'reached':>8} {'stated':>8}")
    for label, count in reached.items():
        print(f"{label:40} {count:8} {STATED[label]:8}")


if __name__ == "__main__":
    main()
