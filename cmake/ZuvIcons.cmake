# The interface's icons, drawn at build time from the glyphs of Debian's
# Material Icons font (fonts-material-design-icons-iconfont, never
# committed), each found by the name its ligature spells.
set(ZUV_MATERIAL_ICONS_FONT
    /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf
    CACHE FILEPATH "Material Icons font (Debian package fonts-material-design-icons-iconfont)")

include(${CMAKE_CURRENT_LIST_DIR}/ZuvFontTools.cmake)

# zuv_add_icons(<target> TABLE <file> FOLDER <output folder>)
# Makes, under <target>, one SVG file in FOLDER for each line
# "<file name>.svg <ligature name>" of TABLE ('#' starts a comment). The
# made files are the target's property ZUV_ICON_FILES, the table's entries
# as "<file name>:<ligature name>" its property ZUV_ICON_GLYPHS.
function(zuv_add_icons target)
  cmake_parse_arguments(I "" "TABLE;FOLDER" "" ${ARGN})
  if(NOT EXISTS ${ZUV_MATERIAL_ICONS_FONT})
    message(FATAL_ERROR "${ZUV_MATERIAL_ICONS_FONT} is missing: run scripts/install-deps "
                        "(package fonts-material-design-icons-iconfont)")
  endif()
  set(converter ${PROJECT_SOURCE_DIR}/cmake/glyphtosvg.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${I_TABLE})
  file(STRINGS ${I_TABLE} lines)
  set(icons)
  set(glyphs)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z0-9_-]+\\.svg)[ \t]+([a-z0-9_]+)[ \t]*$")
      message(FATAL_ERROR "${I_TABLE}: \"${line}\" is not \"<file name>.svg <ligature name>\"")
    endif()
    set(name ${CMAKE_MATCH_1})
    set(glyph ${CMAKE_MATCH_2})
    set(icon ${I_FOLDER}/${name})
    if(icon IN_LIST icons)
      message(FATAL_ERROR "${I_TABLE}: ${name} is named twice")
    endif()
    add_custom_command(OUTPUT ${icon}
      COMMAND ${ZUV_FONT_PYTHON} ${converter} ${ZUV_MATERIAL_ICONS_FONT} ${glyph} ${icon}
      DEPENDS ${ZUV_MATERIAL_ICONS_FONT} ${converter}
      COMMENT "Drawing the icon ${glyph}"
      VERBATIM)
    list(APPEND icons ${icon})
    list(APPEND glyphs ${name}:${glyph})
  endforeach()
  file(MAKE_DIRECTORY ${I_FOLDER})
  add_custom_target(${target} DEPENDS ${icons})
  set_target_properties(${target} PROPERTIES ZUV_ICON_FILES "${icons}" ZUV_ICON_GLYPHS "${glyphs}")
endfunction()
