#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a Windows program under Debian's Wine, headless, in a prefix of the
# tests' own under the temporary folder (made on first use), so that the
# user's ~/.wine is never touched.
#   wine.sh PROGRAM.exe [ARGS...]
# DRMVL_WINEPREFIX names another prefix; DRMVL_WINE_DISPLAY an X display to
# show windows on (without it there is none).
set -eu
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "wine.sh: Wine is not installed (apt-get install wine64)" >&2; exit 1; }
WINEPREFIX=${DRMVL_WINEPREFIX:-${TMPDIR:-/tmp}/drmvl-wine-$(id -u)}
WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing asks to be downloaded.
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
if [ -n "${DRMVL_WINE_DISPLAY:-}" ]; then export DISPLAY=$DRMVL_WINE_DISPLAY; else unset DISPLAY; fi
# Tests run side by side: one of them makes the prefix, the others wait.
if [ ! -f "$WINEPREFIX/.drmvl-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.drmvl-ready" ]; then
      "$wine" wineboot -i >/dev/null 2>&1 || true
      wineserver -w 2>/dev/null || true
      [ -d "$WINEPREFIX/drive_c" ] || { echo "wine.sh: wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
      touch "$WINEPREFIX/.drmvl-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# One server for a run of tests, kept a few seconds past its last program:
# a server that quits at once races the next program's start ("connection
# reset"). Wine's own processes (services, explorer) start with the first
# program of a server and keep its output open until the server quits:
# started here, with nothing of the caller's, a test's output ends with it.
if wineserver -p10 </dev/null >/dev/null 2>&1; then
  "$wine" wineboot </dev/null >/dev/null 2>&1 || true
fi
exec "$wine" "$@"
