#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Refuses an include that reaches up the declared layering of the game's rooms.

Usage: check_layers.py ROOT
ROOT holds src/ (and possibly tests/, tools/, bench/, docs/). The rooms are the
folders of src/ that src/rooms.txt lists, bottom first. Every source file under
src/ROOM may include from its own room and from the rooms below it; the
platform layer uses no game room. Inside it, the emulated PC (platform/pc)
includes no backend and not the automation layer, and no backend (a folder of
src/platform with a class derived from Backend) includes the automation layer
or another backend.
SDL headers are for src/platform alone, wherever else in ROOT they are
included, but for bench/floor/: the bare SDL program the window's benchmark
figures are measured against, none of the game. The build takes the rooms
from the same list (a CMake file that globs a room's folder by name does
not), and the rooms' table in docs/ARCHITECTURE.md shows them in its order.
"""
import os
import pathlib
import re
import sys

ROOM_LIST = "src/rooms.txt"
ROOMS_DOC = "docs/ARCHITECTURE.md"
ROOMS_HEADING = "## The rooms"
BOTTOM = "platform"
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".h", ".hpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
ROOM_NAME = re.compile(r"[a-z_]+$")
# A path under src/ROOM/ with a wildcard in it, as a CMake glob writes it.
ROOM_GLOB = re.compile(r"src/([A-Za-z_]+)/[^\s\")]*\*")
NOT_THE_BUILD = {".git", "node_modules", "CMakeFiles"}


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


def read_rooms(root):
    """The room list, bottom first, and the faults of the list itself."""
    path = root / ROOM_LIST
    if not path.is_file():
        return [], [f"{ROOM_LIST}: missing (the rooms, bottom first, one a line)"]
    rooms, faults = [], []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        name = line.strip()
        if not name or name.startswith("#"):
            continue
        if not ROOM_NAME.match(name):
            faults.append(f"{ROOM_LIST}:{number}: '{name}' is not a folder name")
        elif name in rooms:
            faults.append(f"{ROOM_LIST}:{number}: {name} is listed twice")
        else:
            rooms.append(name)
    if rooms[:1] != [BOTTOM]:
        faults.append(f"{ROOM_LIST}: the first room must be {BOTTOM}")
    for room in rooms:
        if not (root / "src" / room).is_dir():
            faults.append(f"{ROOM_LIST}: {room} is listed, but src/{room} is no folder")
    return rooms, faults


# A backend is a folder of src/platform that hosts the machine: a class of
# its own derives from Backend. The automation layer wraps the backends and
# is none of them; a folder of another kind (the PC, a host system's own
# calls) is not one either.
PC_FOLDER = "pc"
AUTOMATION_FOLDER = "automation"
DERIVES_FROM_BACKEND = re.compile(r"\bclass\s+\w+[^;{]*:\s*(?:public\s+)?Backend\b")
# The emulated PC knows its hosts only through platform/backend.h: it
# includes no backend and nothing the backends share.
SHARED_ABOVE_THE_PC = ("platform/screen_capture.h", "platform/png_writer.h")


def backends(root):
    platform = root / "src" / BOTTOM
    if not platform.is_dir():
        return set()
    return {folder.name for folder in platform.iterdir()
            if folder.is_dir() and folder.name != AUTOMATION_FOLDER
            and any(DERIVES_FROM_BACKEND.search(path.read_text(errors="replace"))
                    for path in sources(root, folder.relative_to(root)))}


def platform_fault(part, header, hosts):
    """What is wrong with an include from the platform's folder `part`, or None."""
    folder = header.split("/")[1] if header.startswith(BOTTOM + "/") and header.count("/") > 1 else None
    if part == PC_FOLDER:
        if folder in hosts or folder == AUTOMATION_FOLDER or header in SHARED_ABOVE_THE_PC:
            return f"the emulated PC includes {header}, which sits above it"
    elif part in hosts:
        if folder == AUTOMATION_FOLDER:
            return f"the backend {part} includes {header}: the automation layer wraps the backends, none knows it"
        if folder in hosts and folder != part:
            return f"the backend {part} includes {header}, of the backend {folder}"
    return None


def check_includes(root, rank):
    faults = []
    src = root / "src"
    hosts = backends(root)
    for path in sources(root, "src"):
        rel = path.relative_to(src)
        room = rel.parts[0] if len(rel.parts) > 1 else None
        if room not in rank:
            faults.append(f"{path.relative_to(root)}: src/{room} is not a room of {ROOM_LIST}")
            continue
        part = rel.parts[1] if room == BOTTOM and len(rel.parts) > 2 else None
        for number, header in includes(path):
            fault = platform_fault(part, header, hosts)
            if fault:
                faults.append(f"{path.relative_to(root)}:{number}: {fault}")
                continue
            if is_sdl(header):
                if room != BOTTOM:
                    faults.append(f"{path.relative_to(root)}:{number}: SDL ({header}) outside src/platform")
                continue
            target = header.split("/")[0] if "/" in header else None
            if target in rank and rank[target] > rank[room]:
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


def cmake_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in NOT_THE_BUILD and not d.startswith("build"))
        for name in sorted(files):
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                yield pathlib.Path(folder) / name


def check_build(root, rooms):
    """A CMake file that globs a room's folder by name builds that room from
    a list of its own, which the room list no longer governs."""
    faults = []
    for path in cmake_files(root):
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            code = line.split("#", 1)[0]
            for m in ROOM_GLOB.finditer(code):
                if m.group(1) in rooms and m.group(1) != BOTTOM:
                    faults.append(f"{path.relative_to(root)}:{number}: globs src/{m.group(1)} by name; "
                                  f"take the rooms' sources from {ROOM_LIST}")
    return faults


def rooms_table(text):
    """The first word of each line of the first code block under the rooms'
    heading (top first), and the line it starts on; None when there is none."""
    lines = text.splitlines()
    try:
        start = next(i for i, line in enumerate(lines) if line.strip() == ROOMS_HEADING)
    except StopIteration:
        return None, 0
    inside, names, first = False, [], 0
    for number, line in enumerate(lines[start + 1:], start + 2):
        if line.startswith("## "):
            break
        if line.startswith("```"):
            if inside:
                return names, first
            inside, first = True, number
        elif inside and line.strip():
            names.append(line.split()[0])
    return None, 0


def check_doc(root, rooms):
    path = root / ROOMS_DOC
    if not path.is_file():
        return [f"{ROOMS_DOC}: missing (its rooms' table follows {ROOM_LIST})"]
    names, line = rooms_table(path.read_text())
    if names is None:
        return [f"{ROOMS_DOC}: no code block of the rooms under '{ROOMS_HEADING}'"]
    top_first = list(reversed(rooms))
    if names != top_first:
        return [f"{ROOMS_DOC}:{line}: the rooms' table has {' '.join(names)} (top first); "
                f"{ROOM_LIST} has {' '.join(top_first)}"]
    return []


def check(root):
    rooms, faults = read_rooms(root)
    if not rooms:
        return faults
    rank = {room: i for i, room in enumerate(rooms)}
    return faults + check_includes(root, rank) + check_build(root, rooms) + check_doc(root, rooms)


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
    rooms, _ = read_rooms(root)
    if faults:
        print(f"{len(faults)} fault(s) against the layering: " + " < ".join(rooms))
        return 1
    print("layers: " + " < ".join(rooms))
    return 0


if __name__ == "__main__":
    sys.exit(main())
