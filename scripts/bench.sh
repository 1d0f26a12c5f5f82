#!/bin/bash
# Builds the benchmark program and prints the platform figures:
#   present_frame_us   presenting one changed frame (conversion, upload, render)
#   headless_start_ms  headless start-up to the drawn boards (mean of several runs)
#   idle_cpu_percent   CPU of the window build waiting at the empty boards, share of one core
#   speaker_*, audio_* the speaker's synthesis and audio device (see bench/drmvl_bench.cpp)
#   web_*              the page: download (gzip), load to the title screen, idle CPU (tests/web/bench.js)
# Usage: scripts/bench.sh [build dir]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j8 --target drmvl_bench drmvl data >/dev/null
binary="$build/drmvl"
data="$build/data"

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/drmvl_bench" 600

# The speaker: the synthesis's CPU share while the fanfare plays, the audio
# callback's, and how the device places and joins tones (on SDL's dummy
# device, whose timer-paced callbacks run a few percent slow).
SDL_AUDIODRIVER=dummy "$build/drmvl_bench" speaker

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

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

# Idle CPU: the window build waiting at the empty boards for 10 seconds.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    cat >idle.sh <<IDLE
SDL_AUDIODRIVER=dummy "$binary" --data "$data" >/dev/null 2>&1 &
pid=\$!
for _ in \$(seq 1 100); do w=\$(xdotool search --name DRUMVALLOR 2>/dev/null | head -n 1); [ -n "\$w" ] && break; sleep 0.1; done
xdotool windowfocus --sync "\$w" 2>/dev/null
sleep 2
xdotool type --delay 50 Bench
xdotool key Return
sleep 3
ticks() { awk '{ print \$14 + \$15 }' /proc/\$pid/stat; }
before=\$(ticks)
sleep 10
after=\$(ticks)
kill \$pid
awk -v t=\$((after - before)) -v hz=\$(getconf CLK_TCK) 'BEGIN { printf "idle_cpu_percent %.2f\n", t / hz / 10 * 100 }'
IDLE
    timeout 60 xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" bash idle.sh
else
    echo "idle_cpu_percent unavailable (needs xvfb-run and xdotool)"
fi

# The page in headless chromium.
if command -v emcc >/dev/null && command -v chromium >/dev/null && [ -d "$root/tests/web/node_modules/playwright-core" ]; then
    "$root/scripts/web-build.sh" "$build" >/dev/null 2>&1
    node "$root/tests/web/bench.js" "$build/web/site"
else
    echo "web figures unavailable (they need emscripten, chromium and tests/web's npm packages: make web-deps)"
fi
