"""The copyright file is in Debian's machine-readable format: it parses
strictly, every licence it names has its text, and every Files pattern
matches files of the source tree."""

import glob
import re
import sys

from debian.copyright import Copyright


def main(copyright_file, source_dir):
    failures = []
    with open(copyright_file, encoding="utf-8") as f:
        parsed = Copyright(f, strict=True)
    texts = {p.license.synopsis for p in parsed.all_license_paragraphs() if p.license.text}
    for paragraph in parsed.all_files_paragraphs():
        if not paragraph.copyright:
            failures.append(f"{paragraph.files}: no Copyright")
        for name in re.split(r"\s+(?:and|or)\s+", paragraph.license.synopsis):
            if name not in texts and not paragraph.license.text:
                failures.append(f"{paragraph.files}: no text for licence {name}")
        for pattern in paragraph.files:
            if not glob.glob(pattern, root_dir=source_dir):
                failures.append(f"Files pattern {pattern} matches nothing")
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if failures:
        return 1
    print(f"copyright ok: {len(list(parsed.all_files_paragraphs()))} Files paragraphs")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
