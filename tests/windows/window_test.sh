#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows build's window under Wine on a virtual X server: a name typed,
# a click in the window, F12; the screenshot is written and printed, and the
# recording shows the keys and the click as the game read them.
#   window_test.sh DRMVL_EXE DATA
# Skipped (77) without xvfb-run or xdotool.
set -u
exe=$(realpath "$1") data=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "xvfb-run or xdotool missing"; exit 77; }
if [ -z "${DRMVL_WINDOW_INNER:-}" ]; then
  exec timeout 220 xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" env DRMVL_WINDOW_INNER=1 "$0" "$exe" "$data"
fi

fail() { echo "windows_window: $*" >&2; [ -f "$work/stderr.txt" ] && sed 's/^/  game: /' "$work/stderr.txt" >&2; exit 1; }
work=$(mktemp -d)
# A prefix of its own: the window's settings go to its %APPDATA%.
export DRMVL_WINEPREFIX="$work/prefix" DRMVL_WINE_DISPLAY="$DISPLAY"
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

SDL_AUDIODRIVER=dummy "$here/wine.sh" "$exe" --data "$data" --record game.rec >stdout.txt 2>stderr.txt &
game=$!
window=""
for _ in $(seq 1 300); do
  kill -0 "$game" 2>/dev/null || fail "the game ended early"
  window=$(xdotool search --name '^DRUMVALLOR' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window named DRUMVALLOR appeared"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 3  # the title lettering is drawn letter by letter

xdotool type --delay 80 "Wine"
xdotool key Return
sleep 1
xdotool mousemove --window "$window" 400 300 click 1
sleep 1
xdotool key F12
for _ in $(seq 1 100); do
  [ -s drmvl-0001.png ] && break
  sleep 0.1
done
[ -s drmvl-0001.png ] || fail "F12 wrote no drmvl-0001.png"
sleep 0.5
[ "$(head -c 4 drmvl-0001.png | od -An -c | tr -d ' ')" = "211PNG" ] || fail "drmvl-0001.png is not a PNG"
grep -q 'drmvl-0001.png' stdout.txt || fail "F12 did not print the screenshot's path: $(cat stdout.txt)"
[ -s drmvl-0001.json ] || fail "F12 while recording wrote no state beside the screenshot"
grep -q '"Wine"' drmvl-0001.json || fail "the typed name is not in the state: $(head -c 300 drmvl-0001.json)"
grep -q ' key W' game.rec && grep -q ' key Enter' game.rec || fail "the recording holds not the typed keys: $(grep key game.rec)"
grep -q ' buttons left' game.rec || fail "the recording holds no click: $(grep -E 'buttons|held' game.rec)"
echo "windows_window: keys, a click and F12 reached the game under Wine"
