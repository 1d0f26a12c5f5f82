#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Derive the seven 8 x 16 game fonts from the hand-drawn glyph sets beside
this script and write them as art/fonts/<NAME>.txt.

    python3 tools/fontwork/makefonts.py [output-dir]

Every face is drawn for this game; nothing is taken from another font.
A glyph is a set of (row, column) ink pixels in the 16 x 8 cell.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PRINTABLE = range(33, 127)


def load_set(name):
    """Read a glyph set: '=X' starts glyph X, then rows of '#' and '.'."""
    glyphs = {}
    current = None
    with open(os.path.join(HERE, name)) as f:
        for line in f:
            line = line.rstrip('\n')
            if line.startswith('#') and current is None:
                continue
            if line.startswith('=') and len(line) == 2:
                current = line[1]
                glyphs[current] = []
                continue
            if current is not None and line:
                glyphs[current].append(line)
    return glyphs


def width_of(rows):
    return max((len(r) for r in rows), default=0)


def pixels(rows, top=0, left=0, row_map=None):
    """Ink of a drawn glyph; row_map sends a source row to a list of rows."""
    ink = set()
    for r, line in enumerate(rows):
        targets = row_map(r) if row_map else [r]
        for c, ch in enumerate(line):
            if ch == '#':
                for t in targets:
                    ink.add((top + t, left + c))
    return ink


