# The frame parser's libFuzzer target. libFuzzer comes with clang, while the
# project builds with the default compiler; so this one program is compiled
# by clang directly, from the parser's own sources (they need Qt Core only),
# and the rest of the build is left alone. Without a clang that can link a
# libFuzzer program the test reports itself skipped.
find_program(ZUV_FUZZ_CLANGXX NAMES clang++-14 clang++)
set(ZUV_FUZZ_SECONDS 55 CACHE STRING "How long the frame parser is fuzzed by its test, in seconds")

if(ZUV_FUZZ_CLANGXX AND NOT ZUV_FUZZ_CLANG_WORKS)
  set(probe ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe)
  file(WRITE ${probe}.cpp
    "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n")
  execute_process(COMMAND ${ZUV_FUZZ_CLANGXX} -fsanitize=fuzzer,address ${probe}.cpp -o ${probe}
                  RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(ZUV_FUZZ_CLANG_WORKS TRUE CACHE INTERNAL "clang links libFuzzer programs")
  else()
    set(ZUV_FUZZ_CLANG_WORKS FALSE CACHE INTERNAL "clang links libFuzzer programs")
  endif()
endif()

if(ZUV_FUZZ_CLANGXX AND ZUV_FUZZ_CLANG_WORKS)
  set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/fuzz_frameparser)
  set(fuzz_sources
    ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_frameparser.cpp
    ${PROJECT_SOURCE_DIR}/backend/frameparser.cpp
    ${PROJECT_SOURCE_DIR}/backend/eventcatalogue.cpp)
  add_custom_command(
    OUTPUT ${fuzzer}
    COMMAND ${ZUV_FUZZ_CLANGXX} -std=c++20 -g -O1 -fno-omit-frame-pointer -fPIC
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -DQT_CORE_LIB -I${PROJECT_BINARY_DIR}/include/zuvbackend -I${PROJECT_BINARY_DIR}/include/zuvbase -I${PROJECT_BINARY_DIR}/include/zuvtests
            "-I$<JOIN:$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>,;-I>"
            ${fuzz_sources} $<TARGET_FILE:Qt6::Core> -o ${fuzzer}
    DEPENDS ${fuzz_sources}
            ${PROJECT_SOURCE_DIR}/backend/frameparser.h ${PROJECT_SOURCE_DIR}/backend/eventcatalogue.h
    COMMAND_EXPAND_LISTS
    COMMENT "Building the frame parser fuzzer with clang"
    VERBATIM)
  add_custom_target(fuzz_frameparser_program ALL DEPENDS ${fuzzer})

  # New inputs go to a scratch corpus in the build folder; the seeds stay as they are.
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzz_frameparser.corpus)
  add_test(NAME fuzz_frameparser
           COMMAND ${fuzzer} -max_total_time=${ZUV_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1
                   -dict=${CMAKE_CURRENT_SOURCE_DIR}/fuzz_frameparser.dict
                   -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/fuzz_frameparser-
                   ${CMAKE_CURRENT_BINARY_DIR}/fuzz_frameparser.corpus
                   ${PROJECT_SOURCE_DIR}/tests/fixtures/events-corpus)
else()
  add_test(NAME fuzz_frameparser
           COMMAND sh -c "echo 'clang++ with libFuzzer (clang-14, libclang-rt-14-dev) not found: frame parser not fuzzed'; exit 77")
endif()
set_tests_properties(fuzz_frameparser PROPERTIES LABELS fuzz TIMEOUT 90 SKIP_RETURN_CODE 77)
