#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows zip, unpacked into a fresh Wine prefix with nothing else
# installed: it holds what it should (and README.txt names nothing else
# but the files the game writes), its program needs no DLL but SDL2.dll
# and Windows' own, carries the icon, finds the data beside itself when
# started from another folder, plays the won screenshot game to the host
# build's screenshots, and keeps the score table in %APPDATA%\drmvl.
#   zip_test.sh ZIP HOST_DRMVL HOST_DATA
set -eu
zip=$(realpath "$1") host=$(realpath "$2") hostData=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
# The prefix's server goes with the prefix.
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "windows_zip: $*" >&2; exit 1; }

python3 -m zipfile -e "$zip" "$work/unpacked"
folder=$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d)
[ "$(echo "$folder" | wc -l)" = 1 ] || fail "the zip should hold one folder"
expected="COPYING DRMVL.FNT DRMVL.IMG DRMVL.SH1 DRMVL.SH2 README.txt SDL2.dll drmvl.exe"
held=$(cd "$folder" && ls | sort | tr '\n' ' ' | sed 's/ $//')
[ "$held" = "$expected" ] || fail "the zip holds '$held', not '$expected'"
grep -q "GNU GENERAL PUBLIC LICENSE" "$folder/COPYING" || fail "COPYING is not the licence"
grep -q "$(printf 'DRUMVALLOR\r')" "$folder/README.txt" || fail "README.txt lacks its title or CR LF line ends"
# README.txt stands alone: every file it names is in the zip, but for the
# files the game writes as it plays.
written="DRMVL.SCO window.conf drmvl-0001.png drmvl-0002.png game.rec"
named=$(tr -d '\r' < "$folder/README.txt" | grep -oE '[A-Za-z0-9_%./\\-]*[A-Za-z0-9_]\.[A-Za-z][A-Za-z0-9]{1,3}\b' | sort -u)
[ -n "$named" ] || fail "README.txt names no file"
for name in $named; do
  path=$(printf '%s\n' "$name" | tr '\\' /)
  case " $written " in *" ${path##*/} "*) continue ;; esac
  [ -f "$folder/$path" ] || fail "README.txt names $name, which the zip does not hold"
done

# The C++ runtime is inside the program: no MinGW DLL beside it.
objdump=x86_64-w64-mingw32-objdump
imports=$($objdump -p "$folder/drmvl.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
for dll in $imports; do
  case $dll in
    sdl2.dll|kernel32.dll|msvcrt.dll|user32.dll|shell32.dll|advapi32.dll|gdi32.dll|ole32.dll|api-ms-win-*) ;;
    *) fail "drmvl.exe needs $dll, which the zip does not hold" ;;
  esac
done
x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$folder/drmvl.exe" "$work/resources"
grep -q "$(printf '\211PNG')" "$work/resources" || fail "no icon image among the program's resources"

# A fresh prefix; the won screenshot game, started from another folder
# without --data, writes the host build's screenshots.
export DRMVL_WINEPREFIX="$work/prefix"
source=$(cd "$here/../.." && pwd)
script=$source/scripts/screens/screens.txt
seed=$(sed -n 's/^# seed: *\([0-9][0-9]*\).*/\1/p' "$script" | head -n 1)
mkdir "$work/elsewhere" "$work/linux"
(cd "$work/elsewhere" && "$here/wine.sh" "$folder/drmvl.exe" --headless --seed "$seed" --script "$script" > stdout.txt) ||
  fail "the unpacked game did not run: $(cat "$work/elsewhere/stdout.txt")"
(cd "$work/linux" && "$host" --headless --seed "$seed" --data "$hostData" --script "$script" > stdout.txt && rm -f DRMVL.SCO)
shots=0
for png in "$work"/linux/*.png; do
  cmp -s "$png" "$work/elsewhere/${png##*/}" || fail "${png##*/} differs from the host build's"
  shots=$((shots + 1))
done
[ "$shots" -gt 0 ] || fail "the game wrote no screenshot"
[ ! -e "$work/elsewhere/DRMVL.SCO" ] || fail "the score table was written to the current folder"
table=$(find "$work/prefix/drive_c/users" -path '*/AppData/Roaming/drmvl/DRMVL.SCO' | head -n 1)
[ -n "$table" ] || fail "no score table in %APPDATA%\\drmvl"
size=$(stat -c %s "$table")
[ "$size" -gt 0 ] && [ $((size % 46)) = 0 ] || fail "the score table is $size bytes, not whole records"
echo "the unpacked zip ran in a fresh prefix: $shots screenshots as the host's; the table is ${table#"$work/prefix/drive_c/"}"
