#!/usr/bin/env bash
# Builds and runs every test: the plain build, the whole suite again under
# AddressSanitizer + UndefinedBehaviorSanitizer, the concurrency tests
# under ThreadSanitizer, and the Windows build under Wine
# (TIDEPOOL_WINDOWS=0 leaves that out).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Compiler cache hits across checkouts in different folders.
export CCACHE_BASEDIR="$here"
# The folder a build ran in is left out of the hash, so a fresh clone reuses
# what an earlier checkout compiled (debug info then names that folder).
export CCACHE_NOHASHDIR=true
cd "$here"
jobs=${JOBS:-2}

scripts/install-deps.sh

run_suite() {  # build-dir targets cmake-args... -- ctest-args...
    local dir=$1 targets=$2; shift 2
    local cmake_args=() ctest_args=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    ctest_args=("$@")
    echo "=== $dir"
    cmake -S . -B "$dir" -G Ninja "${cmake_args[@]}" >/dev/null
    # shellcheck disable=SC2086
    cmake --build "$dir" -j "$jobs" ${targets:+--target $targets}
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${ctest_args[@]}"
}

run_suite build "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The sanitizer builds take their game data from the plain build's compiler.
content_tool="$here/build/tools/tidepool-content/tidepool-content"
run_suite build-asan "" -DCMAKE_BUILD_TYPE=Debug -DTIDEPOOL_SANITIZE=address -DTIDEPOOL_BENCH=OFF \
    -DTIDEPOOL_CONTENT_TOOL="$content_tool"
# The suites whose code runs on more than one thread: the event loop and
# shell, input delivery, the headless driver, the record store's saves,
# the media players with their play threads and sequencer, the game's
# input queue between the event and frame threads, and a gamepad driven
# from a thread of its own.
run_suite build-tsan "runtime-tests game-tests" -DCMAKE_BUILD_TYPE=Debug -DTIDEPOOL_SANITIZE=thread -DTIDEPOOL_BENCH=OFF \
    -DTIDEPOOL_CONTENT_TOOL="$content_tool" -- \
    -R '^(EventLoop|HeadlessShell|Input|Driver|RecordStoreTest\.TwoThreads|PlayerImpl|PlayerImplMP3Test|MidiSequencer|AudioOutput|GameInput|Gamepad)'

# Windows: the cross build's suites under Wine, then its programs checked
# against the Linux build (playthrough, screenshots, saves, kills during
# saves, the installer). It takes build/'s content compiler and drivers.
if [ "${TIDEPOOL_WINDOWS:-1}" != 0 ]; then
    echo "=== build-win"
    windows_start=$SECONDS
    scripts/build-windows.sh
    (cd build-win && cpack -G NSIS >/dev/null)
    # shellcheck source=tests/windows/wine-session.sh
    . tests/windows/wine-session.sh
    trap wine_session_stop EXIT
    wine_session_start build-win
    # Left out under Wine: two tests of sampled sound paced in real time by
    # SDL's disk driver (SDL's getenv on Windows hands out one shared
    # buffer, so the driver's period cannot be set apart from its file
    # name).
    ctest --test-dir build-win --output-on-failure -j "$jobs" --timeout 300 \
        -E '^PlayerImplMP3Test\.(EndlessLoopPlaysUntilStopped|MusicAndEffectSoundTogether)$'
    tests/windows/check-programs.sh build build-win build-win/packages/tidepool-dash-*-windows-x64.exe
    wine_session_stop
    trap - EXIT
    echo "=== build-win: $((SECONDS - windows_start)) s"
fi
