# The Debian package: `cpack -G DEB` in a build folder makes k27_<version>_<arch>.deb of everything
# the install rules put under /usr (scripts/package.sh builds the Release one). The libraries the
# binaries link are found by dpkg-shlibdeps; what K27 only opens at run time is listed here: the
# Japanese fonts it maps the Windows fonts to, Open JTalk with its dictionary and voice, a General
# MIDI sound font, and Qt's window-system plug-ins.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME k27)
set(CPACK_PACKAGE_VENDOR "The K27 developers")
set(CPACK_PACKAGE_CONTACT "${K27_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fare display simulator of a Japanese route bus")
# Lines as the package manager shows them: at most 80 characters, a blank line between paragraphs.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "K27 simulates the fare display of a Japanese route bus on the desktop. A\n"
  "passenger draws a numbered ticket when boarding; the panel shows, under each\n"
  "ticket number, the fare its holder pays at the current stop. An operator\n"
  "drives it stop by stop from a control panel, which speaks the route's\n"
  "announcements, plays its sounds and previews the printed ticket. K27 reads and\n"
  "writes the fare data, announcement files and settings made on Windows, byte\n"
  "for byte.\n"
  "\n"
  "The tools k27-fare and k27-ticket make and check fare files and ticket\n"
  "plug-ins; k27-fare also makes a route from an operator's open data (GTFS);\n"
  "k27-ctl drives the running display from the command line.")
# The desktop entry names its absolute paths at install time: the package's, not the staging folder's.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-dotgothic16, fonts-mplus, open-jtalk, \
open-jtalk-mecab-naist-jdic, hts-voice-nitech-jp-atr503-m001, timgm6mb-soundfont | fluid-soundfont-gm, \
qt6-qpa-plugins, libfluidsynth3, libsndfile1")
# The system's speech, used when Open JTalk is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-speech-speechd-plugin")
include(CPack)
