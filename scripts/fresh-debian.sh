#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Proves that `make build` (what `make run` does before it starts the game)
# works on a fresh Debian and installs no test tool: makes a minimal Debian
# bookworm in FOLDER with debootstrap, copies the committed source tree into
# it, runs `make build` there as root, and lists which of the test tools got
# installed, and plays a headless game with the built program. With --test
# it then runs `make test` in the same system. Needs root, debootstrap and
# the network to the Debian mirror.
#
#   scripts/fresh-debian.sh FOLDER [--test]
set -euo pipefail

target=$1
run_tests=${2:-}
mirror=${MIRROR:-http://deb.debian.org/debian}
root=$(cd "$(dirname "$0")/.." && pwd)

if [[ ! -x $target/usr/bin/apt-get ]]; then
    # make is what the README's commands start from.
    debootstrap --variant=minbase --include=make bookworm "$target" "$mirror"
fi
rm -rf "$target/src/drmvl"
mkdir -p "$target/src/drmvl"
git -C "$root" archive HEAD | tar -x -C "$target/src/drmvl"

mount -t proc proc "$target/proc"
trap 'umount "$target/proc"' EXIT
inside() { chroot "$target" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root JOBS="${JOBS:-4}" "$@"; }
inside sh -c 'make -C /src/drmvl build JOBS=$JOBS'

test_tools=$(sed -n 's/^TEST_PACKAGES *= *//p' "$root/Makefile")
echo "Test tools installed by make build (python3 comes with libsdl2-dev's GLib tools):"
installed=$(inside dpkg-query -W -f='${Package} ${Status}\n' $test_tools 2>/dev/null | grep "ok installed" || true)
echo "${installed:-  none}"

inside sh -c 'mkdir -p /tmp/play && cd /tmp/play && /src/drmvl/build/drmvl --headless --seed 11 \
    --script /src/drmvl/scripts/screens/screens.txt && ls -l game_over.png DRMVL.SCO'

if [[ $run_tests == --test ]]; then
    inside sh -c 'make -C /src/drmvl test JOBS=$JOBS'
fi