def centred_left(rows, span):
    return max(0, (span - width_of(rows)) // 2)


def bold_right(ink, limit=7):
    return ink | {(r, c + 1) for r, c in ink if c + 1 <= limit}


def bold_keeping_gaps(ink, dr, dc, limit_r=15, limit_c=7):
    """Grow every stroke by one pixel toward (dr, dc), but never close a
    one-pixel gap: the dot of an i stays apart from its stem."""
    out = set(ink)
    for r, c in ink:
        t = (r + dr, c + dc)
        if t[0] > limit_r or t[1] > limit_c or t in ink:
            continue
        if (r + 2 * dr, c + 2 * dc) in ink:
            continue
        out.add(t)
    return out


def bold_stems(ink, limit=7):
    """Thicken only the vertical strokes: the thick-and-thin of a display face."""
    stem = {(r, c) for r, c in ink if (r - 1, c) in ink or (r + 1, c) in ink}
    return ink | {(r, c + 1) for r, c in stem if c + 1 <= limit}


def duplicating(dup):
    """Row map that doubles the source rows in dup."""
    def row_map(r):
        base = sum(1 + (i in dup) for i in range(r))
        return list(range(base, base + 1 + (r in dup)))
    return row_map


def fit_rows(ink, lo, hi):
    """Move ink up if it reaches below hi; what is still too tall is cut."""
    if not ink:
        return ink
    bottom = max(r for r, _ in ink)
    if bottom > hi:
        ink = {(r - (bottom - hi), c) for r, c in ink}
    return {(r, c) for r, c in ink if lo <= r <= hi}


def fit_columns(ink, width=8):
    if not ink:
        return ink
    left = min(c for _, c in ink)
    right = max(c for _, c in ink)
    if left < 0:
        ink = {(r, c - left) for r, c in ink}
        right -= left
    if right >= width:
        shift = min(right - width + 1, min(c for _, c in ink))
        ink = {(r, c - shift) for r, c in ink}
    return {(r, c) for r, c in ink if 0 <= c < width}


# --- the seven faces -------------------------------------------------------

SANS = load_set('sans_base.txt')
THIN = load_set('thin_base.txt')
THICK_CAPS = load_set('thick_title.txt')
SCRIPT_LOWER = load_set('script_lower.txt')
SCRIPT_CAPS = load_set('script_caps.txt')
TALL_CAPS = load_set('tall_caps.txt')
DELUX_LETTERS = load_set('delux_letters.txt')


def cap_of(ch):
    return ch.upper() if ch.islower() else ch


def sanserif(ch):
    rows = SANS[ch]
    return fit_rows(pixels(rows, 0, centred_left(rows, 7)), 0, 11)


def bold(ch):
    rows = SANS[ch]
    ink = bold_right(pixels(rows, 1, centred_left(rows, 7)))
    return fit_rows(ink, 1, 14)


def tallcaps(ch):
    if ch == '_':
        return {(14, c) for c in range(7)}
    rows = TALL_CAPS.get(cap_of(ch)) or SANS[cap_of(ch)]
    # 9-row capitals with five stem rows doubled are 14 rows tall; they start
    # on row 1 so that the credit badge's five-layer shadow clears its box
    ink = pixels(rows[:9], 1, centred_left(rows, 7), duplicating({1, 3, 5, 6, 7}))
    if len(rows) > 9:  # the tails of , ; _ | get one row under the baseline
        ink |= pixels(rows[9:], 15, centred_left(rows, 7), lambda r: [0] if r == 0 else [])
    ink = bold_right(ink, limit=6 if width_of(rows) >= 7 else 7)
    return fit_rows(ink, 0, 14)


def thin8x8(ch):
    rows = THIN[ch]
    return fit_rows(pixels(rows, 3, centred_left(rows, 5)), 2, 10)


def delux(ch):
    if ch in DELUX_LETTERS:
        rows = DELUX_LETTERS[ch]
        top = 10 - len(rows) + 1          # capitals from row 2, small ones from row 4
        return fit_columns(centre_ink(pixels(rows, top)))
    rows = SANS[ch]
    ink = pixels(rows, 2, 0)
    if ch not in '.,:;':                  # dots are already two pixels square
        ink = bold_stems(ink, limit=9)
    return fit_rows(fit_columns(centre_ink(ink)), 2, 10)


def centre_ink(ink):
    if not ink:
        return ink
    left = min(c for _, c in ink)
    right = max(c for _, c in ink)
    shift = (8 - (right - left + 1)) // 2 - left
    return {(r, c + shift) for r, c in ink}


def thick(ch):
    if ch in THICK_CAPS:
        return pixels(THICK_CAPS[ch])
    rows = SANS[ch]
    # every stroke doubled right and down: ascenders end on rows 1..10
    # like the drawn capitals
    ink = pixels(rows, 1, centred_left(rows, 7))
    ink = bold_keeping_gaps(bold_keeping_gaps(ink, 0, 1), 1, 0)
    return fit_rows(ink, 1, 15)


def script(ch):
    if ch in SCRIPT_LOWER:
        return fit_rows(pixels(SCRIPT_LOWER[ch]), 0, 13)
    if ch in SCRIPT_CAPS:
        return fit_rows(pixels(SCRIPT_CAPS[ch]), 0, 13)
    rows = SANS[ch]
    for slope in (0.25, 0.17, 0.12, 0.0):
        ink = set()
        for (r, c) in pixels(rows, 0, centred_left(rows, 6)):
            ink.add((r + 1, c + round((8 - r) * slope + 0.01)))
        left = min((c for _, c in ink), default=0)
        right = max((c for _, c in ink), default=0)
        if right - left < 8:
            break
    return fit_rows(fit_columns(ink), 0, 13)


def triangles(ink_for):
    """Codes 16 and 17: right- and left-pointing arrow heads, each with its
    flat side where the mouse dialog's arrow line meets it (column 0 for the
    right one, column 7 for the left one)."""
    right = set()
    left = set()
    for r in range(3, 12):
        n = 5 - abs(r - 7)
        for c in range(n):
            right.add((r, c))
            left.add((r, 7 - c))
    ink_for[16] = right
    ink_for[17] = left


FONTS = [
    ('TALLCAPS', tallcaps, 'Tall capitals; lower-case letters are drawn as capitals.'),
    ('SANSERIF', sanserif, 'Clean sans serif, ink on rows 0..11.'),
    ('THIN8X8', thin8x8, 'Narrow face, at most 5 columns, capitals on rows 3..9.'),
    ('DELUX', delux, 'Slab-serif display capitals, small capitals for small letters, rows 2..10.'),
    ('THICK', thick, 'Heavy two-pixel strokes; capitals and figures on rows 1..10 for the title lattice and the big digits.'),
    ('BOLD', bold, 'Bold text face, ink on rows 1..14.'),
    ('SCRIPT', script, 'Cursive small letters and slanting capitals for the name being typed, rows 0..13.'),
]


def build(make):
    ink_for = {}
    for code in PRINTABLE:
        ch = chr(code)
        ink_for[code] = make(ch)
    return ink_for


def write_font(name, note, ink_for, out_dir):
    lines = ['# %s: %s' % (name, note),
             '# Drawn for this game; made by tools/fontwork/makefonts.py.',
             'font %s' % name]
    for code in sorted(ink_for):
        ink = ink_for[code]
        label = chr(code) if 33 <= code < 127 else ''
        lines.append(('glyph %d %s' % (code, label)).rstrip())
        for r in range(16):
            lines.append(''.join('#' if (r, c) in ink else '.' for c in range(8)))
    with open(os.path.join(out_dir, name + '.txt'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', '..', 'art', 'fonts')
    os.makedirs(out_dir, exist_ok=True)
    for name, make, note in FONTS:
        ink_for = build(make)
        ink_for[32] = set()
        if name == 'THIN8X8':
            triangles(ink_for)
        write_font(name, note, ink_for, out_dir)


if __name__ == '__main__':
    main()
