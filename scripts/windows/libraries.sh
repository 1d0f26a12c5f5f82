#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Cross-builds the game's libraries for 64-bit Windows from Debian's own
# source packages (SDL2 as a DLL; zlib and libpng static, the same versions
# as the native build's, so screenshots come out byte for byte the same).
# Built once per set of source versions into a cache folder; prints the
# install prefix.
#   scripts/windows/libraries.sh [CACHE_DIR]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
cache=${1:-${DRMVL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/drmvl-windows}}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
host=x86_64-w64-mingw32
toolchain=$here/cmake/mingw-w64-x86_64.cmake
packages="libsdl2 zlib libpng1.6"

# The source versions apt knows of a package, the one the native build's
# -dev package came from first (the same code as on Linux), then newest first.
versions_of() {
  native=""
  case $1 in
    libsdl2) native=$(dpkg-query -W -f='${source:Version}' libsdl2-dev 2>/dev/null || true) ;;
    zlib) native=$(dpkg-query -W -f='${source:Version}' zlib1g-dev 2>/dev/null || true) ;;
    libpng1.6) native=$(dpkg-query -W -f='${source:Version}' libpng-dev 2>/dev/null || true) ;;
  esac
  known=$(apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u -r -V)
  if [ -n "$native" ] && echo "$known" | grep -qxF "$native"; then echo "$native"; fi
  echo "$known" | grep -vxF "${native:-none}" || true
}

# apt-get source needs the mirror's source lines; add them beside the
# configured binary ones when they are off.
if [ -z "$(versions_of libsdl2)" ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "apt-get source needs deb-src lines; run this once as root: $0" >&2; exit 1
  fi
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    list=/etc/apt/sources.list.d/drmvl-deb-src.sources
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$list"
  else
    list=/etc/apt/sources.list.d/drmvl-deb-src.list
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$list"
  fi
  echo "Enabled the source lines in $list" >&2
  apt-get update -qq >&2
fi

key=""
for p in $packages; do
  v=$(versions_of "$p" | head -n 1)
  [ -n "$v" ] || { echo "apt-get source finds no $p" >&2; exit 1; }
  key="$key${key:+_}${p}_${v#*:}"
done
prefix=$cache/$key
if [ -f "$prefix/.built" ]; then echo "$prefix"; exit 0; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/drmvl-windows-libs.XXXXXX")
trap 'status=$?; [ $status = 0 ] || { tail -n 40 "$work/log" >&2; echo "Building the Windows libraries failed" >&2; }; rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib"
(
  cd "$work"
  # A version the index lists may be gone from the mirror: the next one will do.
  for p in $packages; do
    for v in $(versions_of "$p"); do
      apt-get source -qq "$p=$v" && { echo "$p $v" >>"$prefix/versions.txt"; break; }
    done
    [ -n "$(find . -maxdepth 1 -type d -name "$p-*")" ] || { echo "cannot fetch the source of $p" >&2; exit 1; }
  done

  cd "$work"/zlib-*/
  # Debian's source has no Windows makefile; the library is these files.
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
           inftrees trees uncompr zutil; do
    $host-gcc -O2 -c $c.c -o $c.o
  done
  $host-ar rcs libz.a ./*.o
  cp zlib.h zconf.h "$prefix/include/"
  cp libz.a "$prefix/lib/"

  cd "$work"/libpng1.6-*/
  ./configure -q --host=$host --prefix="$prefix" --disable-shared --enable-static \
    CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
  make -j "$jobs" libpng16.la
  cp png.h pngconf.h pnglibconf.h "$prefix/include/"
  cp .libs/libpng16.a "$prefix/lib/libpng.a"

  cd "$work"/libsdl2-*/
  cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
  cmake --build build -j "$jobs"
  cmake --install build
) >"$work/log" 2>&1
touch "$prefix/.built"
echo "$prefix"
