# Release packages, built by scripts/package.sh with cpack:
#   Windows (a MinGW build): a zip of the game's folder and an NSIS installer
#     (Start-menu entry, uninstaller that leaves the saves, silent with /S);
#   Linux: a Debian package of the installed layout (desktop/CMakeLists.txt).
set(CPACK_PACKAGE_NAME tidepool-dash)
set(CPACK_PACKAGE_VENDOR "Tidepool Dash")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Level-based arcade game on a tide-pool world")
set(CPACK_PACKAGE_CONTACT "Tidepool Dash maintainers <maintainers@tidepool-dash.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TIDEPOOL_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/desktop/debian/copyright)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_SYSTEM_NAME windows-x64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "Tidepool Dash")
  set(CPACK_PACKAGE_EXECUTABLES tidepool-dash "Tidepool Dash")
  set(CPACK_NSIS_PACKAGE_NAME "Tidepool Dash")
  set(CPACK_NSIS_DISPLAY_NAME "Tidepool Dash")
  set(CPACK_NSIS_INSTALLED_ICON_NAME tidepool-dash.exe)
  set(CPACK_NSIS_MUI_ICON ${TIDEPOOL_ICO})
  set(CPACK_NSIS_MUI_UNIICON ${TIDEPOOL_ICO})
  if(TIDEPOOL_HOMEPAGE)
    set(CPACK_NSIS_URL_INFO_ABOUT ${TIDEPOOL_HOMEPAGE})
  endif()
  # Per user, so it installs without administrator rights; the uninstaller
  # removes the program folder only, never %APPDATA%\Tidepool Dash.
  # A 64-bit installer for a 64-bit game: it runs where the game does.
  set(CPACK_NSIS_DEFINES "RequestExecutionLevel user\nTarget amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Not "games": Debian keeps that section's programs in /usr/games, and the
  # launcher lives in bin/ as in every other install of the game.
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the rest.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Bat a queue of tide-pool characters out of the map in the swing stage,
then spend the launches you banked running, flying and smashing through
the level in the crash stage. 27 levels; stars, best scores and bonus
items are saved.")
  # The libraries the program links, as dpkg-shlibdeps finds them; the
  # soundfont the music plays with; the browser hand-over.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
endif()
include(CPack)
