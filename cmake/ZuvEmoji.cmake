# The chat's emoji table, generated from Unicode's emoji-test.txt as
# Debian's unicode-data ships it (groups, order and names).
include_guard(GLOBAL)

# Debian's own interpreter, as for the font scripts; the script needs
# nothing beyond the standard library.
find_program(ZUV_EMOJI_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZUV_EMOJI_PYTHON)
  message(FATAL_ERROR "/usr/bin/python3 is missing: run scripts/install-deps")
endif()
set(ZUV_EMOJI_TEST /usr/share/unicode/emoji/emoji-test.txt)
if(NOT EXISTS ${ZUV_EMOJI_TEST})
  message(FATAL_ERROR "${ZUV_EMOJI_TEST} is missing (package unicode-data): run scripts/install-deps")
endif()
# The picker offers the emoji up to this version: the set whose flags are
# exactly the picker's (the flags of no country from the chequered to the
# pirate flag, every country, England, Scotland and Wales) and that most
# fonts draw.
set(ZUV_EMOJI_MAX_VERSION 11.0)

# zuv_add_emoji_data(<target>)
# Adds the generated table (messaging/emojidata.h's emojiEntries()) to <target>.
function(zuv_add_emoji_data target)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/emojidata.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${ZUV_EMOJI_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/emojidata.py ${ZUV_EMOJI_TEST}
            ${ZUV_EMOJI_MAX_VERSION} ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/emojidata.py ${ZUV_EMOJI_TEST}
    COMMENT "Generating the emoji table from ${ZUV_EMOJI_TEST}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
