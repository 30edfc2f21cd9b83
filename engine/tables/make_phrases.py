#!/usr/bin/env python3
"""Generates the phrase tables: GB2BIGPHRASES and BIG2GBPHRASES convert as
OpenCC's s2tw and tw2s do, GB2BIGLOCAL and BIG2GBLOCAL as its s2twp and
tw2sp, with the words of the readers of the output (软件 -> 軟體).

Usage: make_phrases.py [OUTPUT_DIR]   (default: the folder of this script)
       make_phrases.py --extract      (refreshes sources/ from the installed
                                       packages, as make_extracts.py does)

Reads the extracts of OpenCC's lists and the charmaps GB2312, BIG5 and CP950
in sources/ (see sources/README.md) and the committed code tables of this
folder, strict and full.

OpenCC cuts a line into the longest words of one list from the left (for
s2tw STPhrases, for tw2s TSPhrases); the characters between words make runs.
Each word and each run then goes through a chain of lists, each the longest
key from the left again, the first list of a group that has one winning. A
table holds:
  words      every word OpenCC cuts the text into, even one that converts as
             the code table does: left out, it would let a shorter phrase
             across its end win (体系结构 is 体系|结构, not 系结); with what the
             chain makes of it;
  inner      phrases of the chain's later lists (TWPhrases, TWPhrasesRev) in
             the form the text has them: they count only inside a run, where
             no word starts at the phrase's first character or within it;
  helpers    the other phrases of tw2s's lists where they change the text;
  singles    characters that convert otherwise than the code table gives them
             where no phrase decides: OpenCC's choice where the standard
             encoding (GB2312, Big5) holds it (几 -> 幾), the euro sign, and
             the one-character words of TWPhrasesRev (埠 -> 端口).
A phrase holds characters of the source encoding only, at most 16 of them;
its target has at most three times its bytes. Where source and target have
the same length, a character of the target that the target encoding lacks
stays as the code table gives it; a phrase of another length is kept only
when the target encoding holds all of its target.

Layout of a table, used in place (all numbers little-endian):
  header     u32 slot count (a power of 2), u32 longest phrase in
             characters, u32 phrase count, u32 log2 of the filter's entries,
             u32 count of singles, u32 flags (1: the table holds inner
             phrases)
  filter     of two codes in a row (key first << 16 | second), by h, the
             top (log2 entries) bits of key * 0x9E3779B1 mod 2^32: first
             entries / 8 bytes, bit (h & 7) of byte h >> 3 set when a phrase
             that changes what the code table gives starts with the two;
             then entries / 4 bytes, in byte h >> 2 bit 2 * (h & 3) set when
             some phrase holds the two in a row, and the bit above it when
             a phrase starts with them
  singles    8192 bytes, bit (code & 7) of byte code >> 3 set for a
             character with a single (a single byte is its own code); then
             8 bytes each, by code: u16 code, u8 source bytes, u8 target
             bytes (+ 0x80 where it applies only with the full code tables:
             the euro sign), the target bytes, zeros after them
  slots      slot count * 16 bytes, one for each first two codes of the
             phrases (the key, first << 16 | second), open addressing: first
             slot (key * 0x9E3779B1 mod 2^32) >> (32 - log2 slots), then the
             next ones. u32 key, 0 when the slot is free; 4 bytes, the target
             of the word of two characters when it has four bytes, zeros
             otherwise; u32 a mask of the third codes of the longer phrases,
             bit (code * 0x9E3779B1 mod 2^32) >> 27; u32 offset of the key's
             other phrases in the records, its top bit set when a phrase of
             two characters is among them
  records    a 0 byte (no other phrases); then groups, longest source
             first: u8 source length in characters (+ 0x80 for an inner
             phrase), u8 target length in bytes, the source bytes after the
             first two codes, the target bytes; a group ends with u8 0
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OPENCC = os.path.join(HERE, "sources")

GB_BASE, GB_LAST = 0xA1A1, 0xFFFE
BIG5_BASE, BIG5_LAST = 0xA140, 0xF9FE
# Left empty by the code tables, so no phrase may use it either.
BIG5_AREA = (0xC6A1, 0xC8FE)
# CP936 writes the euro sign as the single byte 0x80, which glibc's GBK
# charmap leaves out; CP950 has it at A3E1.
GB_EURO = b"\x80"
EURO = "\u20AC"

# Filter entries for each two codes in a row that the phrases hold: enough
# that few places in text look like the inside of a phrase when none is.
FILTER_ROOM = 16
# A bitmap of the places where a phrase that changes the text may start of
# 32 KB at least: it is read at every character.
FEWEST_FILTER_BITS = 18
INSIDE, STARTS = 1, 2
LONGEST_CHARACTERS = 16
MOST_GROWTH = 3
INNER = 0x80
# In a single's target length: beyond GB2312 and Big5, it applies only with
# the full code tables.
FULL_TABLES_ONLY = 0x80
TWO_IN_RECORDS = 1 << 31
HAS_INNER = 1
SINGLE_BITMAP = 8192

LISTS = ["STPhrases", "STCharacters", "TSPhrases", "TSCharacters", "TWVariants",
         "TWVariantsRev", "TWVariantsRevPhrases", "TWPhrases", "TWPhrasesRev"]

HANZI = re.compile("[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]")


def load_charmap(name):
    """Two-byte codes of a charmap (glibc's or the CP950 extract) -> character."""
    table = {}
    line_re = re.compile(r"^<U([0-9A-F]{4,6})>\s+/x([0-9a-f]{2})/x([0-9a-f]{2})\s")
    with open(os.path.join(HERE, "sources", name + ".charmap"), encoding="ascii") as f:
        for line in f:
            m = line_re.match(line)
            if m:
                table[int(m.group(2) + m.group(3), 16)] = chr(int(m.group(1), 16))
    return table


def encoders():
    """Character -> code, for GB2312 and for Big5 as the code tables see them."""
    gb = {u: c for c, u in load_charmap("GB2312").items() if c >= GB_BASE}
    big5 = {}
    # Where Big5 has a character twice, text uses the lower code.
    for c, u in sorted(load_charmap("BIG5").items()):
        if BIG5_BASE <= c <= BIG5_LAST and not BIG5_AREA[0] <= c <= BIG5_AREA[1]:
            big5.setdefault(u, c)
    return gb, big5


def read_list(path):
    """Key -> candidates, in the file's order."""
    result = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, values = line.rstrip("\n").split("\t")
            result[key] = values.split(" ")
    return result


def extract():
    """Writes the extracts anew; one script writes them for both generators."""
    subprocess.run([sys.executable, os.path.join(HERE, "make_extracts.py")], check=True)


class Chain:
    """OpenCC's conversion of one word or run: a chain of steps, each a group
    of lists; at each place the longest key of the first list of the group
    that has one there gives its first candidate, and a character no list
    has stays."""

    def __init__(self, *steps):
        self.steps = [[(d, max(len(k) for k in d)) for d in step] for step in steps]

    def __call__(self, text):
        for step in self.steps:
            text = self.step(text, step)
        return text

    @staticmethod
    def step(text, group):
        out = []
        i = 0
        while i < len(text):
            for d, longest in group:
                n = next((n for n in range(min(longest, len(text) - i), 0, -1)
                          if text[i:i + n] in d), 0)
                if n:
                    out.append(d[text[i:i + n]][0])
                    i += n
                    break
            else:
                out.append(text[i])
                i += 1
        return "".join(out)


def encode(text, codes):
    try:
        return b"".join(codes[u].to_bytes(2, "big") for u in text)
    except KeyError:
        return None


def encode_target(text, codes):
    """The target in its encoding, ASCII as single bytes; None when the
    encoding lacks a character."""
    out = bytearray()
    for u in text:
        if ord(u) < 0x80:
            out.append(ord(u))
        elif u in codes:
            out += codes[u].to_bytes(2, "big")
        else:
            return None
    return bytes(out)


class CodeTable:
    """A committed code table: dense from `base` (the strict tables), or by
    every pair of bytes (the full ones, base None)."""

    def __init__(self, name, base=None):
        with open(os.path.join(HERE, name), "rb") as f:
            self.data = f.read()
        self.base = base

    def __call__(self, pair):
        if self.base is None:
            index = 2 * (pair[1] << 8 | pair[0])
        else:
            index = 2 * (int.from_bytes(pair, "big") - self.base)
        return self.data[index:index + 2]


class Plain:
    """What the text becomes where no phrase decides: the code table's pair
    by pair, with the singles."""

    def __init__(self, table, singles):
        self.table = table
        self.singles = singles

    def __call__(self, source):
        out = bytearray()
        for i in range(0, len(source), 2):
            pair = source[i:i + 2]
            out += self.singles.get(pair) or self.table(pair)
        return bytes(out)


def hanzi_singles(source_codes, target_codes, chain, plain):
    """The hanzi of the source encoding that OpenCC converts, where no phrase
    decides, to a character the target encoding holds other than the full
    code table's (the strict one leaves out some that both encodings hold,
    and keeps them out)."""
    singles = {}
    for u, code in sorted(source_codes.items(), key=lambda item: item[1]):
        if not HANZI.fullmatch(u):
            continue
        source = code.to_bytes(2, "big")
        target = encode_target(chain(u), target_codes)
        if target is not None and target != plain(source):
            singles[source] = target
    return singles


class Phrases:
    """source bytes -> (target bytes, inner), and which of them change the
    text."""

    def __init__(self, source_codes, target_codes, plains):
        self.source_codes = source_codes
        self.target_codes = target_codes
        # The strict tables', which a target falls back on, and the full ones'.
        self.plain, self.full_plain = plains
        self.kept = {}
        self.changing = set()
        self.dropped = 0

    def add(self, source, target, keep_unchanged, inner=False):
        if not 2 <= len(source) <= LONGEST_CHARACTERS:
            return
        s = encode(source, self.source_codes)
        if s is None or s in self.kept:
            return
        by_codes = self.plain(s)
        if len(source) == len(target):
            t = b"".join(self.target_codes[u].to_bytes(2, "big") if u in self.target_codes
                         else by_codes[2 * i:2 * i + 2] for i, u in enumerate(target))
        else:
            t = encode_target(target, self.target_codes)
            if t is None or len(t) > MOST_GROWTH * len(s):
                self.dropped += 1
                return
        if t != by_codes or t != self.full_plain(s):
            self.changing.add(s)
        elif not keep_unchanged:
            return
        self.kept[s] = (t, inner)


class Sources:
    def __init__(self):
        self.lists = {name: read_list(os.path.join(OPENCC, name + ".txt")) for name in LISTS}
        self.gb, self.big5 = encoders()
        self.big5_full = {u: c for c, u in sorted(load_charmap("CP950").items(), reverse=True)}
        self.gb2big = CodeTable("GB2BIG", GB_BASE)
        self.big2gb = CodeTable("BIG2GB", BIG5_BASE)
        self.gb2big_full = CodeTable("GB2BIGFULL")
        self.big2gb_full = CodeTable("BIG2GBFULL")
        # The extract serves the code tables too; the phrases read the
        # traditional characters that Big5 has.
        ts = self.lists["TSCharacters"]
        self.lists["TSCharacters"] = {k: v for k, v in ts.items() if k in self.big5}

    def euro(self, to_big5):
        """The euro sign, beyond GB2312 and Big5."""
        big5 = self.big5_full[EURO].to_bytes(2, "big")
        return {GB_EURO: big5} if to_big5 else {big5: GB_EURO}


def gb_to_big5(src, local):
    """s2tw, or s2twp with `local`: the words of STPhrases; with `local` the
    simplified forms of TWPhrases' words as inner phrases."""
    lists = src.lists
    later = [[lists["TWPhrases"]], [lists["TWVariants"]]] if local else [[lists["TWVariants"]]]
    chain = Chain([lists["STPhrases"], lists["STCharacters"]], *later)
    singles = hanzi_singles(src.gb, src.big5, chain, Plain(src.gb2big_full, {}))
    singles.update(src.euro(True))
    phrases = Phrases(src.gb, src.big5,
                      (Plain(src.gb2big, singles), Plain(src.gb2big_full, singles)))
    for key in lists["STPhrases"]:
        phrases.add(key, chain(key), True)
    if local:
        # In a run, the characters are OpenCC's first candidates: a word of
        # TWPhrases stands there in every simplified form that gives it.
        step = Chain([lists["STCharacters"]])
        forms = {}
        for u in src.gb:
            forms.setdefault(step(u), []).append(u)
        rest = Chain(*later)
        for key in sorted(lists["TWPhrases"]):
            for source in spellings(key, forms):
                phrases.add(source, rest(key), True, inner=True)
    return phrases, singles


def spellings(word, forms):
    """Every text whose characters have `forms` giving `word`."""
    result = [""]
    for u in word:
        result = [r + f for r in result for f in forms.get(u, [])]
    return result


def big5_to_gb(src, local):
    """tw2s, or tw2sp with `local`. Words: TSPhrases in the Taiwan forms the
    text has them, and TWVariantsRevPhrases; helpers: the traditional words
    of STPhrases where they change the text (a character's form follows from
    the word: 乾淨 -> 干净, but 乾隆); with `local` the words of TWPhrasesRev
    as inner phrases."""
    lists = src.lists
    first = [lists["TWVariantsRevPhrases"], lists["TWVariantsRev"]]
    if local:
        first.insert(0, lists["TWPhrasesRev"])
    chain = Chain(first, [lists["TSPhrases"], lists["TSCharacters"]])
    to_taiwan = Chain([lists["TWVariants"]])
    singles = hanzi_singles(src.big5, src.gb, chain, Plain(src.big2gb_full, {}))
    singles.update(src.euro(False))
    phrases = Phrases(src.big5, src.gb,
                      (Plain(src.big2gb, singles), Plain(src.big2gb_full, singles)))
    words = {to_taiwan(k) for k in lists["TSPhrases"]} | set(lists["TWVariantsRevPhrases"])
    for word in sorted(words):
        phrases.add(word, chain(word), True)
    if local:
        for key in sorted(lists["TWPhrasesRev"]):
            phrases.add(key, chain(key), True, inner=True)
    helpers = {to_taiwan(v) for vs in lists["STPhrases"].values() for v in vs}
    for helper in sorted(helpers - words):
        phrases.add(helper, chain(helper), False)
    return phrases, singles


def mixed(key):
    return (key * 0x9E3779B1) & 0xFFFFFFFF


def filter_bytes(phrases, changing):
    pairs = {source[i:i + 4] for source in phrases for i in range(0, len(source) - 2, 2)}
    filter_bits = max(FEWEST_FILTER_BITS, (FILTER_ROOM * len(pairs) - 1).bit_length())
    changes = bytearray(1 << (filter_bits - 3))
    marks = bytearray(1 << (filter_bits - 2))

    def entry(key):
        return mixed(key) >> (32 - filter_bits)

    for source in phrases:
        for i in range(0, len(source) - 2, 2):
            h = entry(int.from_bytes(source[i:i + 4], "big"))
            marks[h >> 2] |= INSIDE << (2 * (h & 3))
        h = entry(int.from_bytes(source[:4], "big"))
        marks[h >> 2] |= STARTS << (2 * (h & 3))
        if source in changing:
            changes[h >> 3] |= 1 << (h & 7)
    return filter_bits, bytes(changes + marks)


def singles_bytes(singles, full_only):
    bitmap = bytearray(SINGLE_BITMAP)
    entries = bytearray()
    for source in sorted(singles, key=lambda s: int.from_bytes(s, "big")):
        target = singles[source]
        code = int.from_bytes(source, "big")
        bitmap[code >> 3] |= 1 << (code & 7)
        flag = FULL_TABLES_ONLY if source in full_only else 0
        entries += code.to_bytes(2, "little") + bytes([len(source), len(target) | flag])
        entries += target + bytes(4 - len(target))
    return bytes(bitmap + entries)


def table_bytes(phrases, changing, singles, full_only):
    filter_bits, filter_data = filter_bytes(phrases, changing)
    groups = {}
    for source, (target, inner) in phrases.items():
        groups.setdefault(source[:4], []).append((source, target, inner))
    slots = 1
    while slots < 2 * len(groups):
        slots *= 2
    bits = slots.bit_length() - 1

    table = [None] * slots
    records = bytearray(1)
    for prefix in sorted(groups):
        key = int.from_bytes(prefix, "big")
        inline = bytes(4)
        third_mask = 0
        offset = 0
        others = []
        for source, target, inner in groups[prefix]:
            if len(source) == 4 and len(target) == 4 and not inner:
                inline = target
            else:
                others.append((source, target, inner))
        others.sort(key=lambda p: (-len(p[0]), p[2], p[0]))
        if others:
            offset = len(records)
            for source, target, inner in others:
                if len(source) > 4:
                    third_mask |= 1 << (mixed(int.from_bytes(source[4:6], "big")) >> 27)
                else:
                    offset |= TWO_IN_RECORDS
                records.append(len(source) // 2 | (INNER if inner else 0))
                records.append(len(target))
                records += source[4:] + target
            records.append(0)
        slot = mixed(key) >> (32 - bits)
        while table[slot] is not None:
            slot = (slot + 1) % slots
        table[slot] = (key.to_bytes(4, "little") + inline +
                       third_mask.to_bytes(4, "little") + offset.to_bytes(4, "little"))

    longest = max(len(s) // 2 for s in phrases)
    flags = HAS_INNER if any(inner for _, inner in phrases.values()) else 0
    out = bytearray()
    for number in (slots, longest, len(phrases), filter_bits, len(singles), flags):
        out += number.to_bytes(4, "little")
    out += filter_data + singles_bytes(singles, full_only)
    for entry in table:
        out += entry if entry is not None else bytes(16)
    out += records
    return bytes(out), longest


def main():
    if sys.argv[1:] == ["--extract"]:
        extract()
        return
    outdir = sys.argv[1] if len(sys.argv) > 1 else HERE
    os.makedirs(outdir, exist_ok=True)
    src = Sources()
    directions = [
        ("GB2BIGPHRASES", gb_to_big5(src, False), src.euro(True)),
        ("BIG2GBPHRASES", big5_to_gb(src, False), src.euro(False)),
        ("GB2BIGLOCAL", gb_to_big5(src, True), src.euro(True)),
        ("BIG2GBLOCAL", big5_to_gb(src, True), src.euro(False)),
    ]
    for name, (phrases, singles), full_only in directions:
        data, longest = table_bytes(phrases.kept, phrases.changing, singles, full_only)
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)
        inner = sum(1 for _, i in phrases.kept.values() if i)
        print(f"{name}: {len(phrases.kept)} phrases ({inner} inner, {phrases.dropped} left out),"
              f" {len(singles)} singles, longest {longest} characters, {len(data)} bytes")


if __name__ == "__main__":
    main()
