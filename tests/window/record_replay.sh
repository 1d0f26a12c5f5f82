#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Record and replay: a whole game played in the real window under a virtual
# X server (a name, the fleet placed by mouse, shots, a menu opened and
# closed with a dialog's arrow held in between, F12, more shots, F12 again,
# then Exit Game) is recorded with --record; the recording replayed headless
# and in the window writes both F12 screenshots and states again byte for
# byte, clock included, and --verify calls it identical. The recording with
# one mouse read changed parts at that read with status 3. Then the same for
# a game recorded headless, and --no-vga in the window.
#   record_replay.sh <drmvl binary> <data dir>
# Exits 77 (skipped) when there is no virtual X server or no xdotool.
set -u

binary=$(realpath "${1:?usage: record_replay.sh <drmvl binary> <data dir>}")
data=$(realpath "${2:?usage: record_replay.sh <drmvl binary> <data dir>}")

if [ -z "${DRMVL_RECORD_INNER:-}" ]; then
    for tool in xvfb-run Xvfb xdotool xauth; do
        command -v "$tool" >/dev/null || { echo "record_replay: no $tool, skipped"; exit 77; }
    done
    exec timeout 280 xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" \
        env DRMVL_RECORD_INNER=1 "$0" "$binary" "$data"
fi

fail() { echo "record_replay: $*" >&2; exit 1; }

