# cmake -DSOURCE_DIR=<tree> -DFOLDERS=<folders to scan, comma-separated> -P CheckEngineIncludes.cmake
# Fails when a file outside sip/engine includes a header of the SIP library
# (liblinphone and the libraries under it): the rest of the program speaks
# to the engine layer only.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SourceIncludes.cmake)
string(REPLACE "," ";" FOLDERS "${FOLDERS}")
set(library_headers "^(linphone|linphone\\+\\+|mediastreamer2|belle-sip|bctoolbox|ortp|belr|belcard)/")
# Files that exist to meet the library itself: a program whose own copy of
# the library's read calls comes first, the screen's benchmark, whose
# baseline is the library's own parse, and the bare core the answer
# benchmark measures the engine against.
set(library_users "^(tests/sip/tst_engineunscreened\\.cpp|bench/bench_sipscreen\\.cpp|bench/sipanswer_core\\.cpp)$")

set(violations "")
foreach(folder IN LISTS FOLDERS)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
    continue()
  endif()
  zuv_source_files("${SOURCE_DIR}" "${folder}" files)
  foreach(file IN LISTS files)
    if(file MATCHES "^sip/engine/" OR file MATCHES "^tests/fixtures/" OR file MATCHES "${library_users}")
      continue()
    endif()
    zuv_included_headers("${SOURCE_DIR}/${file}" includes)
    foreach(included IN LISTS includes)
      if(included MATCHES "${library_headers}")
        string(APPEND violations "${file}: includes ${included}; only sip/engine may\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(NOTICE "${violations}")
  message(FATAL_ERROR "SIP library headers included outside the engine layer")
endif()
message(STATUS "only the engine layer includes the SIP library")
