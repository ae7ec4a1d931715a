# What every test may include: "tests/..." through a tree of its own.
add_library(zuvtests INTERFACE)
zuv_include_tree(zuvtests tests INTERFACE)

# How much slower than a quiet machine the tests run. The sanitizer builds
# are several times slower; ZUV_TEST_TIME_SCALE in the environment (a
# positive number, 1 when unset) multiplies that for a loaded machine. Both
# scale every bound on waiting in the tests' code (tests/support/timescale.h,
# the QTRY_* macros included) and each test's CTest time-out.
if(ZUV_SANITIZE OR ZUV_SANITIZE_THREAD)
  set(ZUV_TEST_BUILD_TIME_SCALE 5)
else()
  set(ZUV_TEST_BUILD_TIME_SCALE 1)
endif()
target_compile_definitions(zuvtests INTERFACE ZUV_TEST_BUILD_TIME_SCALE=${ZUV_TEST_BUILD_TIME_SCALE})
target_compile_options(zuvtests INTERFACE "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/support/testharness.h")

# zuv_add_test(<name> LABEL unit|integration|qml SOURCES ... LIBS <layers> ... [TIMEOUT s] [ARGS ...])
# A QtTest executable registered with CTest; it links the layers it tests.
# Each test runs offscreen with its own home, data and configuration
# folders, so no test sees the user's files or another test's.
function(zuv_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} zuvtests zuvoptions Qt6::Test)
  zuv_add_test_run(${name} EXECUTABLE ${name} LABEL ${T_LABEL} TIMEOUT ${T_TIMEOUT} ARGS ${T_ARGS})
endfunction()

# zuv_add_test_run(<name> EXECUTABLE <target> LABEL ... [TIMEOUT s] [ARGS ...])
# One more CTest run of a test executable (for example one test function in
# a process of its own), with its own folders like every test: a test built
# with zuvtests makes a new home for each run inside <name>.home
# (tests/support/testhome.h); other programs use that folder itself. The
# platform's API and event addresses point at a loopback port where nothing
# listens, so no test reaches the deployment's hosts unless it sets its own.
# The dynamic loader finds the engine module (written beside the program)
# for the tests that start the program's softphone.
function(zuv_add_test_run name)
  cmake_parse_arguments(T "" "EXECUTABLE;LABEL;TIMEOUT" "ARGS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${ZUV_TEST_BUILD_TIME_SCALE}")
  set_property(GLOBAL APPEND PROPERTY ZUV_TEST_TIMEOUTS "${name}=${T_TIMEOUT}")
  add_test(NAME ${name} COMMAND ${T_EXECUTABLE} ${T_ARGS})
  set(home ${CMAKE_CURRENT_BINARY_DIR}/${name}.home)
  file(MAKE_DIRECTORY ${home}/runtime)
  file(CHMOD ${home}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZUV_TEST_HOME_ROOT=${home};HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_CACHE_HOME=${home}/cache;XDG_RUNTIME_DIR=${home}/runtime;ZUV_API_URL=http://127.0.0.1:9/v1;ZUV_EVENTS_URL=ws://127.0.0.1:9/ws;ZUV_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};LD_LIBRARY_PATH=${PROJECT_BINARY_DIR}")
endfunction()

# Scales the time-outs of the tests above by ZUV_TEST_TIME_SCALE when CTest
# runs them. CTest reads the script after the tests of its folder's
# predecessors, so the folder that calls this comes after every other one.
function(zuv_scale_test_timeouts)
  get_property(ZUV_TEST_TIMEOUTS GLOBAL PROPERTY ZUV_TEST_TIMEOUTS)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ZuvTestTimeouts.cmake.in
                 ${CMAKE_CURRENT_BINARY_DIR}/ZuvTestTimeouts.cmake @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/ZuvTestTimeouts.cmake)
endfunction()
