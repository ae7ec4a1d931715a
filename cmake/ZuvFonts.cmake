# The Inter typeface of the interface, made at build time from Debian's
# fonts-inter (never committed). Debian ships the static instances as
# OpenType files with CFF outlines and no 24 pt optical size; the text
# instances are turned into TrueType files under the names the interface
# loads.
set(ZUV_INTER_DIR /usr/share/fonts/opentype/inter
    CACHE PATH "Folder of the Inter OpenType files (Debian package fonts-inter)")

include(${CMAKE_CURRENT_LIST_DIR}/ZuvFontTools.cmake)

# zuv_add_inter_fonts(<target> PREFIX <resource folder>)
# Adds the seven Inter_24pt-<style>.ttf files to the target's resources.
# They are a big resource: rcc writes their bytes straight into an object
# file, where a C++ array of 16 MB would cost the compiler more than any
# source of the program. The object goes into the executables and shared
# libraries that link the target, since nothing calls into it and a static
# library's archive would drop it. The faces stay uncompressed, so that the
# interface hands them to the font database where they lie (ResourceFont).
function(zuv_add_inter_fonts target)
  cmake_parse_arguments(F "" "PREFIX" "" ${ARGN})
  set(converter ${PROJECT_SOURCE_DIR}/cmake/otftottf.py)
  set(entries "")
  foreach(style Regular Medium Bold Light MediumItalic BoldItalic LightItalic)
    set(source ${ZUV_INTER_DIR}/Inter-${style}.otf)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${source} is missing: run scripts/install-deps (package fonts-inter)")
    endif()
    set(font ${CMAKE_CURRENT_BINARY_DIR}/fonts/Inter_24pt-${style}.ttf)
    add_custom_command(OUTPUT ${font}
      COMMAND ${ZUV_FONT_PYTHON} ${converter} ${source} ${font}
      DEPENDS ${source} ${converter}
      COMMENT "Making ${style} of the Inter typeface"
      VERBATIM)
    string(APPEND entries "    <file alias=\"Inter_24pt-${style}.ttf\">fonts/Inter_24pt-${style}.ttf</file>\n")
  endforeach()
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fonts)
  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/zuv_fonts.qrc)
  file(CONFIGURE OUTPUT ${qrc} CONTENT
    "<RCC>\n  <qresource prefix=\"${F_PREFIX}\">\n${entries}  </qresource>\n</RCC>\n")
  qt_add_big_resources(objects ${qrc} OPTIONS --no-compress)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    target_sources(${target} INTERFACE ${objects})
    add_custom_target(${target}_fonts DEPENDS ${objects})
    add_dependencies(${target} ${target}_fonts)
  else()
    target_sources(${target} PRIVATE ${objects})
  endif()
endfunction()
