#!/usr/bin/env bash
# The Windows programs under Wine, checked against the Linux build:
#   - the committed playthrough replayed by both drivers gives the same
#     state changes, byte-identical screenshots at the frames below, and
#     the same saved grades;
#   - tidepool-dash.exe, started with its save folder under a user name
#     with a non-ASCII letter, makes that folder and saves there;
#   - 20 kills of a process saving in a loop leave a loadable rms.dat;
#   - the installer, when one is given, installs silently and the installed
#     game boots to the main menu and uninstalls, leaving the saves.
# usage: check-programs.sh LINUX_BUILD WINDOWS_BUILD [INSTALLER.exe]
# Runs inside a Wine session (tests/windows/wine-session.sh).
set -euo pipefail
linux=$(cd "$1" && pwd)
win=$(cd "$2" && pwd)
installer=${3:-}
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tidepool-windows.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
pass() { echo "PASS $*"; }
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# --- The playthrough on both drivers.
script="$here/tests/data/playthrough.txt"
# TIDEPOOL_WINDOWS_LEVELS=N replays the playthrough up to level N only.
levels=${TIDEPOOL_WINDOWS_LEVELS:-27}
frames=$(sed -n "s/^# level $levels finished at frame \([0-9]*\)\$/\1/p" "$script")
frames=$((frames + 2))
# Frames across the boot, menus, level select and both stages of the
# levels played, and the end.
shots=()
for f in 40 120 700 1500 3000 5000 8000 12000 16000 25000 40000 55000 70000 78000; do
    [ "$f" -lt "$frames" ] && shots+=("$f")
done
shots+=("$frames")
run_driver() {  # name driver-command...
    local name=$1; shift
    mkdir -p "$work/$name"
    local args=(--step 21 --frames "$frames" --script "$script" --data data)
    for f in "${shots[@]}"; do args+=(--shot "$f:shot-$f.png"); done
    local start=$SECONDS status=0
    (cd "$work/$name" && "$@" "${args[@]}" > out.txt 2> err.txt) || status=$?
    echo "$status" > "$work/$name/status"
    echo "$name driver: $((SECONDS - start)) s for $frames frames"
}
# Side by side, one core each (each driver plays on one thread).
run_driver linux "$linux/tidepool-driver" &
linux_pid=$!
run_driver windows wine "$win/tidepool-driver.exe"
wait "$linux_pid"
for name in linux windows; do
    status=$(cat "$work/$name/status")
    [ "$status" = 0 ] || { fail "$name driver exited $status"; cat "$work/$name/err.txt"; }
done
tr -d '\r' < "$work/windows/out.txt" > "$work/windows/out.unix.txt"
if cmp -s <(grep '^state\|^swing' "$work/linux/out.txt") <(grep '^state\|^swing' "$work/windows/out.unix.txt"); then
    pass "the playthrough changes state at the same frames ($(grep -c '^state' "$work/linux/out.txt") changes)"
else
    fail "the playthrough's state changes differ"
    diff <(grep '^state\|^swing' "$work/linux/out.txt") <(grep '^state\|^swing' "$work/windows/out.unix.txt") | head -20 || true
fi
same=0
for f in "${shots[@]}"; do
    if cmp -s "$work/linux/shot-$f.png" "$work/windows/shot-$f.png"; then
        same=$((same + 1))
    else
        fail "screenshot at frame $f differs (kept in $here/build-win-diff)"
        mkdir -p "$here/build-win-diff"
        cp "$work/linux/shot-$f.png" "$here/build-win-diff/linux-$f.png" 2>/dev/null || true
        cp "$work/windows/shot-$f.png" "$here/build-win-diff/windows-$f.png" 2>/dev/null || true
    fi
done
[ "$same" -eq "${#shots[@]}" ] && pass "all $same screenshots are byte-identical"
grades_linux=$(python3 "$here/tests/tools/read_rms.py" "$work/linux/data/rms.dat" || true)
grades_windows=$(python3 "$here/tests/tools/read_rms.py" "$work/windows/data/rms.dat" || true)
if [ -n "$grades_linux" ] && [ "$grades_linux" = "$grades_windows" ]; then
    pass "the saved grades are the same ($(grep -c 'grade [2-5]' <<<"$grades_linux") levels finished)"
    [ "$(grep -c 'grade [2-5]' <<<"$grades_windows")" -ge "$levels" ] || fail "fewer than $levels levels finished"
else
    fail "the saved grades differ"
    diff <(echo "$grades_linux") <(echo "$grades_windows") | head -10 || true
fi

# --- Progress saved and loaded again under a user folder with a non-ASCII
# name: the driver plays level 1 with its data there, then a second run
# starts from that save.
zoe_unix="$WINEPREFIX/drive_c/users/Zoë/AppData/Roaming/Tidepool Dash"
zoe_windows='C:\users\Zoë\AppData\Roaming\Tidepool Dash'
level1=$(sed -n 's/^# level 1 finished at frame \([0-9]*\)$/\1/p' "$script")
rm -rf "$zoe_unix"
(cd "$work" && wine "$win/tidepool-driver.exe" --step 21 --frames "$((level1 + 2))" --script "$script" \
    --data "$zoe_windows" > zoe1.txt 2>&1) || fail "the driver with its data under Zoë exited $?"
# The second run answers the sound question and opens the level select
# (the first 40 inputs of the playthrough), which reads the save back.
head -42 "$script" > "$work/again.txt"
(cd "$work" && wine "$win/tidepool-driver.exe" --step 21 --frames 700 --script again.txt \
    --data "$zoe_windows" > zoe2.txt 2>&1) || fail "the second driver run under Zoë exited $?"
