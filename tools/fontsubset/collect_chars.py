#!/usr/bin/python3
"""Writes every non-ASCII character used by the game's content and code to one text file.

usage: collect_chars.py OUTPUT ROOT...

Reads *.json under each ROOT and *.cpp / *.h as well (the game's own texts live in both). The
output is rewritten only when the set changed, so the font is cut again only when needed.
"""
import pathlib
import sys

SUFFIXES = {".json", ".cpp", ".h"}
# Punctuation a translated text may use even before any content does.
ALWAYS = "，。！？：；、“”‘’（）《》【】…—·￥"


def collect(roots):
    chars = set(ALWAYS)
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            text = path.read_bytes().decode("utf-8", errors="ignore")
            chars.update(c for c in text if ord(c) > 0x7E and c.isprintable())
    return "".join(sorted(chars))


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    out = pathlib.Path(argv[1])
    text = collect(argv[2:])
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
