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
# The libraries the plug-in links, named by hand: dpkg-shlibdeps would name
# the i386 build's C++ runtime after the multilib package (lib32stdc++6) that
# the build machine has, which no i386 system can install.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6, libstdc++6, libgcc-s1, libx11-6, libxext6, libxinerama1, libxpm4, libxmu6")
include(CPack)
