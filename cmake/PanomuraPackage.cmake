# A .deb for Debian 12: `cpack -G DEB` in a release build directory.
set(CPACK_PACKAGE_NAME panomura)
set(CPACK_PACKAGE_VENDOR "The Panomura developers")
set(CPACK_PACKAGE_CONTACT "The Panomura developers <developers@panomura.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video wall controller")
set(CPACK_PACKAGE_DESCRIPTION
    "Panomura lays out a video wall on a workspace by drag and drop and drives\n\
the wall's video splitters, projection cubes and monitors over a serial line.\n\
Layouts are saved as effects, and effects and the splitters' presets play\n\
unattended as a timed sequence.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://panomura.org/")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the Qt, C and C++ libraries the executable links, with
# the versions it was built against; the platform plugins are loaded at run
# time, so no linker sees them and they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The remote control's HTTP server and WebSockets, named as well, so that
# the package says what it needs even when shlibdeps is turned off.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libqt6httpserver6, libqt6websockets6")
# And OSC's module, the OSC library.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", liblo7")
# The menu, icon and file-type caches are refreshed by the triggers of
# desktop-file-utils, hicolor-icon-theme and shared-mime-info.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, shared-mime-info, desktop-file-utils")
include(CPack)
