#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Draw the three large pictures and write them as art/images/large.pic:
the roped mast between the boards, the sinking fleet at the end of a game
and the title badge.

    python3 tools/fontwork/makepictures.py [output-file]
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import makefonts  # noqa: E402  (the badge letters come from the sans glyph set)

OUT = os.path.join(HERE, '..', '..', 'art', 'images', 'large.pic')


class Pic:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.p = [[bg] * w for _ in range(h)]

    def set(self, x, y, c):
        x, y = int(x), int(y)
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.p[y][x]
        return None

    def fill(self, x1, y1, x2, y2, c):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.set(x, y, c)

    def hline(self, x1, x2, y, c):
        for x in range(x1, x2 + 1):
            self.set(x, y, c)

    def vline(self, x, y1, y2, c):
        for y in range(y1, y2 + 1):
            self.set(x, y, c)

    def poly(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(int(math.floor(min(ys))), int(math.ceil(max(ys))) + 1):
            yc = y + 0.5
            xs = []
            n = len(pts)
            for i in range(n):
                (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % n]
                if (y1 <= yc < y2) or (y2 <= yc < y1):
                    xs.append(x1 + (yc - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                    self.set(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def rows(self):
        return [''.join('0123456789ABCDEF'[v] for v in row) for row in self.p]


# ---------------------------------------------------------------------------
# The strip: a steel mast with a hawser wound round it, brass collars, rivets.

def strip():
    W, H = 41, 361
    s = Pic(W, H, 0)
    cx = 20
    R = 10           # column radius
    def shade(u, x, y):
        if -0.62 < u < -0.30:
            return 15
        if -0.72 < u <= -0.62 or -0.30 <= u < -0.2:
            return 15 if (x + y) % 2 else 7
        if u < 0.25:
            return 7
        if u < 0.45:
            return 7 if (x + y) % 2 else 8
        return 8
    for y in range(H):
        for x in range(cx - R, cx + R + 1):
            u = (x - cx) / (R + 0.5)
            s.set(x, y, shade(u, x, y))
        s.set(cx - R - 1, y, 1)
        s.set(cx + R + 1, y, 1)
    # plate seams with rivets
    for y0 in range(30, H - 30, 50):
        s.hline(cx - R, cx + R, y0, 8)
        s.hline(cx - R, cx + R, y0 + 1, 15)
        for x in range(cx - R + 2, cx + R - 1, 4):
            s.set(x, y0 - 3, 1)
            s.set(x - 1, y0 - 4, 15)
            s.set(x, y0 + 4, 1)
            s.set(x - 1, y0 + 3, 15)
    # rope wound round the column: a helix, visible on the front half
    period = 24.0
    thick = 9.0
    Rr = R + 3
    for y in range(22, H - 22):
        for x in range(cx - Rr, cx + Rr + 1):
            u = (x - cx) / (Rr + 0.5)
            if abs(u) >= 1:
                continue
            th = math.asin(u)
            ph = (y - th * period / math.pi * 1.0) % period
            if ph < thick:
                t = ph / thick
                v = u - 0.5 * (t - 0.5)
                c = 14 if v < -0.45 else (5 if v < 0.35 else 4)
                # the strands of the lay: grooves across the rope
                if (x + int(ph)) % 4 == 0 and 0.15 < t < 0.85:
                    c = 4 if c != 4 else 1
                if t < 0.12 or t > 0.88:
                    c = 1
                s.set(x, y, c)
            elif ph < thick + 2 and abs(u) < 0.8 and s.get(x, y) in (15, 7):
                s.set(x, y, 8)
    # brass collars, a cap at the top and a foot at the bottom
    def collar(y1, y2, half):
        for y in range(y1, y2 + 1):
            for x in range(cx - half, cx + half + 1):
                u = (x - cx) / (half + 0.5)
                s.set(x, y, 14 if -0.7 < u < -0.35 else (5 if u < 0.4 else 4))
            s.set(cx - half - 1, y, 1)
            s.set(cx + half + 1, y, 1)
        s.hline(cx - half, cx + half, y1, 14)
        s.hline(cx - half - 1, cx + half + 1, y2 + 1, 1)
    collar(0, 5, 19)
    collar(6, 13, 15)
    collar(14, 19, 12)
    collar(H - 20, H - 15, 12)
    collar(H - 14, H - 7, 15)
    collar(H - 6, H - 2, 19)
    for x in (cx - 13, cx - 7, cx, cx + 7, cx + 13):
        for y in (9, H - 11):
            s.set(x, y, 1)
            s.set(x - 1, y - 1, 14)
    s.hline(0, W - 1, H - 1, 1)
    return s


def shield(s, x0, field):
    """A heater shield 25 wide and 33 tall with a brass rim."""
    w, h = 25, 33
    cx = x0 + 12
    inside = set()
    for y in range(h):
        if y < 17:
            half = 12.0
        else:
            k = (y - 17) / (h - 17)
            half = 12.0 * (1 - k ** 1.6)
        for x in range(x0, x0 + w):
            if abs(x - cx) <= half + 0.01:
                inside.add((x, y))
    for (x, y) in inside:
        s.set(x, y, field)
    # rim: outer ring in brass, with the light from the upper left
    for (x, y) in inside:
        edge = any((x + a, y + b) not in inside for a in (-1, 0, 1) for b in (-1, 0, 1))
        if edge:
            s.set(x, y, 14 if (x < cx and y < 20) or y == 0 else 4)
    for (x, y) in inside:
        if s.get(x, y) == field and any((x + a, y + b) in inside and s.get(x + a, y + b) in (14, 4)
                                         for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            s.set(x, y, 5)
    return inside


def anchor(s, cx, top, c, out):
    # ring, stock, shank, arms and flukes
    pts = set()
    def put(x, y):
        pts.add((int(round(x)), int(round(y))))
    for (dx, dy) in ((0, 0), (1, 0), (-1, 1), (2, 1), (-1, 2), (2, 2), (0, 3), (1, 3)):
        put(cx + dx, top + dy)
    for x in range(cx - 5, cx + 7):
        put(x, top + 5)
    put(cx - 5, top + 4); put(cx + 6, top + 4); put(cx - 5, top + 6); put(cx + 6, top + 6)
    for y in range(top + 4, top + 21):
        put(cx, y); put(cx + 1, y)
    for a in range(15, 166, 1):
        r = math.radians(a)
        put(cx + 0.5 + 7.5 * math.cos(r), top + 13 + 7.5 * math.sin(r))
    for dx, dy in ((-8, 14), (-8, 13), (-9, 13), (-8, 12), (-9, 14), (9, 14), (9, 13), (10, 13), (9, 12), (10, 14)):
        put(cx + dx, top + dy)
    for (x, y) in pts:
        s.set(x, y, c)
    for (x, y) in pts:
        for a, b in ((1, 0), (0, 1), (1, 1)):
            if (x + a, y + b) not in pts:
                s.set(x + a, y + b, out)


def cannons(s, cx, top):
    """Two crossed guns over a pile of shot."""
    for sgn in (-1, 1):
        bx, by = cx + 6.5 * sgn, top + 17.5     # breech, low
        mx, my = cx - 6 * sgn, top + 4.5        # muzzle, high
        L = math.hypot(mx - bx, my - by)
        ux, uy = (mx - bx) / L, (my - by) / L
        px, py = -uy * sgn, ux * sgn            # toward the upper side
        def radius(t):
            r = 2.1 - 0.9 * t
            if t > 0.88:
                r += 0.45                          # muzzle swell
            return r
        for layer, extra, col in ((0, 0.75, 1), (1, 0.0, 8)):
            for i in range(0, 61):
                t = i / 60
                x, y = bx + ux * L * t, by + uy * L * t
                s.disc(x, y, radius(t) + extra, col)
        for i in range(4, 56):
            t = i / 60
            x, y = bx + ux * L * t + px * radius(t) * 0.55, by + uy * L * t + py * radius(t) * 0.55
            s.set(int(round(x)), int(round(y)), 7)
        # cascabel knob behind the breech
        s.disc(bx - ux * 2.6, by - uy * 2.6, 1.2, 1)
        s.set(int(round(bx - ux * 2.6)), int(round(by - uy * 2.6)), 8)
    for bx, by in ((-2.5, 24), (2.5, 24), (0, 20.5)):
        s.disc(cx + bx + 0.5, top + by, 2.0, 1)
        s.disc(cx + bx + 0.5, top + by, 1.2, 8)
        s.set(int(cx + bx), int(top + by - 1), 7)


def title():
    W, H = 175, 33
    s = Pic(W, H, 0)
    # the name plate between the two shields
    x1, x2, y1, y2 = 20, W - 21, 7, 25
    s.fill(x1, y1, x2, y2, 1)
    s.fill(x1, y1 + 1, x2, y2 - 1, 5)
    s.hline(x1, x2, y1 + 1, 14)
    s.hline(x1, x2, y2 - 1, 4)
    s.fill(x1, y1 + 3, x2, y2 - 3, 1)
    s.fill(x1, y1 + 4, x2, y2 - 4, 2)
    shield(s, 2, 9)
    shield(s, W - 27, 12)
    anchor(s, 14, 4, 15, 1)
    cannons(s, W - 15, 3)
    word = 'DRUMVALLOR'
    mf = makefonts
    x = 38
    for ch in word:
        rows = mf.SANS[ch]
        ink = mf.pixels(rows)
        ink = mf.bold_right(ink, 8)
        w = 1 + max(c for _, c in ink)
        off = (9 - w) // 2
        for (r, c) in ink:
            s.set(x + off + c + 1, 12 + r + 1, 1)
        for (r, c) in ink:
            s.set(x + off + c, 12 + r, 14 if r < 4 else 5)
        x += 10
    return s


def warship():
    """A battleship in profile, bow to the right, on a transparent (None) ground."""
    W, H = 150, 44
    b = Pic(W, H, None)
    deck = 30
    keel = 40
    # hull: a sheer line rising to the bow, a raked stem, a rounded stern
    hull = [(2, deck + 1), (20, deck), (100, deck), (128, deck - 2), (146, deck - 4),
            (140, keel - 1), (134, keel), (14, keel), (6, keel - 2), (2, deck + 5)]
    b.poly(hull, 8)
    for x in range(2, 147):
        for y in range(deck - 5, keel + 1):
            if b.get(x, y) == 8 and y >= keel - 3:
                b.set(x, y, 12)       # red boot-topping under the waterline
    # deck edge highlight
    for x in range(3, 146):
        for y in range(deck - 5, keel):
            if b.get(x, y) == 8 and b.get(x, y - 1) is None:
                b.set(x, y, 7)
                break
    # portholes
    for x in range(16, 128, 6):
        y = deck + 3 if x < 100 else deck + 2
        b.set(x, y, 1)
    # superstructure
    b.fill(44, deck - 6, 104, deck - 1, 7)       # main deckhouse
    b.fill(84, deck - 13, 100, deck - 7, 7)      # bridge
    b.fill(88, deck - 17, 98, deck - 14, 7)      # upper bridge
    for x in range(86, 99, 3):
        b.set(x, deck - 11, 1)
        b.set(x + 1, deck - 11, 1)
    b.hline(46, 102, deck - 4, 8)
    # funnels with black caps
    for fx in (58, 70):
        b.fill(fx, deck - 17, fx + 7, deck - 7, 8)
        b.hline(fx, fx + 7, deck - 17, 1)
        b.hline(fx, fx + 7, deck - 16, 1)
        b.vline(fx, deck - 15, deck - 7, 7)
    # masts and yard
    b.vline(93, 2, deck - 18, 1)
    b.hline(88, 98, 7, 1)
    b.vline(50, 9, deck - 7, 1)
    b.hline(47, 53, 12, 1)
    # turrets and guns
    for tx, dirn in ((110, 1), (122, 1), (26, -1)):
        b.fill(tx, deck - 4, tx + 9, deck - 1, 7)
        b.hline(tx + 1, tx + 8, deck - 5, 7)
        b.hline(tx, tx + 9, deck - 1, 8)
        if dirn > 0:
            b.hline(tx + 9, tx + 19, deck - 3, 1)
        else:
            b.hline(tx - 10, tx, deck - 3, 1)
    # flag at the bow staff
    b.vline(144, deck - 12, deck - 5, 1)
    b.fill(139, deck - 12, 143, deck - 9, 12)
    b.hline(139, 143, deck - 10, 15)
    # black outline round the whole ship
    solid = {(x, y) for y in range(H) for x in range(W) if b.p[y][x] not in (None, 1)}
    for (x, y) in list(solid):
        for a, c in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            if b.get(x + a, y + c) is None and 0 <= x + a < W and 0 <= y + c < H:
                if y + c > 6:
                    b.p[y + c][x + a] = 1
    return b


def endgame():
    W, H = 224, 51
    s = Pic(W, H, 9)
    # frame: a brass-rimmed window on the sea; outside it all is colour 9
    fx1, fy1, fx2, fy2 = 2, 1, W - 3, H - 2
    def in_frame(x, y, inset):
        r = 6 - inset
        x1, y1, x2, y2 = fx1 + inset, fy1 + inset, fx2 - inset, fy2 - inset
        if x < x1 or x > x2 or y < y1 or y > y2:
            return False
        cxr = min(max(x, x1 + r), x2 - r)
        cyr = min(max(y, y1 + r), y2 - r)
        return (x - cxr) ** 2 + (y - cyr) ** 2 <= r * r + 0.5
    sea_top = 33
    for y in range(H):
        for x in range(W):
            if not in_frame(x, y, 0):
                continue
            if in_frame(x, y, 3):
                # sky: pale at the horizon, the smoky red of the battle above
                if y < sea_top:
                    c = 9
                    if y < 8:
                        c = 2
                    elif y < 12 and (x + y) % 2 == 0:
                        c = 2
                    s.set(x, y, c)
                else:
                    s.set(x, y, 0)
            elif in_frame(x, y, 1):
                s.set(x, y, 5 if not in_frame(x, y, 2) else 4)
            else:
                s.set(x, y, 1)
    # brass highlights on the top and left of the rim
    for y in range(H):
        for x in range(W):
            if s.get(x, y) == 5 and (y < 6 or x < 8) and in_frame(x, y, 1) and not in_frame(x + 2, y + 2, 1):
                s.set(x, y, 14)
    inner = lambda x, y: in_frame(x, y, 3)
    # a distant horizon of smoke and two sister ships already down to the funnels
    for x in range(4, W - 4):
        y = sea_top - 1
        if inner(x, y):
            s.set(x, y, 2)
    # the stricken ship, bow in the air, stern already under
    ship = warship()
    ang = math.radians(15)
    ca, sa = math.cos(ang), math.sin(ang)
    px, py = 75, 30          # pivot in the ship picture (near the stern waterline)
    ox, oy = 92, 36          # where the pivot lands in the scene
    # smoke from the funnels, blown astern in a widening plume
    def to_scene(sx, sy):
        dx, dy = sx - px, sy - py
        return (ca * dx + sa * dy + ox, -sa * dx + ca * dy + oy)
    rnd = random.Random(7)
    for fx in (62, 74):
        x0, y0 = to_scene(fx, 12)
        for k in range(26):
            t = k / 25
            cx = x0 - t * (x0 - 8) + rnd.uniform(-1.5, 1.5)
            cy = y0 - 9 * math.sin(t * 1.9) - t * 1 + rnd.uniform(-1, 1)
            r = 1.8 + t * 4.2 + rnd.uniform(-0.6, 0.6)
            for y in range(int(cy - r - 1), int(cy + r + 2)):
                for x in range(int(cx - r - 1), int(cx + r + 2)):
                    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                    if d <= r and inner(x, y):
                        c = 8 if t < 0.55 else (8 if (x + y) % 2 else 2)
                        if (x - cx) * 0.7 + (y - cy) < -r * 0.45:
                            c = 7 if t < 0.7 else 8
                        s.set(x, y, c)
    for y in range(H):
        for x in range(W):
            if not inner(x, y):
                continue
            dx, dy = x - ox, y - oy
            sx = ca * dx - sa * dy + px
            sy = sa * dx + ca * dy + py
            sx, sy = int(math.floor(sx + 0.5)), int(math.floor(sy + 0.5))
            c = ship.get(sx, sy)
            if c is not None:
                s.set(x, y, c)
    # a second ship going down by the bow, her stern and screw in the air
    base_x, base_y, L = 178, 34, 22
    ang2 = math.radians(68)
    ax, ay = math.cos(ang2), -math.sin(ang2)      # up the ship's axis
    nx, ny = math.sin(ang2), math.cos(ang2)       # across it
    for y in range(H):
        for x in range(W):
            if not inner(x, y) or y >= sea_top + 1:
                continue
            dx, dy = x - base_x, y - base_y
            u = dx * ax + dy * ay
            v = dx * nx + dy * ny
            if u < 0 or u > L:
                continue
            hw = 5.5 if u < L - 5 else 5.5 * math.sqrt(max(0.0, 1 - ((u - (L - 5)) / 5.5) ** 2))
            if abs(v) > hw:
                continue
            c = 8
            if v < -hw + 1.6:
                c = 7
            if v > hw - 2.2:
                c = 12
            if abs(v) > hw - 0.8 or u > L - 0.8:
                c = 1
            s.set(x, y, c)
    # screw and rudder at the top of the stern
    tx, ty = base_x + ax * (L - 2) + nx * 4, base_y + ay * (L - 2) + ny * 4
    for (ddx, ddy, c) in ((1, 0, 1), (2, -1, 7), (3, -2, 15), (2, 1, 7), (3, 2, 7), (1, -2, 7), (1, 2, 1)):
        s.set(int(tx + ddx), int(ty + ddy), c)
    for k in range(4):
        s.set(int(tx + 1 + k * 0.4), int(ty + 3 + k), 1)
    # fire at the waterline and on deck
    for (cx, cy) in ((82, 31), (96, 28), (74, 33), (106, 25)):
        for k in range(14):
            x = cx + (k * 7) % 5 - 2
            y = cy - (k * 3) % 5
            s.set(x, y, 14 if k % 3 else 12)
            s.set(x, y + 1, 12)
    # the sea: swells with foam, over the sunken stern
    for y in range(sea_top, H):
        for x in range(W):
            if not inner(x, y):
                continue
            wave = math.sin(x * 0.23 + y * 0.9) + 0.6 * math.sin(x * 0.071 - y * 0.4)
            c = 0
            if wave > 1.05:
                c = 2
            if y == sea_top or (y == sea_top + 1 and wave > 0.4):
                c = 2
            if wave > 1.45:
                c = 11 if y < sea_top + 6 else 2
            s.set(x, y, c)
    # foam where the hull meets the sea, and spray
    for x in range(W):
        for y in range(sea_top - 3, sea_top + 3):
            if not inner(x, y):
                continue
            if s.get(x, y) in (0, 2, 11) and any(s.get(x + a, y + b) in (8, 7, 12) for a, b in ((0, -1), (1, -1), (-1, -1))):
                s.set(x, y, 15)
                s.set(x - 1, y, 15)
                s.set(x + 1, y, 11)
    for (cx, cy) in ((56, 31), (60, 29), (52, 30), (64, 32)):
        s.set(cx, cy, 15)
    # a lifebuoy and wreckage adrift
    for a in range(0, 360, 10):
        r = math.radians(a)
        x, y = int(round(34 + 3 * math.cos(r))), int(round(40 + 1.6 * math.sin(r)))
        s.set(x, y, 12 if (a // 45) % 2 else 15)
    for (x, y, c) in ((120, 39, 4), (121, 39, 4), (122, 38, 5), (140, 42, 4), (141, 42, 5), (150, 37, 8),
                      (151, 37, 7), (196, 40, 4), (197, 40, 4), (198, 40, 5), (206, 36, 15), (176, 35, 15), (184, 34, 15), (187, 35, 11)):
        s.set(x, y, c)
    return s


def main():
    pics = [('strip', 11948, strip()), ('endgame', 20616, endgame()), ('title', 26332, title())]
    out = ['# The large pictures: the strip between the boards, the end-of-game',
           '# picture and the title picture.  Palette indices, one character a pixel.']
    for name, off, pic in pics:
        out += ['picture %s' % name, 'offset %d' % off, 'size %d %d' % (pic.w, pic.h)]
        out += pic.rows()
        out.append('end')
    path = sys.argv[1] if len(sys.argv) > 1 else OUT
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
