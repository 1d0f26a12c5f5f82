#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the benchmark program and the game and prints the platform figures:
#   present_recolour_us, present_recolour_one_entry_us, present_pointer_move_us
#                      presenting a change of the entry every row holds, of one
#                      that one row in sixteen holds, and a pointer move
#                      (two small rectangles) at scale 2, SDL's dummy video
#                      (_4k, _4k_integer: a 3840 x 2160 window)
#   headless_start_ms  headless start-up to the drawn boards (mean of several runs)
# and, from one run of the window build under a virtual X server with Mesa's
# software renderer (scripts/window_bench.py):
#   start_cpu_ms, start_to_window_ms, title_lettering_cpu_percent, computer_turn_cpu_percent,
#   pointer_moving_cpu_percent, waiting_cpu_percent, peak_memory_mib,
#   colour_drag_cpu_percent (the colour editor's slider dragged, scale 2: the
#                      median of five rounds in turns with the floor's redraw)
# and the same moments of a bare SDL2 program of the bench's own
# (bench/floor, floor_*) with each one's ratio to it (*_to_floor); then a
# fullscreen window on a 3840 x 2160 virtual screen (fullscreen_*); then the
# drag at scales 1, 3 and 4 (scale1_*, scale3_*, scale4_*).
#   speaker_*, audio_* the speaker's synthesis and audio device (see bench/drmvl_bench.cpp)
#   web_*              the page: download (gzip), load to the title screen, idle CPU (tests/web/bench.js)
# Usage: scripts/bench.sh [build dir]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j4 --target drmvl_bench drmvl_floor drmvl data >/dev/null
binary="$build/drmvl"
data="$build/data"

# The speaker: the synthesis's CPU share while the fanfare plays, the audio
# callback's, and how the device places and joins tones (on SDL's dummy
# device, whose timer-paced callbacks run a few percent slow).
SDL_AUDIODRIVER=dummy "$build/drmvl_bench" speaker

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The window's settings file: the benchmark's own, never the user's.
export XDG_CONFIG_HOME="$work/config"

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/drmvl_bench" 600

# Start-up: from launch to the screenshot of the empty boards, then quit.
cat >script.txt <<'SCRIPT'
type Bench
key Enter
screenshot boards.png
quit
SCRIPT
runs=5
total=0
for _ in $(seq 1 "$runs"); do
    start=$(date +%s%N)
    "$binary" --headless --seed 1 --data "$data" --script script.txt q >/dev/null
    end=$(date +%s%N)
    [ -s boards.png ] || { echo "headless run wrote no screenshot" >&2; exit 1; }
    total=$((total + end - start))
    rm -f boards.png
done
awk -v ns="$total" -v n="$runs" 'BEGIN { printf "headless_start_ms %.1f\n", ns / n / 1e6 }'

# The window at the default scale on a desktop that has room for it.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy timeout 300 \
        xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" \
        python3 "$root/scripts/window_bench.py" "$binary" "$data" "$root/scripts/screens/screens.txt" \
        "$build/drmvl_floor"
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy timeout 300 \
        xvfb-run -a -s "-screen 0 3840x2160x24 -noreset" \
        python3 "$root/scripts/window_bench.py" --fullscreen "$binary" "$data" "$build/drmvl_floor"
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy timeout 400 \
        xvfb-run -a -s "-screen 0 2600x2000x24 -noreset" \
        python3 "$root/scripts/window_bench.py" --scales "$binary" "$data" "$build/drmvl_floor"
else
    echo "window figures unavailable (need xvfb-run and xdotool)"
fi

# The page in headless chromium.
if command -v emcc >/dev/null && command -v chromium >/dev/null && [ -d "$root/tests/web/node_modules/playwright-core" ]; then
    "$root/scripts/web-build.sh" "$build" >/dev/null 2>&1
    node "$root/tests/web/bench.js" "$build/web/site"
else
    echo "web figures unavailable (they need emscripten, chromium and tests/web's npm packages: make web-deps)"
fi
