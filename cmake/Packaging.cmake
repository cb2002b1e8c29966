# Where the plug-in installs and how cpack packs it: the VST 2 folder of the
# prefix (lib/vst), and a Debian package per architecture into /usr/lib/vst.
install(TARGETS pulsewalk LIBRARY DESTINATION lib/vst)

# One version everywhere: the newest release in CHANGELOG.md is the project's.
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md PW_RELEASE REGEX "^## " LIMIT_COUNT 1)
if(NOT PW_RELEASE MATCHES "^## ${PROJECT_VERSION} - [0-9]+-[0-9]+-[0-9]+$")
  message(FATAL_ERROR "CHANGELOG.md: the newest release \"${PW_RELEASE}\" is not "
    "\"## ${PROJECT_VERSION} - YYYY-MM-DD\"")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pulsewalk)
set(CPACK_PACKAGE_VENDOR "Vrel Audio Works")
set(CPACK_PACKAGE_CONTACT "Pulsewalk developers <dev@pulsewalk.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MIDI step sequencer (VST 2 plug-in)")
set(CPACK_PACKAGE_DESCRIPTION
  "Each incoming trigger note or controller plays the next of 16 steps as a\n\
Control Change or Program Change; audio passes through untouched. The\n\
plug-in has its own editor panel and keeps 128 programs in the host's\n\
session.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# The package is for the architecture the plug-in was built for, not the
# machine that builds it.
if(PW_ARCH STREQUAL "i386")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
else()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
endif()
# Depends is derived at packing time (cmake/DebianDepends.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebianDepends.cmake)
set(CPACK_STRIP_FILES ON)
# The copyright file and the Debian changelog, made from LICENSE and
# CHANGELOG.md into the package only.
set(CPACK_INSTALL_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebianDocs.cmake)
set(CPACK_PW_SOURCE_DIR ${CMAKE_SOURCE_DIR})
include(CPack)
