#!/usr/bin/env python3
"""Generates the phrase tables GB2BIGPHRASES and BIG2GBPHRASES.

Usage: make_phrases.py [OUTPUT_DIR]   (default: the folder of this script)
       make_phrases.py --extract      (refreshes sources/ from the installed
                                       packages, as make_extracts.py does)

Reads the extracts of OpenCC's lists and the charmaps GB2312 and BIG5 in
sources/ (see sources/README.md) and the committed code tables GB2BIG
and BIG2GB of this folder. A phrase is kept when its source and its target
have the same number of characters, every character of the source is in the
source encoding and every one of the target in the target encoding, and the
target is not what the code table gives character by character anyway.

Layout of a table, used in place (all numbers little-endian):
  header     u32 slot count (a power of 2), u32 longest phrase in
             characters, u32 phrase count, u32 0
  filter     32768 bytes: bit (h & 7) of byte (h >> 3), with h the top 18
             bits of key * 0x9E3779B1 mod 2^32, is set when a phrase starts
             with the two codes of the key (see slots)
  slots      slot count * 8 bytes: u32 key, the first two codes of a
             phrase (first << 16 | second), 0 when the slot is free; u32
             offset of the key's group in the records; open addressing,
             first slot (key * 0x9E3779B1 mod 2^32) >> (32 - log2 slots),
             then the next ones
  records    groups, longest phrase first: u8 length in characters, the
             source bytes after the first two codes, the target bytes;
             a group ends with u8 0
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
    character's form follows from the word (乾淨 -> 干净, but 乾隆)."""
    to_taiwan = lists["TWVariants"]
    sources = {max_match(k, to_taiwan) for k in lists["TSPhrases"]}
    sources |= set(lists["TWVariantsRevPhrases"])
    sources |= {max_match(v, to_taiwan) for vs in lists["STPhrases"].values() for v in vs}
    result = {}
    for source in sorted(sources):
        standard = max_match(source, lists["TWVariantsRevPhrases"], lists["TWVariantsRev"])
        result[source] = max_match(standard, lists["TSPhrases"], lists["TSCharacters"])
    return result


def keep(phrases, source_codes, target_codes, table, base):
    """(source bytes, target bytes) of the phrases that change the text.
    Keeping the others too would follow OpenCC's choice of words more
    closely, but makes the table four times the size and the search slower."""
    kept = {}
    for source, target in phrases.items():
        if len(source) < 2 or len(source) != len(target):
            continue
        s = encode(source, source_codes)
        t = encode(target, target_codes)
        if s is None or t is None or by_table(s, table, base) == t:
            continue
        kept[s] = t
    return kept


def table_bytes(phrases):
    groups = {}
    for source, target in phrases.items():
        groups.setdefault(source[:4], []).append((source, target))
    slots = 1
    while slots < 2 * len(groups):
        slots *= 2
    bits = slots.bit_length() - 1

    pair_filter = bytearray(32768)
    keys = [0] * slots
    offsets = [0] * slots
    records = bytearray()
    for prefix in sorted(groups):
        key = int.from_bytes(prefix, "big")
        mixed = (key * 0x9E3779B1) & 0xFFFFFFFF
        pair_filter[mixed >> 17] |= 1 << ((mixed >> 14) & 7)
        slot = mixed >> (32 - bits)
        while keys[slot] != 0:
            slot = (slot + 1) % slots
        keys[slot] = key
        offsets[slot] = len(records)
        for source, target in sorted(groups[prefix], key=lambda p: (-len(p[0]), p[0])):
            records.append(len(source) // 2)
            records += source[4:] + target
        records.append(0)

    longest = max(len(s) // 2 for s in phrases)
    out = bytearray()
    for number in (slots, longest, len(phrases), 0):
        out += number.to_bytes(4, "little")
    out += pair_filter
    for key, offset in zip(keys, offsets):
        out += key.to_bytes(4, "little") + offset.to_bytes(4, "little")
    out += records
    return bytes(out), longest


def main():
    if sys.argv[1:] == ["--extract"]:
        extract()
        return
    outdir = sys.argv[1] if len(sys.argv) > 1 else HERE
    os.makedirs(outdir, exist_ok=True)
    lists = {name: read_list(os.path.join(OPENCC, name + ".txt")) for name in LISTS}
    gb, big5 = encoders()
    # The extract serves the code tables too; the phrases read the traditional
    # characters that Big5 has.
    lists["TSCharacters"] = {k: v for k, v in lists["TSCharacters"].items() if k in big5}
    with open(os.path.join(HERE, "GB2BIG"), "rb") as f:
        gb2big = f.read()
    with open(os.path.join(HERE, "BIG2GB"), "rb") as f:
        big2gb = f.read()

    directions = [
        ("GB2BIGPHRASES", keep(gb_to_big5_phrases(lists), gb, big5, gb2big, GB_BASE)),
        ("BIG2GBPHRASES", keep(big5_to_gb_phrases(lists), big5, gb, big2gb, BIG5_BASE)),
    ]
    for name, phrases in directions:
        data, longest = table_bytes(phrases)
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(phrases)} phrases, longest {longest} characters, {len(data)} bytes")


if __name__ == "__main__":
    main()