zoe_grades=$(python3 "$here/tests/tools/read_rms.py" "$zoe_unix/rms.dat" 2>/dev/null || true)
if grep -q '^level 1 grade [2-5]$' <<<"$zoe_grades" &&
    [ ! -e "$zoe_unix/rms.dat.bad" ] && ! grep -q 'did not load' "$work/zoe2.txt"; then
    pass "progress saved in C:\\users\\Zoë\\... loads again"
else
    fail "progress under C:\\users\\Zoë was not saved or did not load"
    cat "$work/zoe1.txt" "$work/zoe2.txt" | tail -20
fi

# --- The game itself: a windowed start under Wine makes its save folder in
# %APPDATA% (here under Zoë) and runs until ended.
boot_game() {  # seconds folder exe [args...]: true when it still runs after that long
    local seconds=$1 folder=$2; shift 2
    (cd "$folder" && exec wine "$@" > "$work/game-out.txt" 2>&1) &
    local pid=$!
    sleep "$seconds"
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        return 0
    fi
    wait "$pid" 2>/dev/null || true
    return 1
}
# Wine sets %APPDATA% from the prefix's profile; the user's own variable
# in the registry points it under Zoë for every program started after.
wine reg add 'HKCU\Environment' /v APPDATA /d 'C:\users\Zoë\AppData\Roaming' /f > /dev/null 2>&1
# Wine does not always hand the new value to the next program, so the
# folder is looked for wherever %APPDATA% points for the programs it starts.
appdata=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r' | tail -1)
app_unix="$(winepath -u "$appdata" 2>/dev/null)"
app_unix="${app_unix%/}/Tidepool Dash"
rm -rf "$app_unix"
if SDL_VIDEODRIVER=windows boot_game 8 "$work" "$win/tidepool-dash.exe"; then
    if [ -d "$app_unix" ]; then
        pass "tidepool-dash.exe runs and makes its save folder in %APPDATA% ($appdata)"
    else
        fail "tidepool-dash.exe made no save folder in %APPDATA% ($appdata)"
    fi
else
    fail "tidepool-dash.exe ended within 8 s"; cat "$work/game-out.txt"
fi

# --- 20 kills during saves: each leaves an rms.dat that loads.
soak_unix="$work/soak"
mkdir -p "$soak_unix"
loaded=0
for i in $(seq 20); do
    before=$(stat -c %y "$soak_unix/rms.dat" 2>/dev/null || echo none)
    (cd "$soak_unix" && exec wine "$win/tools/tarvokin-tool.exe" rms soak . > /dev/null 2>&1) &
    pid=$!
    # Killed once it is saving, at a different moment each time.
    for _ in $(seq 200); do
        [ "$(stat -c %y "$soak_unix/rms.dat" 2>/dev/null || echo none)" != "$before" ] && break
        sleep 0.05
    done
    sleep "0.0$((i % 10))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if "$linux/tools/tarvokin-tool" rms check "$soak_unix/rms.dat" > "$work/check.txt"; then
        loaded=$((loaded + 1))
    else
        cat "$work/check.txt"
    fi
done
if [ "$loaded" -eq 20 ]; then pass "rms.dat loads after each of 20 kills during saves"; else fail "rms.dat loaded after $loaded of 20 kills"; fi

# --- The installer, silently into a temporary folder.
if [ -n "$installer" ]; then
    target_unix="$WINEPREFIX/drive_c/tidepool-install-test"
    rm -rf "$target_unix"
    wine "$installer" /S '/D=C:\tidepool-install-test' > /dev/null 2>&1 || fail "the installer exited $?"
    if [ -f "$target_unix/tidepool-dash.exe" ] && [ -f "$target_unix/META-INF/MANIFEST.MF" ] &&
        [ -f "$target_unix/Uninstall.exe" ]; then
        pass "the installer put the game and its uninstaller in C:\\tidepool-install-test"
        # The installed data boot the runtime to the main menu: the
        # driver, run from beside them, reads them as its resource space.
        cp "$win/tidepool-driver.exe" "$target_unix/"
        (cd "$work" && wine "$target_unix/tidepool-driver.exe" --step 21 --frames 120 --script "$script" \
            --shot 120:installed-menu.png --data installed-data > installed.txt 2>&1) || true
        rm -f "$target_unix/tidepool-driver.exe"
        installed_states=$(tr -d '\r' < "$work/installed.txt")
        if cmp -s "$work/installed-menu.png" "$work/linux/shot-120.png" &&
            grep -q '^state [0-9]* 2 0$' <<<"$installed_states"; then
            pass "the installed data boot through the splash to the main menu, and on as on Linux"
        else
            fail "the installed data do not boot to the main menu"; tail -5 "$work/installed.txt"
        fi
        if SDL_VIDEODRIVER=windows boot_game 6 "$work" "$target_unix/tidepool-dash.exe"; then
            pass "the installed tidepool-dash.exe starts and keeps running"
        else
            fail "the installed tidepool-dash.exe ended within 6 s"; cat "$work/game-out.txt"
        fi
        wine "$target_unix/Uninstall.exe" /S > /dev/null 2>&1 || true
        # The uninstaller copies itself away and returns at once.
        for _ in $(seq 50); do [ -e "$target_unix/tidepool-dash.exe" ] || break; sleep 0.2; done
        if [ ! -e "$target_unix/tidepool-dash.exe" ] && [ -d "$app_unix" ]; then
            pass "the uninstaller removes the game and leaves the saves"
        else
            fail "the uninstaller left the game or removed the saves"
        fi
    else
        fail "the installer did not install the game"
    fi
fi

echo "windows checks: $failures failed"
[ "$failures" -eq 0 ]
