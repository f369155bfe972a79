# The maps of the Japanese and European releases are data files, map/jp_map.txt and
# map/eu_map.txt, made by comparing the releases' images. Each one present in the tree is
# embedded into the program; a missing one leaves its release refused at start-up.
# A map added, removed or edited later re-runs this at the next build.
get_property(_zorvek_maps_done GLOBAL PROPERTY ZORVEK_RELEASE_MAPS_EMBEDDED)
if(_zorvek_maps_done OR NOT TARGET zorvek_core)
  return()
endif()
set_property(GLOBAL PROPERTY ZORVEK_RELEASE_MAPS_EMBEDDED ON)

file(GLOB _zorvek_maps_present CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/map/*_map.txt)
set(_zorvek_maps_source "// Generated at configure time from the map/ folder.\n#include \"cartridge/rom_release.h\"\n")
foreach(_rel jp eu)
  set(_file ${CMAKE_SOURCE_DIR}/map/${_rel}_map.txt)
  if(EXISTS ${_file})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_file})
    file(SIZE ${_file} _size)
    file(READ ${_file} _hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," _bytes "${_hex}")
    string(APPEND _zorvek_maps_source
      "\nstatic const char s_map_${_rel}[] = {${_bytes} 0};\n"
      "const char* const zorvek_map_${_rel} = s_map_${_rel};\n"
      "const size_t zorvek_map_${_rel}_size = ${_size};\n")
    message(STATUS "Release map embedded: map/${_rel}_map.txt (${_size} bytes)")
  else()
    string(APPEND _zorvek_maps_source
      "\n// map/${_rel}_map.txt is not in the tree.\n"
      "const char* const zorvek_map_${_rel} = nullptr;\n"
      "const size_t zorvek_map_${_rel}_size = 0;\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/release_maps.cpp CONTENT "${_zorvek_maps_source}" @ONLY)
target_sources(zorvek_core PRIVATE ${CMAKE_BINARY_DIR}/generated/release_maps.cpp)
