#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Exits 0 when the manual page's OPTIONS entries say what --help says.

Usage: options_agree.py HELP.txt MANUAL.6[.gz]
Each side becomes a list of (option, words of its text); the lists must be
equal, in order.
"""
import gzip
import re
import sys


def from_help(text):
    entries = []
    for line in text.splitlines()[1:]:
        if not line.startswith("  "):
            break  # the window keys and the rest are no options
        if line.startswith(" " * 18):
            entries[-1][1].extend(line.split())
            continue
        tag, _, words = line[2:].partition("  ")
        entries.append((tag.strip(), words.split()))
    return [(tag, " ".join(words)) for tag, words in entries]


def plain(roff):
    roff = re.sub(r"\\f[BIRP]", "", roff)
    return roff.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "")


def from_manual(text):
    lines = text.splitlines()
    lines = lines[lines.index(".SH OPTIONS") + 1:]
    entries = []
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            break
        if i > 0 and lines[i - 1] == ".TP":
            entries.append((plain(line), []))  # the line after .TP is the option
        elif entries and line != ".TP":
            entries[-1][1].extend(plain(line).split())
    return [(tag, " ".join(words)) for tag, words in entries]


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    help_entries = from_help(open(sys.argv[1]).read())
    opener = gzip.open if sys.argv[2].endswith(".gz") else open
    manual_entries = from_manual(opener(sys.argv[2], "rt").read())
    if not help_entries:
        print("--help lists no options")
        return 1
    if help_entries == manual_entries:
        return 0
    for h, m in zip(help_entries + [None] * len(manual_entries), manual_entries + [None] * len(help_entries)):
        if h != m:
            print(f"--help: {h}\nmanual: {m}")
            break
    return 1


if __name__ == "__main__":
    sys.exit(main())
