# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (POSIX threads);
# the tests run through Wine. The libraries Debian has no MinGW build of
# come from scripts/install-windows-toolchain.sh's cache folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER   x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER  x86_64-w64-mingw32-windres)
# GCC 12 warns of overlapping copies inside std::string's operator+ at -O3,
# a known false alarm that floods the build's output.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

if(DEFINED ENV{TIDEPOOL_MINGW_PREFIX})
  set(TIDEPOOL_MINGW_PREFIX "$ENV{TIDEPOOL_MINGW_PREFIX}")
else()
  set(TIDEPOOL_MINGW_PREFIX /var/cache/tidepool-dash/mingw)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${TIDEPOOL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config finds the cache folder's .pc files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "${TIDEPOOL_MINGW_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

find_program(TIDEPOOL_WINE wine)
if(TIDEPOOL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TIDEPOOL_WINE})
endif()
