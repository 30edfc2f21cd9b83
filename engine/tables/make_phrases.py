#!/usr/bin/env python3
"""Generates the phrase tables GB2BIGPHRASES and BIG2GBPHRASES.

Usage: make_phrases.py [OUTPUT_DIR]   (default: the folder of this script)
       make_phrases.py --extract      (refreshes sources/ from the installed
                                       packages, as make_extracts.py does)

Reads the extracts of OpenCC's lists and the charmaps GB2312 and BIG5 in
sources/ (see sources/README.md) and the committed code tables GB2BIG
and BIG2GB of this folder. A phrase is kept when its source and its target
have the same number of characters and every character of the source is in
the source encoding; a character of the target that the target encoding
lacks stays as the code table gives it. Every phrase that OpenCC cuts the
text into is kept, even one that converts as the code table does: left out,
it would let a shorter phrase across its end win (体系结构 is 体系|结构, not
系结). The other phrases, which only say how the words OpenCC cuts out
convert, are kept where they change the text.

Layout of a table, used in place (all numbers little-endian):
  header     u32 slot count (a power of 2), u32 longest phrase in
             characters, u32 phrase count, u32 log2 of the filter's entries
  filter     of two codes in a row (key first << 16 | second), by h, the
             top (log2 entries) bits of key * 0x9E3779B1 mod 2^32: first
             entries / 8 bytes, bit (h & 7) of byte h >> 3 set when a phrase
             that changes what the code table gives starts with the two;
             then entries / 4 bytes, in byte h >> 2 bit 2 * (h & 3) set when
             some phrase holds the two in a row, and the bit above it when
             a phrase starts with them
  slots      slot count * 16 bytes, one for each first two codes of the
             phrases (the key, first << 16 | second), open addressing: first
             slot (key * 0x9E3779B1 mod 2^32) >> (32 - log2 slots), then the
             next ones. u32 key, 0 when the slot is free; 4 bytes, the target
             of the phrase of two characters, zeros when there is none; u32
             a mask of the third codes of the longer phrases, bit (code *
             0x9E3779B1 mod 2^32) >> 27; u32 offset of the key's longer
             phrases in the records
  records    a 0 byte (no longer phrases); then groups, longest phrase
             first: u8 length in characters, the source bytes after the
             first two codes, the target bytes; a group ends with u8 0
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OPENCC = os.path.join(HERE, "sources")
SYSTEM_OPENCC = "/usr/share/opencc"

GB_BASE, GB_LAST = 0xA1A1, 0xFFFE
BIG5_BASE, BIG5_LAST = 0xA140, 0xF9FE
# Left empty by the code tables, so no phrase may use it either.
BIG5_AREA = (0xC6A1, 0xC8FE)

# Filter entries for each two codes in a row that the phrases hold: enough
# that few places in text look like the inside of a phrase when none is.
FILTER_ROOM = 16
# A bitmap of the places where a phrase that changes the text may start of
# 32 KB at least: it is read at every character.
FEWEST_FILTER_BITS = 18
INSIDE, STARTS = 1, 2

LISTS = ["STPhrases", "TSPhrases", "TSCharacters", "TWVariants", "TWVariantsRev",
         "TWVariantsRevPhrases"]


def load_charmap(name):
    """Two-byte codes of a glibc charmap, as the code tables read it -> character."""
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


def max_match(text, *dicts):
    """OpenCC's conversion of one segment: the longest key at each place,
    its first candidate; a character no list has stays."""
    longest = max(len(k) for d in dicts for k in d)
    out = []
    i = 0
    while i < len(text):
        for n in range(min(longest, len(text) - i), 0, -1):
            piece = text[i:i + n]
            found = next((d[piece] for d in dicts if piece in d), None)
            if found is not None:
                out.append(found[0])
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


def by_table(source, table, base):
    """The target bytes the code table gives for each pair of `source`."""
    out = bytearray()
    for i in range(0, len(source), 2):
        index = 2 * (int.from_bytes(source[i:i + 2], "big") - base)
        out += table[index:index + 2]
    return bytes(out)


def gb_to_big5_phrases(lists):
    """Simplified phrase -> Taiwan-standard traditional, as s2tw gives it."""
    variants = lists["TWVariants"]
    return {k: max_match(v[0], variants) for k, v in lists["STPhrases"].items()}


def big5_to_gb_phrases(lists):
    """Taiwan-standard phrase -> simplified, as tw2s gives it: Taiwan forms
    go to OpenCC's traditional forms first, then to simplified ones. The
    phrases are those of the traditional-to-simplified lists and the
    traditional words of the simplified-to-traditional list, where a
    character's form follows from the word (乾淨 -> 干净, but 乾隆). Returns
    them and the words that tw2s itself cuts the text into."""
    to_taiwan = lists["TWVariants"]
    words = {max_match(k, to_taiwan) for k in lists["TSPhrases"]}
    words |= set(lists["TWVariantsRevPhrases"])
    sources = words | {max_match(v, to_taiwan) for vs in lists["STPhrases"].values() for v in vs}
    result = {}
    for source in sorted(sources):
        standard = max_match(source, lists["TWVariantsRevPhrases"], lists["TWVariantsRev"])
        result[source] = max_match(standard, lists["TSPhrases"], lists["TSCharacters"])
    return result, words


def keep(phrases, words, source_codes, target_codes, table, base):
    """(source bytes -> target bytes) of the phrases a table needs, and the
    sources of those that change the text: every word of `words`, for where
    a word ends decides which phrase comes next, and the other phrases where
    they change the text. A character the target encoding lacks is left as
    the code table has it."""
    kept = {}
    changing = set()
    for source, target in phrases.items():
        if len(source) < 2 or len(source) != len(target):
            continue
        s = encode(source, source_codes)
        if s is None:
            continue
        by_codes = by_table(s, table, base)
        t = b"".join(target_codes[u].to_bytes(2, "big") if u in target_codes
                     else by_codes[2 * i:2 * i + 2] for i, u in enumerate(target))
        if t != by_codes:
            changing.add(s)
        if source in words or t != by_codes:
            kept[s] = t
    return kept, changing


def mixed(key):
    return (key * 0x9E3779B1) & 0xFFFFFFFF


def table_bytes(phrases, changing):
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

    groups = {}
    for source, target in phrases.items():
        groups.setdefault(source[:4], []).append((source, target))
    slots = 1
    while slots < 2 * len(groups):
        slots *= 2
    bits = slots.bit_length() - 1

    table = [None] * slots
    records = bytearray(1)
    for prefix in sorted(groups):
        key = int.from_bytes(prefix, "big")
        pair_target = bytes(4)
        third_mask = 0
        offset = 0
        longer = sorted((p for p in groups[prefix] if len(p[0]) > 4),
                        key=lambda p: (-len(p[0]), p[0]))
        for source, target in groups[prefix]:
            if len(source) == 4:
                pair_target = target
        if longer:
            offset = len(records)
            for source, target in longer:
                third_mask |= 1 << (mixed(int.from_bytes(source[4:6], "big")) >> 27)
                records.append(len(source) // 2)
                records += source[4:] + target
            records.append(0)
        slot = mixed(key) >> (32 - bits)
        while table[slot] is not None:
            slot = (slot + 1) % slots
        table[slot] = (key.to_bytes(4, "little") + pair_target +
                       third_mask.to_bytes(4, "little") + offset.to_bytes(4, "little"))

    longest = max(len(s) // 2 for s in phrases)
    out = bytearray()
    for number in (slots, longest, len(phrases), filter_bits):
        out += number.to_bytes(4, "little")
    out += changes + marks
    for entry in table:
        out += entry if entry is not None else bytes(16)
    out += records
    return bytes(out), longest


def phrase_sets(big5):
    """The phrases of both directions, as OpenCC's conversions give them:
    simplified -> traditional (s2tw cuts the text into the words of its whole
    list), traditional -> simplified and the words tw2s cuts the text into."""
    lists = {name: read_list(os.path.join(OPENCC, name + ".txt")) for name in LISTS}
    # The extract serves the code tables too; the phrases read the traditional
    # characters that Big5 has.
    lists["TSCharacters"] = {k: v for k, v in lists["TSCharacters"].items() if k in big5}
    gb_phrases = gb_to_big5_phrases(lists)
    big5_phrases, big5_words = big5_to_gb_phrases(lists)
    return gb_phrases, big5_phrases, big5_words


def main():
    if sys.argv[1:] == ["--extract"]:
        extract()
        return
    outdir = sys.argv[1] if len(sys.argv) > 1 else HERE
    os.makedirs(outdir, exist_ok=True)
    gb, big5 = encoders()
    with open(os.path.join(HERE, "GB2BIG"), "rb") as f:
        gb2big = f.read()
    with open(os.path.join(HERE, "BIG2GB"), "rb") as f:
        big2gb = f.read()

    gb_phrases, big5_phrases, big5_words = phrase_sets(big5)
    directions = [
        ("GB2BIGPHRASES", keep(gb_phrases, gb_phrases, gb, big5, gb2big, GB_BASE)),
        ("BIG2GBPHRASES", keep(big5_phrases, big5_words, big5, gb, big2gb, BIG5_BASE)),
    ]
    for name, (phrases, changing) in directions:
        data, longest = table_bytes(phrases, changing)
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(phrases)} phrases, longest {longest} characters, {len(data)} bytes")


if __name__ == "__main__":
    main()
