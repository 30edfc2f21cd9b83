#!/usr/bin/env python3
"""Converts the quality corpus with quendrel-convert and scores the result.

Our output is compared, character by character and line by line, with
OpenCC's Taiwan-standard conversion of the same text at two levels: single
characters only (the first candidate of its character lists) and its own
s2tw / tw2s conversion, which also reads phrases (or, with --opencc, another
pair of its configurations, such as s2twp / tw2sp, which also change the
words). Only places where the reference holds a hanzi count. A reference
character that the output encoding cannot hold is counted apart and not as
our error. Where the two lines differ in length, they are aligned (Python's
difflib), and every hanzi of the reference in a stretch that differs in
length counts as wrong.
"""
import argparse
import collections
import difflib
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
UNREADABLE = "�"
GB_EURO, EURO = b"\x80", "\u20ac"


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
    path = part_path[:-len(".txt")] + "." + configuration[:-len(".json")]
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(part_path):
        subprocess.run(["opencc", "-c", configuration, "-i", part_path, "-o", path], check=True)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")[:-1]
    if len(lines) != count:
        sys.exit(f"opencc gave {len(lines)} lines for the {count} of {part_path}")
    return lines


def our_lines(program, option, extra, input_path, input_lines, output_table):
    """Our output, each line read from its start: a byte up to 0x80 (CP936's
    euro sign) is a character, any other leads a pair; a character we could
    not map is two spaces."""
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
    return [read_from_start(out, decode) for out in output]


def read_from_start(out, decode):
    chars, at = [], 0
    while at < len(out):
        size = 1 if out[at] <= 0x80 else 2
        code = out[at:at + size]
        if size == 2:
            chars.append(decode.get(code, UNREADABLE))
        else:
            chars.append(EURO if code == GB_EURO else chr(out[at]))
        at += size
    return "".join(chars)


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

    def add_stretch(self, our, ref, output_table):
        """Hanzi of `ref` against `our`: one by one where both are as long,
        else all wrong that differ."""
        if len(our) == len(ref):
            pairs = [(o, r, o + "→" + r) for o, r in zip(our, ref)]
        else:
            pairs = [(None, r, our + "→" + ref) for r in ref]
        for o, r, difference in pairs:
            if not HANZI.fullmatch(r):
                continue
            self.hanzi += 1
            if o == r:
                continue
            if r not in output_table:
                self.not_encodable += 1
            else:
                self.wrong += 1
                self.differences[difference] += 1


def score(ours, reference, output_table):
    result = Score()
    for our, ref in zip(ours, reference):
        if our is None:
            result.skipped += 1
        elif len(our) == len(ref):
            result.add_stretch(our, ref, output_table)
        else:
            matcher = difflib.SequenceMatcher(None, our, ref, autojunk=False)
            for _, i1, i2, j1, j2 in matcher.get_opcodes():
                result.add_stretch(our[i1:i2], ref[j1:j2], output_table)
    return result


def report_direction(corpus, name, program, extra, lists_folder, out, reference=None):
    option, output_encoding, configuration, list_names, target = CONVERSIONS[name]
    configuration = reference or configuration
    output_table = encoding_table(output_encoding)
    lists = [opencc_list(lists_folder, n) for n in list_names]
    totals = collections.defaultdict(Score)
    out(f"\n{TITLES[name]}: {' '.join([os.path.basename(program), option] + extra)}"
        f" against {configuration} (target: at most {target} wrong per 1000 hanzi, phrases)")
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
                             lines, output_table)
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
    parser.add_argument("--opencc", default="s2tw,tw2s",
                        help="OpenCC's configurations to compare with, GB to Big5 and Big5 to"
                        " GB, e.g. s2twp,tw2sp")
    args = parser.parse_args()
    references = [c + ".json" for c in args.opencc.split(",")]
    if len(references) != len(DIRECTIONS):
        parser.error("--opencc names two configurations, GB to Big5 and Big5 to GB")
    extra = shlex.split(args.extra)
    lines = []

    def out(text):
        print(text, flush=True)
        lines.append(text)

    out("Quality: wrong characters per 1000 hanzi against OpenCC's Taiwan-standard conversion,")
    out(f"its character lists alone (characters) and its {' / '.join(args.opencc.split(','))}"
        " (phrases). Only places")
    out("where the reference holds a hanzi count. A reference character that the output")
    out("encoding cannot hold is counted apart (reference not encodable), not as our error.")
    out("Our lines are read from their start, a character we cannot map as two spaces. Lines")
    out("of another length are aligned; a stretch of another length is wrong throughout.")
    out(f"Program: {args.program}" + (f", extra options: {' '.join(extra)}" if extra else ""))
    out(f"Corpus: {args.corpus}; composition.txt there lists its sources.")
    lists_folder = os.path.join(args.corpus, "opencc")
    os.makedirs(lists_folder, exist_ok=True)
    for (name, _, _), reference in zip(DIRECTIONS, references):
        report_direction(args.corpus, name, args.program, extra, lists_folder, out, reference)
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        print(f"\nReport written to {args.report}")


if __name__ == "__main__":
    main()
