# cmake -DSOURCE_DIR=<tree> -DLAYERS=<folders, lowest first, comma-separated> -P CheckLayers.cmake
# Fails when a file of a layer folder includes a file of a higher layer, or
# of a project folder that is no layer (tests, bench, ui), whatever the
# include's form ("app/x.h", <app/x.h>, "../app/x.h").
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SourceIncludes.cmake)
string(REPLACE "," ";" LAYERS "${LAYERS}")

# The layer a path (relative to SOURCE_DIR) belongs to: the longest layer
# folder it lies in; -1 when none.
function(layer_of path out)
  set(best -1)
  set(best_length 0)
  set(rank 0)
  foreach(layer IN LISTS LAYERS)
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${layer}/" AND length GREATER best_length)
      set(best ${rank})
      set(best_length ${length})
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

set(violations "")
foreach(layer IN LISTS LAYERS)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${layer}")
    continue()
  endif()
  zuv_source_files("${SOURCE_DIR}" "${layer}" files)
  foreach(file IN LISTS files)
    layer_of("${file}" own)
    list(GET LAYERS ${own} own_folder)
    if(NOT own_folder STREQUAL layer)
      continue() # a deeper layer's file; checked with that layer
    endif()
    get_filename_component(dir "${SOURCE_DIR}/${file}" DIRECTORY)
    zuv_included_headers("${SOURCE_DIR}/${file}" includes)
    foreach(included IN LISTS includes)
      # As the compiler looks for it: beside the file first, then from the top.
      get_filename_component(beside "${dir}/${included}" ABSOLUTE)
      if(EXISTS "${beside}")
        file(RELATIVE_PATH target "${SOURCE_DIR}" "${beside}")
      elseif(EXISTS "${SOURCE_DIR}/${included}")
        set(target "${included}")
      else()
        continue() # a library's header
      endif()
      if(target MATCHES "^\\.\\./")
        continue() # outside the tree
      endif()
      layer_of("${target}" theirs)
      if(theirs EQUAL -1)
        string(APPEND violations "${file}: includes ${included}, which is in no layer\n")
      elseif(theirs GREATER own)
        list(GET LAYERS ${theirs} their_folder)
        string(APPEND violations "${file} (layer ${layer}): includes ${included} of the higher layer ${their_folder}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(NOTICE "${violations}")
  message(FATAL_ERROR "includes of higher layers found")
endif()
message(STATUS "every include stays in its own layer or goes below it")
