#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Where the X screen is not black: prints "x y width height" of the bounding
box of the non-black pixels of the root window (as the player sees it), or
"none". Reads the screen through Xlib's XGetImage; needs only libX11."""

import ctypes
import sys


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint8)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def main():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    display = x.XOpenDisplay(None)
    if not display:
        raise SystemExit("picture_bounds: no X display")
    width, height = x.XDisplayWidth(display, 0), x.XDisplayHeight(display, 0)
    image = x.XGetImage(display, x.XDefaultRootWindow(display), 0, 0, width, height, 0xFFFFFFFF, 2).contents
    if image.bits_per_pixel != 32:
        raise SystemExit(f"picture_bounds: {image.bits_per_pixel} bits a pixel")
    data = ctypes.string_at(image.data, image.bytes_per_line * height)
    left, top, right, bottom = width, height, -1, -1
    for y in range(height):
        row = data[y * image.bytes_per_line:y * image.bytes_per_line + 4 * width]
        # The pixels' colour bytes, the unused fourth byte of each left out.
        lit = [i // 4 for i in range(0, len(row), 4) if row[i] | row[i + 1] | row[i + 2]]
        if lit:
            top, bottom = min(top, y), y
            left, right = min(left, lit[0]), max(right, lit[-1])
    print("none" if right < 0 else f"{left} {top} {right - left + 1} {bottom - top + 1}")


if __name__ == "__main__":
    sys.exit(main())
