#!/usr/bin/env python3
"""Converts the quality corpus with quendrel-convert and scores the result.

Our output is compared, character by character and line by line, with
OpenCC's Taiwan-standard conversion of the same text at two levels: single
characters only (the first candidate of its character lists) and its own
s2tw / tw2s conversion, which also reads phrases. Only places where the
reference holds a hanzi count. A reference character that the output
encoding cannot hold is counted apart and not as our error.
"""
import argparse
import collections
import os
import shlex
import subprocess
import sys

from make_corpus import DIRECTIONS, HANZI, PARTS, encoding_table

# (folder, our option, output encoding, OpenCC's phrase-level configuration,
#  its character lists in the order they apply, our target per 1000 hanzi)
CONVERSIONS = {
    "gb-to-big5": ("--gb-to-big5", "BIG5", "s2tw.json", ["STCharacters", "TWVariants"], 6),
    "big5-to-gb": ("--big5-to-gb", "GB2312", "tw2s.json", ["TWVariantsRev", "TSCharacters"], 0.5),
}
TITLES = {"gb-to-big5": "GB2312 to Big5", "big5-to-gb": "Big5 to GB2312"}
OPENCC_DATA = "/usr/share/opencc"
UNMAPPED = "␣"  # what stands for the two spaces of a character we could not map
UNREADABLE = "�"


def opencc_list(folder, name):
    """One of OpenCC's character lists: character to its candidates."""
    text = os.path.join(folder, f"{name}.txt")
    source = os.path.join(OPENCC_DATA, f"{name}.ocd2")
    if not os.path.exists(text) or os.path.getmtime(text) < os.path.getmtime(source):
        subprocess.run(["opencc_dict", "-f", "ocd2", "-t", "text", "-i", source, "-o", text],
                       check=True, stdout=subprocess.DEVNULL)
    mapping = {}
    with open(text, encoding="utf-8") as f:
        for line in f:
            key, _, values = line.rstrip("\n").partition("\t")
            candidates = [value for value in values.split(" ") if len(value) == 1]
            if len(key) == 1 and candidates:
                mapping[key] = candidates
    return mapping


def by_characters(lines, lists, held=None):
    """The lines through the character lists: the first candidate, or with
    `held` the first that it holds."""
    def pick(candidates):
        return next((c for c in candidates if c in held), candidates[0]) if held else candidates[0]

    result = []
    for line in lines:
        for mapping in lists:
            line = "".join(pick(mapping[c]) if c in mapping else c for c in line)
        result.append(line)
    return result


def by_phrases(part_path, configuration, count):
    """OpenCC's own conversion of a part's lines, kept beside them."""
    path = part_path[:-len(".txt")] + ".opencc"
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(part_path):
        subprocess.run(["opencc", "-c", configuration, "-i", part_path, "-o", path], check=True)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")[:-1]
    if len(lines) != count:
        sys.exit(f"opencc gave {len(lines)} lines for the {count} of {part_path}")
    return lines


def our_lines(program, option, extra, input_path, input_lines, input_table, output_table):
    """Our output, decoded character by character along the input.

    The converter keeps each character's length in bytes, so the input tells
    where each output character starts; None stands for a line whose length
    in bytes changed.
    """
    result = subprocess.run([program, option] + extra + [input_path], capture_output=True)
    if result.returncode != 0:
        sys.exit(f"{program} {option} failed with status {result.returncode}:"
                 f" {result.stderr.decode(errors='replace')}")
    output = result.stdout.split(b"\r\n")
    if output[-1] == b"":
        output.pop()
    if len(output) != len(input_lines):
        sys.exit(f"{program} wrote {len(output)} lines for the {len(input_lines)} of {input_path}")
    decode = {code: char for char, code in output_table.items()}
    lines = []
    for text, out in zip(input_lines, output):
        sizes = [len(input_table[c]) for c in text]
        if sum(sizes) != len(out):
            lines.append(None)
            continue
        chars, at = [], 0
        for size in sizes:
            code = out[at:at + size]
            at += size
            chars.append(UNMAPPED if code == b"  " else decode.get(code, UNREADABLE))
        lines.append("".join(chars))
    return lines


class Score:
    def __init__(self):
        self.hanzi = 0
        self.wrong = 0
        self.not_encodable = 0
        self.skipped = 0
        self.differences = collections.Counter()

    def add(self, other):
        self.hanzi += other.hanzi
        self.wrong += other.wrong
        self.not_encodable += other.not_encodable
        self.skipped += other.skipped
        self.differences.update(other.differences)

    def per_mille(self, count):
        return 1000 * count / self.hanzi if self.hanzi else 0.0


