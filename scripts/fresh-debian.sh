#!/usr/bin/env bash
# Proves that `make build` (what `make run` does before it starts the game)
# works on a fresh Debian and installs no test tool: makes a minimal Debian
# bookworm in FOLDER with debootstrap, copies the committed source tree into
# it, runs `make build` there as root, and lists which of the test tools got
# installed. Needs root, debootstrap and the network to the Debian mirror.
#
#   scripts/fresh-debian.sh FOLDER [MIRROR]
set -euo pipefail

target=$1
mirror=${2:-http://deb.debian.org/debian}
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
chroot "$target" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    make -C /src/drmvl build JOBS="${JOBS:-4}"

test_tools=$(sed -n 's/^TEST_PACKAGES *= *//p' "$root/Makefile")
echo "Test tools installed in the fresh system (python3 comes with libsdl2-dev's GLib tools):"
chroot "$target" dpkg-query -W -f='${Package} ${Status}\n' $test_tools 2>/dev/null | grep "ok installed" || echo "  none"
