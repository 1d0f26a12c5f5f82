#!/usr/bin/env python3
"""Refuses an include that reaches up the declared layering of the game's rooms.

Usage: check_layers.py ROOT
ROOT holds src/ (and possibly tests/, tools/, bench/). Every source file under
src/ROOM may include from its own room and from the rooms below it; the
platform layer uses no game room. Inside it, the emulated PC includes no
backend, and no backend folder (headless, sdl, web) includes the automation
layer above them. SDL headers are for src/platform alone, wherever else in
ROOT they are included, but for bench/floor/: the bare SDL program the
window's benchmark figures are measured against, none of the game.
"""
import pathlib
import re
import sys

# Bottom first. A room may include from itself and from every room before it.
LAYERS = ["platform", "core", "text", "scores", "ui", "dialogs", "combat", "setup", "flow"]
RANK = {room: i for i, room in enumerate(LAYERS)}
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".h", ".hpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def sources(root, folder):
    base = root / folder
    if not base.is_dir():
        return []
    return sorted(p for p in base.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)


def includes(path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(2)


def is_sdl(header):
    return re.match(r"(SDL2/)?SDL[\w]*\.h$", header) is not None


# Inside the platform, the emulated PC knows its hosts only through
# platform/backend.h: it includes no backend and nothing the backends share.
ABOVE_THE_PC = ("platform/headless/", "platform/sdl/", "platform/web/", "platform/automation/",
                "platform/script.h", "platform/screen_capture.h", "platform/png_writer.h")
# The automation layer sits above every backend and is handed to none: no
# backend folder includes it.
BACKENDS = (("platform", "headless"), ("platform", "sdl"), ("platform", "web"))
THE_LAYER = "platform/automation/"
# Nor does the window know the headless backend.
ABOVE_THE_WINDOW = ("platform/headless/",)


def check(root):
    faults = []
    src = root / "src"
    for path in sources(root, "src"):
        rel = path.relative_to(src)
        room = rel.parts[0] if len(rel.parts) > 1 else None
        if room not in RANK:
            faults.append(f"{path.relative_to(root)}: src/{room} is not a declared room")
            continue
        in_pc = rel.parts[:2] == ("platform", "pc")
        in_window = rel.parts[:2] == ("platform", "sdl")
        in_backend = rel.parts[:2] in BACKENDS
        for number, header in includes(path):
            if in_backend and header.startswith(THE_LAYER):
                faults.append(f"{path.relative_to(root)}:{number}: the {rel.parts[1]} backend includes {header}, "
                              "the layer above the backends")
                continue
            if in_window and header.startswith(ABOVE_THE_WINDOW):
                faults.append(f"{path.relative_to(root)}:{number}: the window backend includes {header}, "
                              "which it must not know")
                continue
            if in_pc and header.startswith(ABOVE_THE_PC):
                faults.append(f"{path.relative_to(root)}:{number}: the emulated PC includes {header}, "
                              "which sits above it")
                continue
            if is_sdl(header):
                if room != "platform":
                    faults.append(f"{path.relative_to(root)}:{number}: SDL ({header}) outside src/platform")
                continue
            target = header.split("/")[0] if "/" in header else None
            if target in RANK and RANK[target] > RANK[room]:
                faults.append(f"{path.relative_to(root)}:{number}: {room} includes {header}, "
                              f"from {target}, which sits above it")
    for folder in ("tests", "tools", "bench"):
        for path in sources(root, folder):
            if path.is_relative_to(root / "bench" / "floor"):
                continue
            for number, header in includes(path):
                if is_sdl(header):
                    faults.append(f"{path.relative_to(root)}:{number}: SDL ({header}) outside src/platform")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    if not (root / "src").is_dir():
        print(f"{root}/src: no such folder", file=sys.stderr)
        return 2
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layering: " + " < ".join(LAYERS))
        return 1
    print("layers: " + " < ".join(LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
