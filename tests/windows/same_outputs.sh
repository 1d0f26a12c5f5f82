#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows build under Wine plays the screenshot game and the script
# language's example (docs/SCRIPTING.md) to the same screenshots, states and
# timed sound logs as the host build, byte for byte. A state and a sound log
# are taken beside every screenshot; the files compared are listed.
#   same_outputs.sh HOST_DRMVL HOST_DATA WINDOWS_DRMVL_EXE WINDOWS_DATA
set -eu
host=$(realpath "$1") hostData=$(realpath "$2") exe=$(realpath "$3") exeData=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

with_outputs() {
  awk -v prefix="$2" '{print} /^screenshot /{n++; print "state " prefix n ".json"; print "sound " prefix n ".txt timed"}' "$1"
}
with_outputs "$source/scripts/screens/screens.txt" screens > "$work/screens.txt"
# The script language's example: the block after "Example:".
awk '/^Example:/{found=1} found && /^```/{if (inside) exit; inside=1; next} inside' "$source/docs/SCRIPTING.md" > "$work/example.raw"
grep -q '^screenshot ' "$work/example.raw" || { echo "same_outputs: no example with a screenshot in docs/SCRIPTING.md" >&2; exit 1; }
with_outputs "$work/example.raw" example > "$work/example.txt"

play() {  # play NAME DATA PROGRAM...
  name=$1 data=$2; shift 2
  mkdir "$work/$name"
  (
    cd "$work/$name"
    "$@" --headless --seed 11 --data "$data" --script "$work/screens.txt" > screens_stdout.txt
    rm -f DRMVL.SCO DRMVL.SCO.lock  # the table is not compared; Windows locks it through a file beside
    "$@" --headless --seed 1 --data "$data" --script "$work/example.txt" > example_stdout.json
    rm -f DRMVL.SCO DRMVL.SCO.lock  # the table is not compared; Windows locks it through a file beside
  ) || { echo "same_outputs: the $name build failed to play the scripts" >&2; exit 1; }
}
play linux "$hostData" "$host"
play windows "$exeData" "$here/wine.sh" "$exe"

status=0
(cd "$work/linux" && find . -type f | sort) > "$work/linux.list"
(cd "$work/windows" && find . -type f | sort) > "$work/windows.list"
if ! cmp -s "$work/linux.list" "$work/windows.list"; then
  echo "same_outputs: the builds wrote different files:" >&2
  diff "$work/linux.list" "$work/windows.list" >&2 || true
  status=1
fi
count=0
while read -r file; do
  if cmp -s "$work/linux/$file" "$work/windows/$file"; then
    echo "same: ${file#./}"
  else
    echo "DIFFERENT: ${file#./}" >&2
    status=1
  fi
  count=$((count + 1))
done < "$work/linux.list"
grep -q '\.png$' "$work/linux.list" || { echo "same_outputs: no screenshot was written" >&2; status=1; }
echo "$count files compared"
exit $status
