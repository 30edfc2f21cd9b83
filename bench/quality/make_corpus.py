#!/usr/bin/env python3
"""Builds the quality corpus: real Chinese text from Debian packages.

Simplified text (zh_CN) is the input of GB2312 to Big5, traditional text
(zh_TW) the input of Big5 to GB2312. The packages are downloaded, not
installed, and unpacked under the corpus folder, which also keeps, per
direction and part, the text as UTF-8 (`PART.txt`) and in the input encoding
(`PART.in`, CR LF line ends). Lines are deduplicated, and a line that holds
a character the input encoding cannot hold is dropped. A part larger than its
cap is sampled by whole lines with a fixed seed, so the same packages give the
same corpus. It is built once; delete composition.txt to build it again.
"""
import argparse
import glob
import gzip
import html.parser
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import zipfile

PACKAGES = [
    # program messages
    "libreoffice-l10n-zh-cn", "libreoffice-l10n-zh-tw",
    "firefox-esr-l10n-zh-cn", "firefox-esr-l10n-zh-tw",
    "thunderbird-l10n-zh-cn", "thunderbird-l10n-zh-tw",
    "apt", "binutils-common", "coreutils", "debconf-i18n", "dpkg",
    "evolution-common", "evolution-data-server-common", "gcc-12-locales",
    "gnome-control-center-data", "gnome-shell-common", "gnupg-l10n",
    "libc-l10n", "libglib2.0-data", "libgtk-3-common", "nautilus-data",
    "util-linux-locales",
    # documentation
    "libreoffice-help-zh-cn", "libreoffice-help-zh-tw",
    "maint-guide-zh-cn", "maint-guide-zh-tw",
    "debian-reference-zh-cn", "manpages-zh",
    # prose and poetry
    "fortunes-zh",
]

# (part, how to read it, simplified files, traditional files or None)
SOURCES = [
    ("messages", "mo", "usr/share/locale/zh_CN/LC_MESSAGES/*.mo",
     "usr/share/locale/zh_TW/LC_MESSAGES/*.mo"),
    ("messages", "mo", "usr/lib/libreoffice/program/resource/zh_CN/LC_MESSAGES/*.mo",
     "usr/lib/libreoffice/program/resource/zh_TW/LC_MESSAGES/*.mo"),
    ("messages", "xpi", "usr/lib/**/langpack-zh-CN@*.xpi",
     "usr/lib/**/langpack-zh-TW@*.xpi"),
    ("documentation", "html", "usr/share/libreoffice/help/zh-CN/**/*.html",
     "usr/share/libreoffice/help/zh-TW/**/*.html"),
    ("documentation", "html", "usr/share/doc/maint-guide-zh-cn/html/*.html",
     "usr/share/doc/maint-guide-zh-tw/html/*.html"),
    # The zh-tw edition of the Debian Reference and the zh_TW manual pages
    # are for the most part OpenCC's conversion of the zh_CN ones: as input
    # they would measure OpenCC against itself.
    ("documentation", "html", "usr/share/debian-reference/*.zh-cn.html", None),
    ("documentation", "man", "usr/share/man/zh_CN/man*/*.gz", None),
    # Debian has these in simplified characters only.
    ("prose", "fortune", "usr/share/games/fortunes/*[0-9e]", None),
]

PARTS = ["messages", "documentation", "prose"]

DIRECTIONS = [
    # (folder, input encoding for iconv, index of the files in SOURCES)
    ("gb-to-big5", "GB2312", 2),
    ("big5-to-gb", "BIG5", 3),
]

CAP_HANZI = 450_000
SEED = 20261212

HANZI = re.compile("[\u3400-\u4dbf\u4e00-\u9fff\U00020000-\U0003134f]")
CONTROL = re.compile("[\x00-\x08\x0a-\x1f\x7f]")
ANSI_ESCAPE = re.compile("\x1b\\[[0-9;]*m")
MESSAGE_KEY = re.compile(r"^\s*[\w.-]+\s*=\s*")


def two_byte_codes(encoding):
    if encoding == "GB2312":
        return [bytes((lead, trail)) for lead in range(0xA1, 0xF8) for trail in range(0xA1, 0xFF)]
    trails = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))
    return [bytes((lead, trail)) for lead in range(0xA1, 0xFA) for trail in trails]


def encoding_table(encoding):
    """Character to code, as iconv reads the encoding; no extension codes."""
    codes = two_byte_codes(encoding)
    # One code a line: iconv -c drops what it cannot read, and the line ends
    # keep each code's place.
    result = subprocess.run(["iconv", "-c", "-f", encoding, "-t", "UTF-8"],
                            input=b"\n".join(codes) + b"\n", capture_output=True, check=False)
    decoded = result.stdout.decode("utf-8").split("\n")[:-1]
    if len(decoded) != len(codes):
        sys.exit(f"iconv lost lines reading {encoding}")
    table = {chr(c): bytes((c,)) for c in range(0x80)}
    for code, text in zip(codes, decoded):
        if len(text) == 1 and ord(text) >= 0x80:
            table[text] = code
    return table


def read_mo(path):
    """The translations of a gettext catalogue, plural forms apart."""
    with open(path, "rb") as f:
        data = f.read()
    order = "<" if data[:4] == b"\xde\x12\x04\x95" else ">"
    count, originals, translations = struct.unpack(order + "3I", data[8:20])
    texts = []
    for i in range(count):
        if struct.unpack_from(order + "I", data, originals + 8 * i)[0] == 0:
            continue  # the header
        length, offset = struct.unpack_from(order + "2I", data, translations + 8 * i)
        for form in data[offset:offset + length].split(b"\0"):
            texts.append(form.decode("utf-8", "replace"))
    return "\n".join(texts)


