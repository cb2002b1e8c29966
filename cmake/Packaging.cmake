# Where the plug-in installs and how cpack packs it: the VST 2 folder of the
# prefix (lib/vst), and a Debian package per architecture into /usr/lib/vst.
install(TARGETS pulsewalk LIBRARY DESTINATION lib/vst)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pulsewalk)
set(CPACK_PACKAGE_VENDOR "Vrel Audio Works")
set(CPACK_PACKAGE_CONTACT "Vrel Audio Works")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MIDI step sequencer (VST 2 plug-in)")
set(CPACK_PACKAGE_DESCRIPTION
  "Each incoming trigger note or controller plays the next of 16 steps as a\n\
Control Change or Program Change; audio passes through untouched.")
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
# Depends is worked out from the libraries the plug-in links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
