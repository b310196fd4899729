# Every third-party library the project links, found once here. The platform
# library links TIDEPOOL_PLATFORM_LIBS; nothing above it sees them.
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
if(CMAKE_CROSSCOMPILING)
  # Header-only and the same for every target: the build machine's copy.
  find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
else()
  find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
endif()

if(WIN32)
  # One self-contained executable: SDL2, zlib, mpg123 and the C++ runtime
  # linked in, only Windows' own DLLs imported. SDL2, mpg123 and GoogleTest
  # come from scripts/install-windows-toolchain.sh, zlib from Debian's MinGW
  # package. General MIDI plays on the system's synthesizer (winmm).
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB REQUIRED)
  find_package(SDL2 REQUIRED CONFIG)
  pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
  set(TIDEPOOL_PLATFORM_LIBS SDL2::SDL2-static ZLIB::ZLIB PkgConfig::MPG123 OpenGL::GL OpenGL::GLU winmm shlwapi)
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Our code includes SDL.h but starts at its own main().
  add_compile_definitions(SDL_MAIN_HANDLED UNICODE _UNICODE)
else()
  find_package(ZLIB REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  # Xlib: to learn that the display went away (SDL's X11 back end).
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
  pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
  set(TIDEPOOL_PLATFORM_LIBS PkgConfig::SDL2 PkgConfig::X11 ZLIB::ZLIB PkgConfig::MPG123 PkgConfig::FLUIDSYNTH
      OpenGL::GL OpenGL::GLU)
  # ALSA, where there is one: only to keep its own error lines off the
  # terminal when SDL probes a machine without a sound device.
  pkg_check_modules(ALSA IMPORTED_TARGET alsa)
endif()
find_package(GTest REQUIRED)
