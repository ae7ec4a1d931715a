# cmake -DSOURCE_DIR=<tree> -DFOLDERS=<folders to scan, comma-separated> -P CheckEngineIncludes.cmake
# Fails when a file outside sip/engine includes a header of the SIP library
# (liblinphone and the libraries under it): the rest of the program speaks
# to the engine layer only.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" FOLDERS "${FOLDERS}")
set(library_headers "^(linphone|linphone\\+\\+|mediastreamer2|belle-sip|bctoolbox|ortp|belr|belcard)/")

set(violations "")
foreach(folder IN LISTS FOLDERS)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
       "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    if(file MATCHES "^sip/engine/" OR file MATCHES "^tests/fixtures/")
      continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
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
