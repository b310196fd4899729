# Sourced by the Windows checks: an X server and a Wine prefix of the build's
# own, with Wine's services started before any test runs (started under
# ctest they would inherit its output pipe and make every test wait).
#   wine_session_start BUILD_DIR     wine_session_stop
wine_session_start() {
    local build
    build=$(cd "$1" && pwd)
    export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    export SDL_AUDIODRIVER=dummy
    # Wine reads command lines and file names as the locale says: UTF-8.
    export LC_ALL=C.UTF-8
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    WINE_XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -1 "$fdfile")"
    rm -f "$fdfile"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot -i >/dev/null 2>&1 || true
        # Without a window manager Wine waits 2 s on each closed window
        # unless it manages its windows itself.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
        # The server that made the prefix is still there and not persistent;
        # `wineserver -p` fails while it runs, so wait for it to go.
        wineserver -w
    fi
    wineserver -p
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_session_stop() {
    wineserver -k 2>/dev/null || true
    [ -n "${WINE_XVFB_PID:-}" ] && kill "$WINE_XVFB_PID" 2>/dev/null || true
    wait "${WINE_XVFB_PID:-}" 2>/dev/null || true
}