def score(ours, reference, output_table):
    result = Score()
    for our, ref in zip(ours, reference):
        if our is None or len(our) != len(ref):
            result.skipped += 1
            continue
        for o, r in zip(our, ref):
            if not HANZI.fullmatch(r):
                continue
            result.hanzi += 1
            if o == r:
                continue
            if r not in output_table:
                result.not_encodable += 1
            else:
                result.wrong += 1
                result.differences[o + "→" + r] += 1
    return result


def report_direction(corpus, name, program, extra, lists_folder, out):
    option, output_encoding, configuration, list_names, target = CONVERSIONS[name]
    input_encoding = next(d[1] for d in DIRECTIONS if d[0] == name)
    input_table = encoding_table(input_encoding)
    output_table = encoding_table(output_encoding)
    lists = [opencc_list(lists_folder, n) for n in list_names]
    totals = collections.defaultdict(Score)
    out(f"\n{TITLES[name]}: {' '.join([os.path.basename(program), option] + extra)}"
        f" (target: at most {target} wrong per 1000 hanzi, phrases)")
    out(f"{'':15}{'':>9} {'wrong per 1000 hanzi':>27} {'reference not encodable':>25}"
        f" {'lines skipped':>15}")
    out(f"{'part':15}{'hanzi':>9} {'characters':>13} {'phrases':>13}"
        f" {'characters':>12} {'phrases':>12} {'ours':>5} {'ref':>4}")
    for part in PARTS + ["all"]:
        if part == "all":
            scores = totals
        else:
            part_path = os.path.join(corpus, name, f"{part}.txt")
            if not os.path.exists(part_path):
                continue
            with open(part_path, encoding="utf-8") as f:
                lines = f.read().split("\n")[:-1]
            ours = our_lines(program, option, extra, part_path[:-len(".txt")] + ".in",
                             lines, input_table, output_table)
            phrases = by_phrases(part_path, configuration, len(lines))
            scores = {
                "characters": score(ours, by_characters(lines, lists), output_table),
                "phrases": score(ours, phrases, output_table),
                # For scale: OpenCC's character lists as a code table would be.
                "lists": score(by_characters(lines, lists, output_table), phrases, output_table),
            }
            for level, s in scores.items():
                totals[level].add(s)
        chars, phrases = scores["characters"], scores["phrases"]
        # The character lists keep every line's length: only ours can change it.
        out(f"{part:15}{phrases.hanzi:>9} {chars.per_mille(chars.wrong):>13.2f}"
            f" {phrases.per_mille(phrases.wrong):>13.2f}"
            f" {chars.per_mille(chars.not_encodable):>12.2f}"
            f" {phrases.per_mille(phrases.not_encodable):>12.2f}"
            f" {chars.skipped:>5} {phrases.skipped - chars.skipped:>4}")
    lists = totals["lists"]
    out(f"For scale: OpenCC's character lists as a code table (first candidate that"
        f" {output_encoding} holds)\n  would give {lists.per_mille(lists.wrong):.2f}"
        " wrong per 1000 hanzi against its phrases.")
    for level in ("characters", "phrases"):
        s = totals[level]
        out(f"Top differences, ours→reference count, {level}"
            f" ({s.wrong} wrong of {s.hanzi} hanzi):")
        top = [f"{pair} {count}" for pair, count in s.differences.most_common(30)]
        for i in range(0, len(top), 6):
            out("  " + "   ".join(top[i:i + 6]))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, help="the quendrel-convert to measure")
    parser.add_argument("--corpus", required=True, help="folder of the corpus (make_corpus.py)")
    parser.add_argument("--extra", default="",
                        help="more options for quendrel-convert, e.g. --phrases")
    parser.add_argument("--report", help="also write the report to this file")
    args = parser.parse_args()
    extra = shlex.split(args.extra)
    lines = []

    def out(text):
        print(text, flush=True)
        lines.append(text)

    out("Quality: wrong characters per 1000 hanzi against OpenCC's Taiwan-standard conversion,")
    out("its character lists alone (characters) and its s2tw / tw2s (phrases). Only places")
    out("where the reference holds a hanzi count. A reference character that the output")
    out("encoding cannot hold is counted apart (reference not encodable), not as our error.")
    out(f"{UNMAPPED} stands for the two spaces we write for a character we cannot map. Lines")
    out("skipped: our output (ours) or the phrase-level reference (ref) changed the length.")
    out(f"Program: {args.program}" + (f", extra options: {' '.join(extra)}" if extra else ""))
    out(f"Corpus: {args.corpus}; composition.txt there lists its sources.")
    lists_folder = os.path.join(args.corpus, "opencc")
    os.makedirs(lists_folder, exist_ok=True)
    for name, _, _ in DIRECTIONS:
        report_direction(args.corpus, name, args.program, extra, lists_folder, out)
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        print(f"\nReport written to {args.report}")


if __name__ == "__main__":
    main()
