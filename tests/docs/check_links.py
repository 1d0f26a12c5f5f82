#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Refuses a relative link of the documents that leads nowhere.

Usage: check_links.py ROOT
The documents are ROOT's *.md and every *.md under ROOT/docs. A relative link
([text](path), ![alt](path), [name]: path) must name a file or folder inside
ROOT, and a #fragment a heading of the Markdown file it points into (or of
the document itself for a bare #fragment), as the anchors are made from the
headings: lower case, punctuation dropped, spaces as hyphens, -1, -2, ... for
a heading met again. Links inside code are text, not links.
"""
import pathlib
import re
import sys
import urllib.parse

INLINE = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^[ ]{0,3}\[[^\]\n]+\]:[ \t]*<?([^\s>]+)>?", re.M)
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+).*?\1")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def documents(root):
    found = sorted(root.glob("*.md"))
    if (root / "docs").is_dir():
        found += sorted((root / "docs").rglob("*.md"))
    return found


def outside_fences(text):
    """The lines outside fenced code, with their numbers."""
    fence = None
    for number, line in enumerate(text.splitlines(), 1):
        stripped = line.lstrip()
        if fence:
            if stripped.startswith(fence):
                fence = None
            continue
        if stripped.startswith(("```", "~~~")):
            fence = stripped[:3]
            continue
        yield number, line


def targets(text):
    """Each link's target and its line; a link's text may run over lines."""
    prose = [""] * (text.count("\n") + 1)
    for number, line in outside_fences(text):
        prose[number - 1] = CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)
    prose = "\n".join(prose)
    found = [(m.start(), m.group(1)) for m in REFERENCE.finditer(prose)]
    found += [(m.start(), m.group(1)) for m in INLINE.finditer(prose)]
    for start, target in sorted(found):
        yield prose.count("\n", 0, start) + 1, target


def heading_anchors(text):
    made, seen = set(), {}
    for _, line in outside_fences(text):
        m = HEADING.match(line)
        if not m:
            continue
        title = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", m.group(2))
        slug = re.sub(r"[^\w\- ]", "", title.strip().lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        made.add(slug if count == 0 else f"{slug}-{count}")
    return made


def check(root):
    root = root.resolve()
    faults = []
    for doc in documents(root):
        name = doc.relative_to(root)
        for number, target in targets(doc.read_text(errors="replace")):
            if not target or SCHEME.match(target) or target.startswith("//"):
                continue
            path_part, _, fragment = target.partition("#")
            path_part = urllib.parse.unquote(path_part)
            if path_part.startswith("/"):
                faults.append(f"{name}:{number}: {target}: an absolute path; write it relative to the document")
                continue
            linked = (doc.parent / path_part).resolve() if path_part else doc
            if root not in linked.parents and linked != root:
                faults.append(f"{name}:{number}: {target}: leads out of the project")
                continue
            if not linked.exists():
                faults.append(f"{name}:{number}: {target}: no such file")
                continue
            if fragment and linked.suffix == ".md":
                if urllib.parse.unquote(fragment).lower() not in heading_anchors(linked.read_text(errors="replace")):
                    faults.append(f"{name}:{number}: {target}: no heading of {linked.relative_to(root)} "
                                  f"makes #{fragment}")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    if not root.is_dir():
        print(f"{root}: no such folder", file=sys.stderr)
        return 2
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} broken link(s)")
        return 1
    print(f"links: {len(documents(root))} documents, every relative link leads somewhere")
    return 0


if __name__ == "__main__":
    sys.exit(main())
