#!/usr/bin/env bash
# Builds the release packages:
#   build-win/packages/tidepool-dash-VERSION-windows-x64.zip   the game's folder
#   build-win/packages/tidepool-dash-VERSION-windows-x64.exe   its installer
#   build/packages/tidepool-dash_VERSION_amd64.deb             the Debian package
# and checks the .deb with lintian and the Windows program's imports.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=${JOBS:-2}
scripts/build-windows.sh tidepool-dash
cmake --build build -j "$jobs"
(cd build && cpack -G DEB >/dev/null)
(cd build-win && cpack >/dev/null)

# Only Windows' own DLLs: a self-contained program.
system_dlls='^(kernel32|user32|gdi32|winmm|imm32|ole32|oleaut32|shell32|setupapi|version|advapi32|opengl32|glu32|msvcrt|cfgmgr32|hid|shlwapi|dinput8|dxgi|d3d9|d3d11|dwmapi|uxtheme|ws2_32|bcrypt|api-ms-win-.*)\.dll$'
imports=$(x86_64-w64-mingw32-objdump -p build-win/tidepool-dash.exe | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
others=$(grep -Ev "$system_dlls" <<<"$imports" || true)
if [ -n "$others" ]; then
    echo "package: tidepool-dash.exe imports non-system DLLs: $others" >&2
    exit 1
fi
echo "package: tidepool-dash.exe imports only $(tr '\n' ' ' <<<"$imports")"

deb=$(ls build/packages/tidepool-dash_*.deb)
lintian --fail-on error "$deb"
ls -l build-win/packages/*.zip build-win/packages/*.exe "$deb"
