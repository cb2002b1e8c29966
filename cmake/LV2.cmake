# The LV2 plug-in: build/<arch>/bundles/pulsewalk.lv2 with its two shared objects (engine, UI)
# and the Turtle that tools/lv2ttl writes from the port table, installed into
# the LV2 folder of the prefix (lib/lv2).
find_path(PW_LV2_INCLUDE lv2/core/lv2.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# pwlv2: the LV2 adapter over the engine, what the entry point and tests link.
add_library(pwlv2 STATIC)
pw_glob_sources(pwlv2 EXCLUDE "/lv2/(Entry|UIEntry)\\.cpp$" DIRS lv2)
target_include_directories(pwlv2 PUBLIC ${PW_LV2_INCLUDE})
target_link_libraries(pwlv2 PUBLIC pwcore)

set(PW_LV2_BUNDLE ${CMAKE_BINARY_DIR}/bundles/pulsewalk.lv2)

# pw_lv2_module(target entry.cpp exports.map): one shared object of the bundle.
function(pw_lv2_module target entry exports)
  add_library(${target} MODULE ${entry})
  target_link_libraries(${target} PRIVATE pwlv2)
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PW_LV2_BUNDLE})
  target_link_options(${target} PRIVATE -Wl,--version-script=${exports})
  if(NOT PW_SANITIZE AND NOT PW_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${exports})
endfunction()

pw_lv2_module(pulsewalk_lv2 ${CMAKE_SOURCE_DIR}/lv2/Entry.cpp ${CMAKE_SOURCE_DIR}/lv2/exports.map)
set_target_properties(pulsewalk_lv2 PROPERTIES OUTPUT_NAME pulsewalk)

pw_lv2_module(pulsewalk_lv2_ui ${CMAKE_SOURCE_DIR}/lv2/UIEntry.cpp ${CMAKE_SOURCE_DIR}/lv2/ui_exports.map)
set_target_properties(pulsewalk_lv2_ui PROPERTIES OUTPUT_NAME pulsewalk_ui)

set(PW_LV2_TTL ${PW_LV2_BUNDLE}/manifest.ttl ${PW_LV2_BUNDLE}/pulsewalk.ttl
  ${PW_LV2_BUNDLE}/presets.ttl)
# The example programs become presets beside the demo's; the fuzz build makes
# none, and its bundle has the demo's alone.
get_property(PW_EXAMPLE_PROGRAMS GLOBAL PROPERTY PW_EXAMPLE_PROGRAMS)
set(_examples_target "")
if(PW_EXAMPLE_PROGRAMS)
  set(_examples_target pw-examples)
endif()
add_custom_command(OUTPUT ${PW_LV2_TTL}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PW_LV2_BUNDLE}
  COMMAND $<TARGET_FILE:lv2ttl> ${PW_LV2_BUNDLE} pulsewalk.so pulsewalk_ui.so
    $<TARGET_FILE:pulsewalk> ${PW_EXAMPLE_PROGRAMS}
  DEPENDS lv2ttl pulsewalk ${_examples_target} ${PW_EXAMPLE_PROGRAMS}
  COMMENT "Writing the LV2 bundle's Turtle")
add_custom_target(pulsewalk_lv2_ttl ALL DEPENDS ${PW_LV2_TTL})
# What tests and hosts load: the shared objects and the Turtle together.
add_custom_target(pulsewalk_lv2_bundle ALL)
add_dependencies(pulsewalk_lv2_bundle pulsewalk_lv2 pulsewalk_lv2_ui pulsewalk_lv2_ttl)

install(TARGETS pulsewalk_lv2 pulsewalk_lv2_ui LIBRARY DESTINATION lib/lv2/pulsewalk.lv2)
install(FILES ${PW_LV2_TTL} DESTINATION lib/lv2/pulsewalk.lv2)
