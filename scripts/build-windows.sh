#!/usr/bin/env bash
# Cross-builds the Windows program, tools and tests into build-win/ with
# MinGW-w64 (installing the toolchain first). The game's data are compiled
# by the Linux build's content compiler, so build/ is built first.
# usage: scripts/build-windows.sh [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true
jobs=${JOBS:-2}
scripts/install-deps.sh
scripts/install-windows-toolchain.sh
if [ ! -x build/tools/tidepool-content/tidepool-content ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$jobs" --target tidepool-content tidepool-driver tarvokin-tool
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTIDEPOOL_BENCH=OFF \
    -DTIDEPOOL_CONTENT_TOOL="$here/build/tools/tidepool-content/tidepool-content" >/dev/null
# shellcheck disable=SC2068
cmake --build build-win -j "$jobs" ${@:+--target $@}
