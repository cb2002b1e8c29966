# Run by cpack into its staging tree: writes share/doc/pulsewalk/copyright
# (machine-readable, with the licence of LICENSE) and changelog.gz (the
# releases of CHANGELOG.md), which Debian requires of every package. The
# package is native (its version has no Debian revision), so its changelog
# is changelog.gz, not changelog.Debian.gz.
# Empty lines of LICENSE are kept as list elements.
cmake_policy(SET CMP0007 NEW)
set(doc "$ENV{DESTDIR}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/pulsewalk")
file(MAKE_DIRECTORY "${doc}")
set(maintainer "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")

file(STRINGS "${CPACK_PW_SOURCE_DIR}/LICENSE" licence)
list(FILTER licence EXCLUDE REGEX "^(MIT License|Copyright .*)$")
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
string(APPEND copyright "Upstream-Name: pulsewalk\nUpstream-Contact: ${maintainer}\n\n")
string(APPEND copyright "Files: *\nCopyright: 2026-2027 Pulsewalk developers\nLicense: Expat\n")
foreach(line IN LISTS licence)
  if(line STREQUAL "")
    string(APPEND copyright " .\n")
  else()
    string(APPEND copyright " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n \\.\n \\.\n" "\n .\n" copyright "${copyright}")
string(REGEX REPLACE "License: Expat\n \\.\n" "License: Expat\n" copyright "${copyright}")
file(WRITE "${doc}/copyright" "${copyright}")

# Each "## VERSION - YYYY-MM-DD" heading becomes an entry, its "- " items
# (with their continuation lines) the entry's bullets.
file(STRINGS "${CPACK_PW_SOURCE_DIR}/CHANGELOG.md" lines)
set(changelog "")
set(version "")
macro(pw_close_entry)
  if(version)
    string(APPEND changelog "\n -- ${maintainer}  ${date}\n\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([0-9.]+) - ([0-9]+)-([0-9]+)-([0-9]+)$")
    pw_close_entry()
    set(version "${CMAKE_MATCH_1}")
    # The release day at noon UTC, in the RFC 5322 form Debian reads.
    execute_process(COMMAND env LC_ALL=C date -u -R -d "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4} 12:00"
      OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "pulsewalk (${version}) stable; urgency=medium\n\n")
  elseif(version AND line MATCHES "^- (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(version AND line MATCHES "^  +(.*)$")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
pw_close_entry()
file(WRITE "${doc}/changelog" "${changelog}")
# Debian wants it compressed at the highest level, without a timestamp.
execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
