# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source includes a folder of its own layer or of a layer above it, or when a
# core source includes a toolkit or GL header.
# Run as: cmake -DSOURCE_DIR=<repo>/src -P CheckLayers.cmake
#
# Layers from the bottom up; folders joined by "|" are siblings and may not include each other.
set(layers
  "core/geometry"
  "core/document"
  "core/import"
  "core/scene"
  "core/mould|core/analysis"
  "gui/widgets"
  "gui/gl"
  "gui/preview|gui/fixture"
  "gui/app")

set(rank 0)
set(known_folders "")
foreach(layer IN LISTS layers)
  string(REPLACE "|" ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
      message(FATAL_ERROR "Layer folder ${folder} is missing under ${SOURCE_DIR}")
    endif()
    get_filename_component(name "${folder}" NAME)
    set(rank_of_${name} ${rank})
    set(path_of_${name} "${folder}")
    list(APPEND known_folders "${name}")
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/core/*.h" "${SOURCE_DIR}/core/*.cpp"
     "${SOURCE_DIR}/gui/*.h" "${SOURCE_DIR}/gui/*.cpp")
set(offences "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^(core|gui)/[^/]+" own "${source}")
  get_filename_component(own_name "${own}" NAME)
  if(NOT DEFINED rank_of_${own_name} OR NOT path_of_${own_name} STREQUAL own)
    list(APPEND offences "${source}: folder ${own} is not in the list of layers")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(own MATCHES "^core/" AND line MATCHES "[<\"](wx/|GL/|epoxy/|GLES|glad/)")
      list(APPEND offences "${source}: a core source includes a toolkit or GL header: ${line}")
    endif()
    if(line MATCHES "\"([^/\"]+)/[^\"]+\"")
      set(target "${CMAKE_MATCH_1}")
      if(target STREQUAL own_name OR NOT DEFINED rank_of_${target})
        continue()
      endif()
      if(NOT rank_of_${target} LESS rank_of_${own_name})
        list(APPEND offences "${source}: ${path_of_${target}} is not below ${own}: ${line}")
      endif()
    endif()
  endforeach()
endforeach()

if(offences)
  string(REPLACE ";" "\n" offences "${offences}")
  message(FATAL_ERROR "Layer check failed:\n${offences}")
endif()
