#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the page with Debian's emscripten: a static folder BUILD/web/site
# (index.html, drmvl.js, drmvl.wasm, drmvl.data, speaker-worklet.js,
# speaker.wasm, manifest.webmanifest, sw.js, icons/) that any static web
# server can host. The font tables, the data files and the icons come from
# the native build in BUILD, which must be built first.
# Usage: scripts/web-build.sh [build dir]   (default: build)
#   DRMVL_WERROR=ON makes warnings errors, as in the test builds.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
command -v emcc >/dev/null || { echo "web-build: emscripten is not installed (apt-get install emscripten)" >&2; exit 1; }
# Emscripten's JavaScript tools use Debian's node modules (acorn and others);
# a node that is not Debian's does not look for them there.
if ! node -e "require.resolve('acorn')" >/dev/null 2>&1; then
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
fi
emcmake cmake -S "$root" -B "$build/web" -DCMAKE_BUILD_TYPE=Release -DDRMVL_HOST_BUILD="$build" \
    -DDRMVL_WERROR="${DRMVL_WERROR:-OFF}" >/dev/null
cmake --build "$build/web" -j "${JOBS:-4}"
echo "The page is in $build/web/site"
