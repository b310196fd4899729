#!/usr/bin/env bash
# Installs what the Windows build needs on Debian 12: the MinGW-w64 cross
# compiler, Wine, Xvfb and NSIS from the archive, and the libraries Debian
# does not ship for MinGW (SDL2, libmpg123, GoogleTest) built from Debian's
# own sources into a per-machine cache folder (GoogleTest from the sources
# Debian's googletest package installs, the others from source packages). Safe to run again:
# each library is skipped once its build is in the cache.
#
# The cache folder is TIDEPOOL_MINGW_PREFIX (default
# /var/cache/tidepool-dash/mingw); cmake/mingw-w64.cmake looks there too.
set -euo pipefail

prefix=${TIDEPOOL_MINGW_PREFIX:-/var/cache/tidepool-dash/mingw}
host=x86_64-w64-mingw32
jobs=${JOBS:-2}
here=$(cd "$(dirname "$0")/.." && pwd)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# Several checkouts may install at once: wait for apt's lock instead of failing.
apt_get() { $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"; }

packages=(
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  # wine64 alone puts no `wine` on the PATH
  wine wine64 xvfb xauth libgl1-mesa-dri libglx-mesa0
  nsis zip lintian dpkg-dev googletest
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-windows-toolchain: installing ${missing[*]}"
  apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}"
fi

# Version of each library, as Debian 12 ships it: a new version rebuilds.
declare -A want=([libsdl2]=2.26.5 [mpg123]=1.31.2 [googletest]=1.12.1)
todo=()
for lib in libsdl2 mpg123 googletest; do
  [ "$(cat "$prefix/stamps/$lib" 2>/dev/null)" = "${want[$lib]}" ] || todo+=("$lib")
done
# What must come from a source package (GoogleTest's sources are installed).
fetch=()
for lib in "${todo[@]}"; do [ "$lib" = googletest ] || fetch+=("$lib"); done
if [ ${#todo[@]} -eq 0 ]; then
  echo "install-windows-toolchain: libraries are built in $prefix"
  exit 0
fi

$SUDO mkdir -p "$prefix"
$SUDO chown "$(id -u):$(id -g)" "$prefix"
mkdir -p "$prefix/stamps" "$prefix/src"
work=$(mktemp -d "$prefix/src/build.XXXXXX")
srclist=/etc/apt/sources.list.d/tidepool-dash-src.sources
cleanup() {
  if [ -f "$srclist" ]; then $SUDO rm -f "$srclist"; apt_get update >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A deb-src entry made from the machine's own Debian entry (same mirror and
# key), present only while the sources download.
download_sources() {
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  awk -v suite="$codename" '
    BEGIN { RS=""; FS="\n" }
    {
      uris=""; signed=""; ok=0
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^URIs:/) uris=$i
        if ($i ~ /^Signed-By:/) signed=$i
        if ($i ~ /^Suites:/) { n = split($i, s, /[ \t]+/); for (j = 2; j <= n; j++) if (s[j] == suite) ok=1 }
      }
      if (ok && uris != "") {
        print "Types: deb-src"; print uris; print "Suites: " suite; print "Components: main"
        if (signed != "") print signed
        exit
      }
    }' /etc/apt/sources.list.d/debian.sources > "$work/entry.sources"
  if ! grep -q '^URIs:' "$work/entry.sources"; then
    echo "install-windows-toolchain: no Debian $codename entry in /etc/apt/sources.list.d/debian.sources" >&2
    exit 1
  fi
  $SUDO cp "$work/entry.sources" "$srclist"
  apt_get update >/dev/null
  chmod 755 "$work"  # apt's download user writes there
  # A missing detached signature of an upstream tarball (mpg123's .asc) makes
  # apt-get report failure although the sources themselves arrived.
  (cd "$work" && for lib in "${fetch[@]}"; do apt-get source --download-only "$lib" || true; done)
  $SUDO rm -f "$srclist"
  apt_get update >/dev/null
}
[ ${#fetch[@]} -eq 0 ] || download_sources

unpack() {  # name version -> source folder
  local dir="$work/$1-$2"
  mkdir -p "$dir"
  local tarball
  tarball=$(ls "$work"/"$1"_"$2"*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -1)
  if [ -z "$tarball" ]; then
    echo "install-windows-toolchain: the sources of $1 $2 did not download" >&2
    exit 1
  fi
  tar -xf "$tarball" -C "$dir" --strip-components=1
  echo "$dir"
}

toolchain="$here/cmake/mingw-w64.cmake"
export CCACHE_BASEDIR="$work" CCACHE_NOHASHDIR=true
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

for lib in "${todo[@]}"; do
  echo "install-windows-toolchain: building $lib ${want[$lib]}"
  case $lib in
    libsdl2)
      src=$(unpack libsdl2 "${want[$lib]}+dfsg")
      cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${launcher[@]}" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF >/dev/null
      cmake --build "$src/build" -j "$jobs"
      cmake --install "$src/build" >/dev/null
      ;;
    mpg123)
      src=$(unpack mpg123 "${want[$lib]}")
      (cd "$src" && ./configure --host=$host --prefix="$prefix" --enable-static --disable-shared \
          --with-cpu=x86-64 --disable-modules --enable-network=no \
          --with-audio=dummy --with-default-audio=dummy >/dev/null &&
        make -j "$jobs" src/libmpg123/libmpg123.la >/dev/null)
      mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
      cp "$src/src/libmpg123/.libs/libmpg123.a" "$prefix/lib/"
      cp "$(find "$src/src" -name mpg123.h | head -1)" "$(find "$src/src" -name fmt123.h | head -1)" "$prefix/include/"
      sed "s|^prefix=.*|prefix=$prefix|" "$src/libmpg123.pc" > "$prefix/lib/pkgconfig/libmpg123.pc"
      ;;
    googletest)
      src=/usr/src/googletest
      mkdir -p "$work/googletest"
      cmake -S "$src" -B "$work/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${launcher[@]}" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF >/dev/null
      cmake --build "$work/googletest" -j "$jobs"
      cmake --install "$work/googletest" >/dev/null
      ;;
  esac
  echo "${want[$lib]}" > "$prefix/stamps/$lib"
done
echo "install-windows-toolchain: libraries are built in $prefix"
