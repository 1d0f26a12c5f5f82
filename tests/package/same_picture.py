#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Exits 0 when two PNG files show the same picture, pixel for pixel.

Usage: same_picture.py A.png B.png
Palette and RGBA files compare alike; where a pixel is fully see-through in
both its colour does not count.
"""
import struct
import sys
import zlib


def rgba_pixels(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, chunks = 8, {}
    idat = b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks.setdefault(kind, body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if interlace or (colour, depth) not in ((6, 8), (3, 8), (3, 4), (3, 2), (3, 1)):
        raise ValueError(f"{path}: colour type {colour} at {depth} bits is not read here")
    channels = 4 if colour == 6 else 1
    stride = (width * channels * depth + 7) // 8
    step = max(1, channels * depth // 8)
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row))
        previous = row
    pixels = []
    if colour == 6:
        for row in rows:
            pixels += [tuple(row[x * 4:x * 4 + 4]) for x in range(width)]
    else:
        palette = chunks[b"PLTE"]
        alpha = chunks.get(b"tRNS", b"")
        per_byte = 8 // depth
        for row in rows:
            for x in range(width):
                index = (row[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & ((1 << depth) - 1)
                pixels.append(tuple(palette[index * 3:index * 3 + 3]) + (alpha[index] if index < len(alpha) else 255,))
    return width, height, pixels


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    (wa, ha, a), (wb, hb, b) = rgba_pixels(sys.argv[1]), rgba_pixels(sys.argv[2])
    if (wa, ha) != (wb, hb):
        print(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
        return 1
    differ = [i for i, (p, q) in enumerate(zip(a, b)) if p != q and not (p[3] == 0 and q[3] == 0)]
    for i in differ[:5]:
        print(f"pixel ({i % wa}, {i // wa}): {a[i]} and {b[i]}")
    if differ:
        print(f"{len(differ)} pixels differ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
