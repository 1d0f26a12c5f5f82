#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# CTest's web_browser: builds the page and runs browser_test.js and
# phone_test.js in Debian's chromium. Skipped (status 77) only when
# emscripten or chromium is missing.
#   browser_test.sh <native build dir> <drmvl binary>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
binary=$2
command -v emcc >/dev/null || { echo "web_browser: skipped, emscripten is not installed"; exit 77; }
command -v chromium >/dev/null || command -v chromium-browser >/dev/null ||
    { echo "web_browser: skipped, chromium is not installed"; exit 77; }
[ -d "$here/node_modules/playwright-core" ] ||
    { echo "web_browser: playwright-core is missing: run 'npm ci' in tests/web (make test does)" >&2; exit 1; }
DRMVL_WERROR=ON "$here/../../scripts/web-build.sh" "$build" >/dev/null
# The two tests side by side, each in a browser of its own.
node "$here/browser_test.js" "$build/web/site" "$binary" "$build/data" & desktop=$!
node "$here/phone_test.js" "$build/web/site" "$binary" "$build/data" & touch=$!
status=0
wait $desktop || status=1
wait $touch || status=1
exit $status
