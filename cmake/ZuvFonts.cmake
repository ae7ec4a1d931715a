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
function(zuv_add_inter_fonts target)
  cmake_parse_arguments(F "" "PREFIX" "" ${ARGN})
  set(converter ${PROJECT_SOURCE_DIR}/cmake/otftottf.py)
  set(fonts)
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
    set_source_files_properties(${font} PROPERTIES QT_RESOURCE_ALIAS Inter_24pt-${style}.ttf)
    list(APPEND fonts ${font})
  endforeach()
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fonts)
  qt_add_resources(${target} zuv_fonts PREFIX ${F_PREFIX} FILES ${fonts})
endfunction()
