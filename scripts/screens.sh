#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the README screenshots: runs every headless script in scripts/screens/
# with the seed named in its "# seed: N" line; the screenshots it takes land
# in docs/screens/.
#
#   scripts/screens.sh [BUILD_DIR]     (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
game=$build/drmvl
data=$build/data
out=$root/docs/screens

if [[ ! -x $game || ! -d $data ]]; then
    echo "screens.sh: no game in $build; build it first (cmake --build $build --target drmvl)" >&2
    exit 1
fi
mkdir -p "$out"
# A won game writes the high-score file where it runs; start from none, leave none.
rm -f "$out/DRMVL.SCO"
trap 'rm -f "$out/DRMVL.SCO"' EXIT

status=0
for script in "$root"/scripts/screens/*.txt; do
    seed=$(sed -n 's/^# seed: *\([0-9][0-9]*\).*/\1/p' "$script" | head -n 1)
    seed=${seed:-1}
    name=$(basename "$script" .txt)
    if (cd "$out" && "$game" --headless --seed "$seed" --data "$data" --script "$script" > /dev/null); then
        echo "$name: seed $seed"
    else
        echo "$name: the game stopped with an error" >&2
        status=1
    fi
done
ls -1 "$out"/*.png 2>/dev/null | sed "s|^$root/||"
exit $status
