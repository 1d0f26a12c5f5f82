#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes docs/sounds.wav, a few seconds of the game's sounds as the speaker
# plays them (a miss, a hit, a sinking and the high-score fanfare): plays the
# won game of scripts/screens/screens.txt headless with --audio-out, finds the
# sounds in its unfiltered recording by their lengths, and cuts the same
# stretches from the recording through the speaker filter.
#
#   scripts/sounds.sh [BUILD_DIR]     (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
game=$build/drmvl
data=$build/data
script=$root/scripts/screens/screens.txt

if [[ ! -x $game || ! -d $data ]]; then
    echo "sounds.sh: no game in $build; build it first (cmake --build $build --target drmvl)" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seed=$(sed -n 's/^# seed: *\([0-9][0-9]*\).*/\1/p' "$script" | head -n 1)
# A won game writes the high-score file where it runs: each run starts from none.
(cd "$work" && "$game" --headless --seed "${seed:-1}" --data "$data" --script "$script" \
    --speaker-filter off --audio-out raw.wav > /dev/null && rm -f DRMVL.SCO)
(cd "$work" && "$game" --headless --seed "${seed:-1}" --data "$data" --script "$script" \
    --audio-out heard.wav > /dev/null && rm -f DRMVL.SCO)

python3 - "$work/raw.wav" "$work/heard.wav" "$root/docs/sounds.wav" <<'PY'
import math, struct, sys, wave

def read(path):
    with wave.open(path) as w:
        assert w.getnchannels() == 1 and w.getsampwidth() == 2 and w.getframerate() == 44100
        n = w.getnframes()
        return list(struct.unpack('<%dh' % n, w.readframes(n)))

raw, heard = read(sys.argv[1]), read(sys.argv[2])
assert len(raw) == len(heard)

# Sounds in the raw square wave: runs at a quarter of its plateau (8000),
# joined across pauses under 20 ms.
runs, last = [], -10**9
for i, x in enumerate(raw):
    if abs(x) >= 2000:
        if i - last > 882:
            runs.append([i, i])
        runs[-1][1] = i
        last = i

tick = 44100 / 18.2
def samples(ticks):
    return int(ticks * tick + 0.5)
# Six, twenty, and twenty and thirty-eight tones of 0.3 ticks.
lengths = {'miss': 6 * samples(0.3), 'hit': 20 * samples(0.3), 'sinking': 58 * samples(0.3)}
picked = []
for name, length in lengths.items():
    start, end = next((a, b) for a, b in runs if b - a == length)
    picked.append((name, start, end, 2205))
# The fanfare follows the game-over tones, the longest run; its first note
# joins that run, one note's step before the second.
longest = max(range(len(runs)), key=lambda k: runs[k][1] - runs[k][0])
second, third = runs[longest + 1][0], runs[longest + 2][0]
picked.append(('fanfare', second - (third - second), runs[-1][1], 0))

# 50 ms before (none before the fanfare: the game-over tones end there) and
# after each sound, faded over 3 ms at the cuts; 0.35 s between them.
after, pause, fade = 2205, 15435, 132
out = [0] * 4410
for name, start, end, before in picked:
    piece = heard[start - before:end + after]
    for k in range(fade):
        piece[k] = int(piece[k] * k / fade)
        piece[-1 - k] = int(piece[-1 - k] * k / fade)
    out += piece + [0] * pause
    print('%-8s %.3f s' % (name, (end - start) / 44100))

# Down to 22050 Hz: a windowed-sinc low-pass at 10 kHz, every second sample.
taps = 63
kernel = []
for k in range(taps):
    x = k - taps // 2
    sinc = 1.0 if x == 0 else math.sin(math.pi * x * 20000 / 44100) / (math.pi * x * 20000 / 44100)
    blackman = 0.42 - 0.5 * math.cos(2 * math.pi * k / (taps - 1)) + 0.08 * math.cos(4 * math.pi * k / (taps - 1))
    kernel.append(sinc * blackman)
total = sum(kernel)
kernel = [k / total for k in kernel]
padded = [0] * (taps // 2) + out + [0] * (taps // 2)
half = []
for i in range(0, len(out), 2):
    v = sum(c * padded[i + j] for j, c in enumerate(kernel))
    half.append(max(-32767, min(32767, int(round(v)))))

with wave.open(sys.argv[3], 'wb') as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(22050)
    w.writeframes(struct.pack('<%dh' % len(half), *half))
print('%s: %.2f s, %d bytes' % (sys.argv[3], len(half) / 22050, 44 + 2 * len(half)))
PY
