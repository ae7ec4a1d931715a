# The interpreter of the build's font scripts, with python3-fonttools.
include_guard(GLOBAL)

# Debian's own interpreter: it is the one that sees python3-fonttools,
# whatever python3 comes first on PATH.
find_program(ZUV_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZUV_FONT_PYTHON)
  message(FATAL_ERROR "/usr/bin/python3 is missing: run scripts/install-deps")
endif()
execute_process(COMMAND ${ZUV_FONT_PYTHON} -c "import fontTools"
                RESULT_VARIABLE _zuv_fonttools_missing OUTPUT_QUIET ERROR_QUIET)
if(_zuv_fonttools_missing)
  message(FATAL_ERROR "python3-fonttools is missing: run scripts/install-deps")
endif()
