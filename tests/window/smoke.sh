#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Real-window smoke test: starts the window build under a virtual X server,
# types a name, moves the mouse, presses F12 and checks in the screenshot that
# both empty boards are on the screen.
#   smoke.sh <drmvl binary> <data dir>
set -u

binary=$(realpath "${1:?usage: smoke.sh <drmvl binary> <data dir>}")
data=$(realpath "${2:?usage: smoke.sh <drmvl binary> <data dir>}")
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${DRMVL_SMOKE_INNER:-}" ]; then
    # -noreset: the server must not restart between the games this test starts.
    exec timeout 110 xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" \
        env DRMVL_SMOKE_INNER=1 "$0" "$binary" "$data"
fi

fail() { echo "window_smoke: $*" >&2; exit 1; }

work=$(mktemp -d)
cd "$work" || fail "no temporary directory"
# The window keeps its settings in the configuration folder: a folder of the
# test's own, so the player's never leak in and nothing is written to them.
export XDG_CONFIG_HOME="$work/config"
game=""
cleanup() {
    if [ -n "$game" ] && kill -0 "$game" 2>/dev/null; then
        kill "$game" 2>/dev/null
        sleep 0.5
        kill -9 "$game" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Starts the game in the background (game= its pid). A virtual X server under
# load now and then refuses a connection; a start that failed only for want
# of a display is tried again, up to three times.
start_game() {
    for _ in 1 2 3; do
        "$@" >"$work/stdout.txt" 2>"$work/stderr.txt" &
        game=$!
        sleep 0.5
        if kill -0 "$game" 2>/dev/null || ! grep -q "requires a VGA" "$work/stderr.txt"; then return; fi
        echo "window_smoke: no display at this start, trying again" >&2
    done
}

# A screenshot left from before: F12 must write the next free name.
echo earlier >drmvl-0001.png

start_game env SDL_AUDIODRIVER=dummy "$binary" --data "$data"

window=""
for _ in $(seq 1 100); do
    kill -0 "$game" 2>/dev/null || fail "the game ended early: $(cat "$work/stderr.txt")"
    window=$(xdotool search --name DRUMVALLOR 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window named DRUMVALLOR appeared"

xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 2  # the title lettering is drawn letter by letter

# The desktop has room for twice the screen, so that is the default scale.
size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: *//p')
[ "$size" = "1280x960" ] || fail "the window is $size, not 1280x960"

# A name for the title screen, then a relative mouse move.
xdotool type --delay 60 "Smoke"
xdotool key Return
sleep 0.5
xdotool mousemove_relative -- 40 25
sleep 0.5

# Released, the pointer waits for a click, and the title says so.
xdotool key ctrl+F10
sleep 0.5
title=$(xdotool getwindowname "$window")
[ "$title" = "DRUMVALLOR - click to capture the mouse" ] || fail "with the pointer released the title is '$title'"

# Both boards: frame lines in colour 14, interiors in colour 9 (points off
# the grid lines).
check_boards() {
    python3 - "$1" <<'PYTHON'
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if colour != 3:
        raise SystemExit("not an indexed PNG")
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    bpp = max(1, depth // 8)
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        per_byte = 8 // depth
        indices = []
        for x in range(width):
            byte = line[x // per_byte]
            shift = 8 - depth * (x % per_byte + 1)
            indices.append((byte >> shift) & ((1 << depth) - 1))
        rows.append(indices)
        previous = line
    return width, height, rows

width, height, rows = read_png(sys.argv[1])
if (width, height) != (640, 480):
    raise SystemExit("screenshot is %dx%d" % (width, height))
expected = {
    (10, 39): 14, (296, 401): 14, (11, 40): 14, (150, 39): 14, (10, 200): 14,
    (342, 39): 14, (628, 401): 14, (343, 40): 14, (480, 39): 14, (342, 200): 14,
    (219, 300): 14, (100, 58): 14, (361, 100): 14, (400, 58): 14,
    (250, 370): 9, (140, 160): 9, (352, 50): 9, (472, 160): 9, (285, 390): 9, (617, 390): 9,
}
wrong = ["(%d,%d)=%d not %d" % (x, y, rows[y][x], c) for (x, y), c in expected.items() if rows[y][x] != c]
if wrong:
    raise SystemExit("boards not found: " + ", ".join(wrong))
PYTHON
}

shot=1
reason="no screenshot was written"
for _ in $(seq 1 15); do
    kill -0 "$game" 2>/dev/null || fail "the game ended: $(cat "$work/stderr.txt")"
    shot=$((shot + 1))
    name=$(printf "drmvl-%04d.png" "$shot")
    xdotool key F12
    for _ in $(seq 1 50); do
        [ -s "$name" ] && break
        sleep 0.1
    done
    if [ ! -s "$name" ]; then
        reason="F12 wrote no $name"
        shot=$((shot - 1))
        sleep 0.5
        continue
    fi
    sleep 0.2  # let the writer finish
    title=$(xdotool getwindowname "$window")
    [ "$title" = "DRUMVALLOR - saved $name" ] || fail "after F12 the title is '$title'"
    grep -qx "$work/$name" stdout.txt || fail "F12 did not print $work/$name: $(cat stdout.txt)"
    if reason=$(check_boards "$name" 2>&1); then
        echo "window_smoke: both boards on the screen in $name"
        found=1
        break
    fi
    sleep 1
done
[ -n "${found:-}" ] || fail "$reason"
[ "$(cat drmvl-0001.png)" = "earlier" ] || fail "F12 overwrote drmvl-0001.png"

kill "$game" 2>/dev/null
wait "$game" 2>/dev/null
game=""

# A script drives the window, then the player takes over: the program goes on
# after the script's last line.
cat >demo.txt <<'SCRIPT'
wait 1
screenshot scripted.png
SCRIPT
start_game env SDL_AUDIODRIVER=dummy "$binary" --data "$data" --script demo.txt
for _ in $(seq 1 100); do
    [ -s scripted.png ] && break
    kill -0 "$game" 2>/dev/null || fail "the scripted window ended: $(cat "$work/stderr.txt")"
    sleep 0.1
done
[ -s scripted.png ] || fail "the script's screenshot was not written"
sleep 1
kill -0 "$game" 2>/dev/null || fail "the window ended with its script: $(cat "$work/stderr.txt")"
kill "$game" 2>/dev/null
wait "$game" 2>/dev/null
game=""

# A sound device that cannot be had is said once, in one line of our own.
start_game env SDL_AUDIODRIVER=alsa AUDIODEV=hw:99 "$binary" --data "$data"
for _ in $(seq 1 100); do
    xdotool search --name DRUMVALLOR >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1
lines=$(grep -c . "$work/stderr.txt")
if [ "$lines" -gt 1 ] || { [ "$lines" = 1 ] && ! grep -q "playing silent" "$work/stderr.txt"; }; then
    fail "the missing sound device took more than our one line: $(cat "$work/stderr.txt")"
fi
kill "$game" 2>/dev/null
wait "$game" 2>/dev/null
game=""

# The window keeps what the player changed in it, and never what the command
# line asked for: the runs above changed nothing, so nothing was written.
settings="$XDG_CONFIG_HOME/drmvl/window.conf"
[ ! -e "$settings" ] || fail "settings were saved though nothing changed in the window"
start_game env SDL_AUDIODRIVER=dummy "$binary" --data "$data" --volume 70
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --name DRUMVALLOR 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window for the settings run"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key F11
# Fullscreen with no window manager (xvfb-run starts none): the framed
# picture fills the screen's height, centred, black beyond.
bounds=""
for _ in $(seq 1 20); do
    sleep 0.25
    bounds=$(python3 "$here/picture_bounds.py") || fail "the screen could not be read"
    [ "$bounds" = "7 0 1586 1199" ] && break
done
[ "$bounds" = "7 0 1586 1199" ] || fail "fullscreen shows the picture at $bounds, not 7 0 1586 1199"
kill "$game" 2>/dev/null
wait "$game" 2>/dev/null
game=""
grep -qx "fullscreen yes" "$settings" || fail "F11 was not kept: $(cat "$settings" 2>&1)"
grep -qx "volume 40" "$settings" || fail "the command line's volume was kept: $(cat "$settings")"
echo "window_smoke: the scripted window, the silent start and the kept settings behave"
exit 0
