#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Where the installed game, in a window, puts what the player keeps: F12's
# screenshots and the window's settings, with a home folder of its own.
# Run by package_test.sh under a virtual X server.
#
#   window_files.sh INSTALLED-ROOT
set -uo pipefail

root=$(realpath "${1:?usage: window_files.sh INSTALLED-ROOT}")
if [[ -z ${DRMVL_WINDOW_FILES_INNER:-} ]]; then
    exec timeout 150 xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" \
        env DRMVL_WINDOW_FILES_INNER=1 "$0" "$root"
fi

game=$root/usr/games/drmvl
work=$(mktemp -d /tmp/drmvl-window-files.XXXXXX)
pid=""
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { if eval "$2"; then echo "ok: $1"; else fail "$1"; fi; }

# Starts the game in a fresh directory with a fresh home, presses F12 and
# F11, and ends it. Arguments: a name, settings (NAME=VALUE), then "--" and
# options. $home and $cwd are left for the checks; $before runs first in
# $home when set.
run() {
    local name=$1; shift
    local settings=()
    while (( $# )) && [[ $1 != -- ]]; do settings+=("$1"); shift; done
    (( $# )) && shift
    home=$work/$name/home cwd=$work/$name/cwd
    mkdir -p "$home" "$cwd"
    [[ -n ${before:-} ]] && (cd "$home" && eval "$before")
    (cd "$cwd" && exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" SDL_AUDIODRIVER=dummy "${settings[@]}" \
        "$game" "$@" > "$work/$name/out.txt" 2>&1) &
    pid=$!
    local window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --pid "$pid" --name DRUMVALLOR 2> /dev/null | head -n 1)
        [[ -n $window ]] && break
        sleep 0.1
    done
    if [[ -z $window ]]; then
        fail "$name: no window: $(cat "$work/$name/out.txt")"
    else
        xdotool windowfocus --sync "$window" 2> /dev/null || xdotool windowfocus "$window"
        sleep 1
        xdotool key F12
        for _ in $(seq 1 50); do
            grep -q 'drmvl-0001.png' "$work/$name/out.txt" && break
            sleep 0.1
        done
        xdotool key F11
        sleep 0.5
    fi
    kill "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    pid=""
    before=""
}
shot() { [[ -s $1/drmvl-0001.png ]]; }

run pictures
check "an installed game saves F12 into ~/Pictures/DRUMVALLOR" "shot $home/Pictures/DRUMVALLOR"
check "and not into the current directory" "! shot $cwd"
check "its settings are in ~/.config/drmvl" "grep -qx 'fullscreen yes' $home/.config/drmvl/window.conf"

before='mkdir -p .config && echo "XDG_PICTURES_DIR=\"\$HOME/Bilder\"" > .config/user-dirs.dirs'
run user-dirs
check "the pictures folder comes from user-dirs.dirs" "shot $home/Bilder/DRUMVALLOR && [[ ! -e $home/Pictures ]]"

run config XDG_CONFIG_HOME="$work/config/xdg"
check "XDG_CONFIG_HOME holds the settings" "grep -qx 'fullscreen yes' $work/config/xdg/drmvl/window.conf"

before='mkdir -p .config/drumvallor && echo "volume 55" > .config/drumvallor/window.conf'
run old-folder
check "the old settings folder is moved to drmvl, and read" \
    "[[ ! -e $home/.config/drumvallor ]] && grep -qx 'volume 55' $home/.config/drmvl/window.conf"

before="mkdir -p .config/drmvl $work/setting/shots && echo 'screenshots $work/setting/shots' > .config/drmvl/window.conf"
run setting
check "the settings file's screenshots line names the folder" "shot $work/setting/shots && [[ ! -e $home/Pictures ]]"
check "and is kept when the settings are saved" "grep -qx 'screenshots $work/setting/shots' $home/.config/drmvl/window.conf"

before="mkdir -p .config/drmvl $work/both/shots && echo 'screenshots $work/both/setting' > .config/drmvl/window.conf"
run both -- --screenshots "$work/both/shots"
check "--screenshots wins over the setting, and is not saved" \
    "shot $work/both/shots && grep -qx 'screenshots $work/both/setting' $home/.config/drmvl/window.conf"

mkdir -p "$work/option/shots"
run option -- --screenshots "$work/option/shots"
check "--screenshots names the folder" "shot $work/option/shots && [[ ! -e $home/Pictures ]]"

run given-data -- --data "$root/usr/share/games/drmvl"
check "with --data F12 saves into the current directory" "shot $cwd && [[ ! -e $home/Pictures ]]"

if (( failures )); then
    echo "window files: $failures failed" >&2
    exit 1
fi
