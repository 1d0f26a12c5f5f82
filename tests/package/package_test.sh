#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package as a player gets it: unpacked into a scratch root (so
# the machine stays as it was, and the game runs from a folder it was not
# built for), the installed program plays a won game headless from another
# directory; it must find its data by itself and keep the high-score table in
# the user's data folder. The desktop entry, the metainfo and the package
# itself go through their validators when those are installed.
#
#   tests/package/package_test.sh PACKAGE.deb
set -euo pipefail

deb=$(realpath "$1")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
script=$source_dir/scripts/screens/screens.txt
seed=$(sed -n 's/^# seed: *\([0-9][0-9]*\).*/\1/p' "$script" | head -n 1)
work=$(mktemp -d /tmp/drmvl-package-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

dpkg-deb -x "$deb" "$work/root"
root=$work/root
game=$root/usr/games/drmvl
metainfo=$root/usr/share/metainfo/invalid.drumvallor.drmvl.metainfo.xml
desktop=$root/usr/share/applications/drmvl.desktop
manual=$root/usr/share/man/man6/drmvl.6.gz

for file in usr/games/drmvl usr/share/games/drmvl/DRMVL.IMG usr/share/games/drmvl/DRMVL.SH1 \
            usr/share/games/drmvl/DRMVL.SH2 usr/share/games/drmvl/DRMVL.FNT \
            usr/share/applications/drmvl.desktop usr/share/metainfo/invalid.drumvallor.drmvl.metainfo.xml \
            usr/share/man/man6/drmvl.6.gz usr/share/doc/drmvl/copyright usr/share/doc/drmvl/changelog.gz \
            usr/share/doc/drmvl/COPYING usr/share/doc/drmvl/README.md \
            usr/share/icons/hicolor/{32x32,48x48,64x64,128x128,256x256}/apps/drmvl.png \
            usr/share/icons/hicolor/scalable/apps/drmvl.svg; do
    [[ -f $root/$file ]] || fail "the package lacks /$file"
done

# Plays the won game in a fresh directory with a private home. Arguments:
# a name, then environment settings (NAME=VALUE), then "--" and options for
# the game. Leaves the directory it ran in as $played.
play() {
    local name=$1; shift
    local settings=()
    while (( $# )) && [[ $1 != -- ]]; do settings+=("$1"); shift; done
    (( $# )) && shift
    played=$work/$name
    mkdir -p "$played/cwd" "$played/home"
    if ! (cd "$played/cwd" && env -u XDG_DATA_HOME HOME="$played/home" "${settings[@]}" \
            "$game" --headless --seed "$seed" --script "$script" "$@" > "$played/out.txt" 2>&1); then
        fail "$name: the game stopped with an error"
        sed 's/^/    /' "$played/out.txt" >&2
    fi
}
# A table holding at least the won game: whole 46-byte records.
is_table() { [[ -f $1 ]] && (( $(stat -c %s "$1") >= 46 && $(stat -c %s "$1") % 46 == 0 )); }
check() { if eval "$2"; then pass "$1"; else fail "$1"; fi; }

play xdg XDG_DATA_HOME="$work/xdg/data"
check "the installed game found its data and played to the end" "[[ -f $played/cwd/game_over.png ]]"
check "its table is in \$XDG_DATA_HOME/drmvl" "is_table $work/xdg/data/drmvl/DRMVL.SCO"
check "and not in the current directory" "[[ ! -e $played/cwd/DRMVL.SCO ]]"
check "the folder it made is the user's alone" "[[ \$(stat -c %a $work/xdg/data/drmvl) == 700 ]]"

play home
check "without XDG_DATA_HOME the table is in ~/.local/share/drmvl" "is_table $played/home/.local/share/drmvl/DRMVL.SCO"

play relative XDG_DATA_HOME=relative/data
check "a relative XDG_DATA_HOME is ignored" \
    "is_table $played/home/.local/share/drmvl/DRMVL.SCO && [[ ! -e $played/cwd/relative ]]"

play named -- --scores "$work/named.sco"
check "--scores names the file" "is_table $work/named.sco && [[ ! -e $played/home/.local ]]"

play given -- --data "$root/usr/share/games/drmvl"
check "with --data the table is in the current directory" \
    "is_table $played/cwd/DRMVL.SCO && [[ ! -e $played/home/.local ]]"

# The installed tree moved elsewhere still finds its data.
mv "$root" "$work/moved"
root=$work/moved
game=$root/usr/games/drmvl
play moved
check "a moved installation finds its data" "[[ -f $played/cwd/game_over.png ]]"
mv "$root" "$work/root"
root=$work/root
game=$root/usr/games/drmvl

# The three descriptions of the files agree: --help, the manual page, the README.
help=$("$game" --help)
manual_text=$(zcat "$manual" | sed 's/\\-/-/g; s/\\fR//g; s/\\fP//g')
readme=$(cat "$source_dir/README.md")
for path in ../share/games/drmvl '$XDG_DATA_HOME/drmvl' '~/.local/share/drmvl' DRMVL.SCO --scores --data; do
    grep -qF -- "$path" <<< "$help" || fail "--help does not name $path"
    grep -qF -- "$path" <<< "$manual_text" || fail "the manual page does not name $path"
    grep -qF -- "$path" <<< "$readme" || fail "the README does not name $path"
done
for path in /usr/games /usr/share/games/drmvl; do
    grep -qF -- "$path" <<< "$manual_text" || fail "the manual page does not name $path"
    grep -qF -- "$path" <<< "$readme" || fail "the README does not name $path"
done

# The licence and the documents.
doc=$root/usr/share/doc/drmvl
check "COPYING is the GPL version 2" "cmp -s $doc/COPYING /usr/share/common-licenses/GPL-2"
check "the README is the source's" "cmp -s $doc/README.md $source_dir/README.md"
check "the copyright file is machine-readable and names GPL-2.0-or-later for the whole source" \
    "python3 - $doc/copyright <<'PYTHON'
import sys
paragraphs = [dict(line.split(': ', 1) for line in p.splitlines() if line[:1] not in ' \t' and ': ' in line)
              for p in open(sys.argv[1]).read().split('\n\n')]
assert paragraphs[0].get('Format') == 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
files = [p for p in paragraphs if 'Files' in p]
assert any(p['Files'] == '*' and p.get('License') == 'GPL-2.0-or-later' for p in files), 'Files: * is not GPL-2.0-or-later'
stated = {p['License'] for p in paragraphs if 'License' in p and 'Files' not in p}
assert {p['License'] for p in files} <= stated, 'a licence without its paragraph'
PYTHON"
check "the metainfo names the licences" \
    "grep -q '<project_license>GPL-2.0-or-later</project_license>' $metainfo && grep -q '<metadata_license>CC0-1.0</metadata_license>' $metainfo"
"$game" --help > "$work/help.txt"
check "the manual page's options are --help's" "python3 $source_dir/tests/package/options_agree.py $work/help.txt $manual"

# The scalable icon is the 64-pixel one, drawn square by square.
svg=$root/usr/share/icons/hicolor/scalable/apps/drmvl.svg
check "the scalable icon parses as SVG" \
    "python3 -c 'import sys, xml.etree.ElementTree as e; assert e.parse(sys.argv[1]).getroot().tag == \"{http://www.w3.org/2000/svg}svg\"' $svg"
if command -v rsvg-convert > /dev/null; then
    check "drawn at 64 pixels it is the 64-pixel icon" \
        "rsvg-convert -w 64 -h 64 $svg -o $work/svg-64.png && python3 $source_dir/tests/package/same_picture.py $work/svg-64.png $root/usr/share/icons/hicolor/64x64/apps/drmvl.png"
else
    fail "rsvg-convert (librsvg2-bin) is missing: the scalable icon cannot be drawn"
fi

# In a window: screenshots and settings in the user's folders.
if command -v xvfb-run > /dev/null && command -v xdotool > /dev/null; then
    check "the window's files" "$source_dir/tests/package/window_files.sh $root"
else
    fail "xvfb-run or xdotool is missing: the window's files are not checked"
fi

# Each icon is as large as its folder says.
if command -v file > /dev/null; then
    for size in 32 48 64 128 256; do
        file "$root/usr/share/icons/hicolor/${size}x$size/apps/drmvl.png" | grep -q "PNG image data, $size x $size" ||
            fail "the ${size}x$size icon is not a $size-pixel PNG"
    done
fi

# Validators, when installed.
if command -v desktop-file-validate > /dev/null; then
    check "desktop-file-validate" "desktop-file-validate $desktop"
fi
if command -v appstreamcli > /dev/null; then
    check "appstreamcli validate --pedantic" "appstreamcli validate --pedantic --no-net $metainfo > $work/appstream.txt 2>&1 || { cat $work/appstream.txt >&2; false; }"
    check "appstreamcli: nothing above info" "! grep -E '^[EW]:' $work/appstream.txt"
    # The metainfo, the desktop entry it launches and the icons, as installed.
    check "appstreamcli validate-tree" "appstreamcli validate-tree --no-net $root > $work/appstream.txt 2>&1 || { cat $work/appstream.txt >&2; false; }"
fi
if command -v lintian > /dev/null; then
    # lintian complains about being run as root, which CI does; that is no finding.
    check "lintian --pedantic: nothing above info" \
        "lintian --pedantic --fail-on error,warning $deb 2> >(grep -v 'root privileges' >&2) | tee $work/lintian.txt && ! grep -E '^[EW]:' $work/lintian.txt"
fi
if command -v man > /dev/null; then
    check "the manual page formats without warnings" \
        "[[ -z \$(MANWIDTH=80 man --warnings -l $manual 2>&1 > /dev/null) ]]"
fi

if (( failures )); then
    echo "package test: $failures failed" >&2
    exit 1
fi
echo "package test: passed"
