# The Inter typeface of the interface, made at build time from Debian's
# fonts-inter (never committed). Debian ships the static instances as
# OpenType files with CFF outlines and no 24 pt optical size; the text
# instances are turned into TrueType files under the names the interface
# loads.
set(ZUV_INTER_DIR /usr/share/fonts/opentype/inter
    CACHE PATH "Folder of the Inter OpenType files (Debian package fonts-inter)")

include(${CMAKE_CURRENT_LIST_DIR}/ZuvFontTools.cmake)

# zuv_add_inter_fonts(<target> FOLDER <folder>)
# Makes the seven Inter_24pt-<style>.ttf files in <folder>; the target builds
# them and lists them in its property ZUV_FONT_FILES. They are installed
# assets, not resources: Qt registers a font file by its path and FreeType
# maps it, where a font from the resources is copied into memory twice, when
# it is registered and again when it is first drawn.
function(zuv_add_inter_fonts target)
  cmake_parse_arguments(F "" "FOLDER" "" ${ARGN})
  set(converter ${PROJECT_SOURCE_DIR}/cmake/otftottf.py)
  set(fonts "")
  foreach(style Regular Medium Bold Light MediumItalic BoldItalic LightItalic)
    set(source ${ZUV_INTER_DIR}/Inter-${style}.otf)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${source} is missing: run scripts/install-deps (package fonts-inter)")
    endif()
    set(font ${F_FOLDER}/Inter_24pt-${style}.ttf)
    add_custom_command(OUTPUT ${font}
      COMMAND ${ZUV_FONT_PYTHON} ${converter} ${source} ${font}
      DEPENDS ${source} ${converter}
      COMMENT "Making ${style} of the Inter typeface"
      VERBATIM)
    list(APPEND fonts ${font})
  endforeach()
  file(MAKE_DIRECTORY ${F_FOLDER})
  add_custom_target(${target} DEPENDS ${fonts})
  set_target_properties(${target} PROPERTIES ZUV_FONT_FILES "${fonts}")
endfunction()
