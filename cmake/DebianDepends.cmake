# Run by cpack once it has installed the package's files into its staging
# tree: Depends comes from the libraries that those objects need, as
# dpkg-shlibdeps finds them among the package architecture's own libraries
# (DEB_HOST_ARCH picks its multiarch folders, so the i386 package names
# libstdc++6, not the build machine's multilib lib32stdc++6). cpack's own
# shlibdeps run is not used: it would also add ldconfig calls for any shared
# object below /usr/lib, which a plug-in loaded by its path has no use for.
file(GLOB_RECURSE installed LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(work "${CPACK_TEMPORARY_INSTALL_DIRECTORY}.shlibdeps")
file(REMOVE_RECURSE "${work}")
set(objects "")
foreach(f IN LISTS installed)
  file(READ "${f}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND objects "${f}")
  endif()
endforeach()
# dpkg-shlibdeps reads the source package's name from debian/control.
file(WRITE "${work}/debian/control" "Source: pulsewalk\n\nPackage: pulsewalk\nArchitecture: any\n")
execute_process(COMMAND env "DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}"
  dpkg-shlibdeps -O ${objects}
  WORKING_DIRECTORY "${work}" OUTPUT_VARIABLE depends ERROR_VARIABLE warnings
  COMMAND_ERROR_IS_FATAL ANY)
if(NOT depends MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps named no libraries for ${objects}: ${warnings}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
file(REMOVE_RECURSE "${work}")

# Debian wants manual pages compressed as the changelog is; they exist only
# once cpack has installed the files, so this is done here.
file(GLOB pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/man/man*/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