def read_xpi(path):
    """The values of a Mozilla language pack's Fluent and properties files."""
    lines = []
    with zipfile.ZipFile(path) as pack:
        for name in sorted(pack.namelist()):
            if name.endswith((".ftl", ".properties")):
                for line in pack.read(name).decode("utf-8", "replace").splitlines():
                    lines.append(MESSAGE_KEY.sub("", line))
    return "\n".join(lines)


BLOCK_TAGS = {"p", "br", "div", "li", "tr", "td", "th", "h1", "h2", "h3", "h4", "title", "dt", "dd"}


class TextOfHtml(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.parts = []
        self.skipping = 0

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style"):
            self.skipping += 1
        elif tag in BLOCK_TAGS:
            self.parts.append("\n")

    def handle_endtag(self, tag):
        if tag in ("script", "style"):
            self.skipping = max(0, self.skipping - 1)

    def handle_data(self, data):
        if not self.skipping:
            self.parts.append(data)


def read_html(path):
    parser = TextOfHtml()
    with open(path, encoding="utf-8", errors="replace") as f:
        parser.feed(f.read())
    return "".join(parser.parts)


def read_man(path):
    with gzip.open(path, "rt", encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    return "\n".join(line for line in lines if not line.startswith(('.\\"', "'\\\"")))


def read_fortune(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return ANSI_ESCAPE.sub("", f.read())


READERS = {"mo": read_mo, "xpi": read_xpi, "html": read_html, "man": read_man,
           "fortune": read_fortune}


def fetch_packages(folder):
    """Downloads and unpacks the packages once; returns the unpacked tree."""
    debs = os.path.join(folder, "debs")
    root = os.path.join(folder, "root")
    if os.path.isdir(root):
        return root
    os.makedirs(debs, exist_ok=True)
    missing = [p for p in PACKAGES if not glob.glob(os.path.join(debs, f"{p}_*.deb"))]
    if missing:
        print(f"Downloading {len(missing)} packages into {debs} ...", flush=True)
        subprocess.run(["apt-get", "download", "-q"] + missing, cwd=debs, check=True,
                       stdout=subprocess.DEVNULL)
    scratch = root + ".tmp"
    shutil.rmtree(scratch, ignore_errors=True)
    for package in PACKAGES:
        for deb in sorted(glob.glob(os.path.join(debs, f"{package}_*.deb"))):
            subprocess.run(["dpkg-deb", "-x", deb, scratch], check=True)
    os.rename(scratch, root)
    return root


def usable_lines(text, table):
    for line in text.splitlines():
        line = line.strip()
        if HANZI.search(line) and not CONTROL.search(line) and all(c in table for c in line):
            yield line


def sample(lines, cap, seed):
    """Whole lines, drawn with a fixed seed until the cap, in their order."""
    total = sum(len(HANZI.findall(line)) for line in lines)
    if total <= cap:
        return lines
    order = list(range(len(lines)))
    random.Random(seed).shuffle(order)
    chosen, hanzi = [], 0
    for i in order:
        if hanzi >= cap:
            break
        chosen.append(i)
        hanzi += len(HANZI.findall(lines[i]))
    return [lines[i] for i in sorted(chosen)]


def build(folder, cap=CAP_HANZI):
    done = os.path.join(folder, "composition.txt")
    if os.path.exists(done) and os.path.getmtime(done) >= os.path.getmtime(__file__):
        return
    root = fetch_packages(folder)
    composition = []
    for name, encoding, index in DIRECTIONS:
        table = encoding_table(encoding)
        out_dir = os.path.join(folder, name)
        shutil.rmtree(out_dir, ignore_errors=True)
        os.makedirs(out_dir)
        seen = set()
        for part_no, part in enumerate(PARTS):
            lines = []
            for source in SOURCES:
                if source[0] != part or source[index] is None:
                    continue
                # The .u8 names of the fortunes are links to the same files.
                found = glob.glob(os.path.join(root, source[index]), recursive=True)
                files = sorted(f for f in found if not os.path.islink(f))
                before = len(lines)
                for path in files:
                    for line in usable_lines(READERS[source[1]](path), table):
                        if line not in seen:
                            seen.add(line)
                            lines.append(line)
                hanzi = sum(len(HANZI.findall(line)) for line in lines[before:])
                composition.append(f"{name} {part:13} {source[index]}: {len(files)} files,"
                                   f" {len(lines) - before} lines, {hanzi} hanzi")
            lines = sample(lines, cap, SEED + part_no)
            hanzi = sum(len(HANZI.findall(line)) for line in lines)
            composition.append(f"{name} {part:13} taken: {len(lines)} lines, {hanzi} hanzi")
            text_path = os.path.join(out_dir, f"{part}.txt")
            if not lines:
                continue
            with open(text_path, "w", encoding="utf-8") as f:
                f.write("".join(line + "\n" for line in lines))
            with open(os.path.join(out_dir, f"{part}.in"), "wb") as f:
                # CR LF: the converter reads a bare LF as part of the line.
                f.write(b"".join(b"".join(table[c] for c in line) + b"\r\n" for line in lines))
    debs = sorted(os.path.basename(d) for p in PACKAGES
                  for d in glob.glob(os.path.join(folder, "debs", f"{p}_*.deb")))
    # Written last: it tells the next run that the corpus is whole.
    with open(done, "w", encoding="utf-8") as f:
        f.write("\n".join(composition + ["packages: " + " ".join(debs)]) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--corpus", required=True, help="folder of the corpus")
    parser.add_argument("--cap", type=int, default=CAP_HANZI, help="most hanzi a part takes")
    args = parser.parse_args()
    build(args.corpus, args.cap)


if __name__ == "__main__":
    main()