work=$(mktemp -d /tmp/drmvl-record-XXXXXX)
cd "$work" || fail "no temporary directory"
game=""
cleanup() {
    if [ -n "$game" ] && kill -0 "$game" 2>/dev/null; then
        kill -9 "$game" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir window replay window-replay headless headless-replay

# ---- The window -----------------------------------------------------------------
cd window || fail "no window folder"
for _ in 1 2 3; do
    env SDL_AUDIODRIVER=dummy "$binary" --data "$data" --record game.rec >stdout.txt 2>stderr.txt &
    game=$!
    sleep 0.5
    if kill -0 "$game" 2>/dev/null || ! grep -q "requires a VGA" stderr.txt; then break; fi
done

window=""
for _ in $(seq 1 100); do
    kill -0 "$game" 2>/dev/null || fail "the game ended early: $(cat stderr.txt)"
    window=$(xdotool search --name DRUMVALLOR 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window named DRUMVALLOR appeared"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 2.5  # the title lettering

# Motion in window points: at the default scale of 2, two points are one
# screen pixel, one mickey across, half a mickey down.
move() { xdotool mousemove_relative -- "$1" "$2"; sleep 0.3; }
click() { xdotool click "$1"; sleep 0.8; }

xdotool type --delay 80 "Nelson"
xdotool key Return
sleep 1.5

# The fleet side by side along the top, two cells apart; the mines in a row below.
click 1
for _ in 1 2 3 4 5 6 7; do move 38 0; click 1; done
move 0 266
click 1
for _ in 1 2 3 4 5 6 7; do move -38 0; click 1; done
sleep 2

# Three shots, each followed by the computer's turn.
for _ in 1 2 3; do
    move 80 40
    click 1
    sleep 4
done

# The menu: the right button opens it; the pointer, kept inside it, goes to
# its bottom-left corner and up to Mouse Set Up. In the dialog the right
# arrow is held for about a second (a step at every fourth clock tick, so
# the replay must let go on the same tick), S saves; then Continue, the
# menu's bottom row, closes the menu.
click 3
sleep 0.5
move -1000 2000
move 0 -432
click 1
move 322 404
xdotool mousedown 1
sleep 1.1
xdotool mouseup 1
sleep 0.5
xdotool key s
sleep 0.5
move -1000 2000
click 1
sleep 1

f12() {
    kill -0 "$game" 2>/dev/null || fail "the game ended: $(cat stderr.txt)"
    xdotool key F12
    for _ in $(seq 1 50); do
        [ -s "$1.json" ] && break
        sleep 0.1
    done
    [ -s "$1.png" ] || fail "F12 wrote no $1.png"
    [ -s "$1.json" ] || fail "F12 wrote no state beside $1.png while recording"
    sleep 0.5
}
f12 drmvl-0001

# Two more shots, and the second F12 after the computer's turn.
for _ in 1 2; do
    move -60 50
    click 1
    sleep 4
done
f12 drmvl-0002

# Exit Game: the menu's pointer to its top, then about 155 pixels down to
# its seventh row (rows of 23 pixels from 7 below the top) and Yes. Two
# points make a mickey, and 2 x the sensitivity the held arrow left make 8
# pixels down. The X pointer stops at the edge of the virtual screen, so
# long moves go in short steps.
sensitivity=$(grep -o '"mouseSensitivity":[0-9]*' drmvl-0002.json | cut -d: -f2)
click 3
sleep 0.5
for _ in $(seq 1 12); do move -100 -400; done
points=$((155 * sensitivity / 2))
while [ "$points" -gt 0 ]; do
    step=$((points > 100 ? 100 : points))
    move 0 "$step"
    points=$((points - step))
done
click 1
xdotool key y
status=0
for _ in $(seq 1 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
wait "$game" || status=$?
game=""
[ "$status" = 0 ] || fail "the recorded game ended with status $status: $(cat stderr.txt)"
head -n 1 game.rec | grep -q '^DRUMVALLOR recording 2$' || fail "the recording has no header line"
grep -q '^clock ' game.rec || fail "the recording has no clock"
grep -q ' buttons left' game.rec || fail "the recording has no press of the left button"
grep -q ' buttons right' game.rec || fail "the recording has no press of the right button"
grep -q ' move ' game.rec || fail "the recording has no mouse motion"
grep -q ' out screenshot drmvl-0002.png' game.rec || fail "the recording has not the second F12"
grep -q '^end [0-9]* 0 ' game.rec || fail "the recording does not end with the game"
grep -q '"screenPhase":19' drmvl-0001.json || fail "the window's game is not in the battle: $(head -c 300 drmvl-0001.json)"
grep -q '"playerName":"Nelson"' drmvl-0001.json || fail "the window's game has not the name typed"
grep -q '"shape":"sight","hotX":8' drmvl-0001.json || fail "the menu did not close back to the sight"
grep -q '"mouseSensitivity":8,' drmvl-0001.json && fail "the held arrow did not change the mouse sensitivity"
cmp -s drmvl-0001.json drmvl-0002.json && fail "the two F12 moments show the same state"

same_f12_files() {
    for name in drmvl-0001.png drmvl-0001.json drmvl-0002.png drmvl-0002.json; do
        [ -s "$name" ] || fail "$1 wrote no $name: $(cat stderr.txt)"
        cmp -s "$name" "../window/$name" ||
            fail "$1: $name differs: $(diff <(tr ',' '\n' <"$name") <(tr ',' '\n' <"../window/$name") | head -20)"
    done
}

# ---- Its replay, headless, and --verify -------------------------------------------
cd ../replay || fail "no replay folder"
"$binary" --headless --data "$data" --script ../window/game.rec >stdout.txt 2>stderr.txt ||
    fail "the replay ended with status $?: $(cat stderr.txt)"
same_f12_files "the headless replay"
"$binary" --data "$data" --verify ../window/game.rec >verify.txt 2>stderr.txt ||
    fail "--verify ended with status $?: $(cat stderr.txt)"
grep -q "replays identical" verify.txt || fail "--verify did not call it identical: $(cat verify.txt)"
echo "record_replay: the window's game replays headless to the same F12 files"

# ---- Its replay in the window -------------------------------------------------------
cd ../window-replay || fail "no folder"
env SDL_AUDIODRIVER=dummy timeout 120 "$binary" --data "$data" --script ../window/game.rec >stdout.txt 2>stderr.txt ||
    fail "the window's replay ended with status $?: $(cat stderr.txt)"
same_f12_files "the window's replay"
echo "record_replay: the window's game replays in the window to the same F12 files"

# ---- One mouse read changed by hand --------------------------------------------------
cd ../replay || fail "no replay folder"
line=$(grep -n ' move ' ../window/game.rec | sed -n 5p | cut -d: -f1)
read_number=$(sed -n "${line}p" ../window/game.rec | cut -d' ' -f1)
# Twenty mickeys more down in the fleet's row: the pointer ten pixels lower
# at once, inside the grid.
awk -v n="$line" 'NR == n { for (i = 1; i < NF; ++i) if ($i == "move") { $(i + 2) += 20; break } } { print }' \
    ../window/game.rec >edited.rec
cmp -s edited.rec ../window/game.rec && fail "the edit changed nothing"
status=0
"$binary" --data "$data" --verify edited.rec >verify.txt 2>stderr.txt || status=$?
[ "$status" = 3 ] || fail "--verify of the edited recording ended with status $status"
grep -q "at read $read_number " stderr.txt || fail "the edited read $read_number is not named: $(cat stderr.txt)"
echo "record_replay: a recording with one mouse read changed parts at that read"

# ---- A headless game, recorded and replayed ---------------------------------------
cd ../headless || fail "no headless folder"
{
    echo "type Hardy"
    echo "key Enter"
    echo "wait 1"
    echo "click left"
    for _ in 1 2 3 4 5 6 7; do echo "move 19 0"; echo "wait 0.2"; echo "click left"; echo "wait 0.5"; done
    echo "move 0 133"
    echo "click left"
    for _ in 1 2 3 4 5 6 7; do echo "move -19 0"; echo "wait 0.2"; echo "click left"; echo "wait 0.5"; done
    for _ in 1 2 3; do echo "move 40 20"; echo "wait 0.2"; echo "click left"; echo "wait 4"; done
    echo "click right"
    echo "wait 0.5"
    echo "move -500 1000"
    echo "click left"
    echo "wait 1"
    echo "screenshot end.png"
    echo "state end.json"
} >game.txt
"$binary" --headless --seed 7 --data "$data" --script game.txt --record game.rec >stdout.txt 2>stderr.txt ||
    fail "the headless game ended with status $?: $(cat stderr.txt)"
cd ../headless-replay || fail "no folder"
"$binary" --headless --data "$data" --script ../headless/game.rec >stdout.txt 2>stderr.txt ||
    fail "the headless replay ended with status $?: $(cat stderr.txt)"
cmp -s end.json ../headless/end.json || fail "the headless replay's state differs"
cmp -s end.png ../headless/end.png || fail "the headless replay's screenshot differs"
"$binary" --data "$data" --verify ../headless/game.rec | grep -q "replays identical" ||
    fail "--verify of the headless game did not call it identical"
echo "record_replay: the headless game replays to the same screen and state"

# ---- --no-vga in the window: the message is shown until a key -------------------
mkdir ../novga && cd ../novga || fail "no folder"
env SDL_AUDIODRIVER=dummy "$binary" --data "$data" --no-vga >stdout.txt 2>stderr.txt &
game=$!
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --name DRUMVALLOR 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$game" 2>/dev/null || fail "--no-vga closed before a window showed its message"
    sleep 0.1
done
[ -n "$window" ] || fail "--no-vga showed no window"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 1
kill -0 "$game" 2>/dev/null || fail "--no-vga did not wait for a key"
xdotool key F12
for _ in $(seq 1 50); do [ -s drmvl-0001.png ] && break; sleep 0.1; done
[ "$(od -An -tu1 -j16 -N8 drmvl-0001.png | tr -s ' ')" = " 0 0 2 128 0 0 1 144" ] ||
    fail "the window's screenshot of the text screen is not 640 x 400"
xdotool key Return
status=0
for _ in $(seq 1 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
wait "$game" || status=$?
game=""
[ "$status" = 1 ] || fail "--no-vga ended with status $status, not 1"
echo "record_replay: --no-vga shows its message in the window"
exit 0
