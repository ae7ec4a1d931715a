# What every test may include: "tests/..." through a tree of its own.
add_library(zuvtests INTERFACE)
zuv_include_tree(zuvtests tests INTERFACE)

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
# a process of its own), with its own folders like every test.
function(zuv_add_test_run name)
  cmake_parse_arguments(T "" "EXECUTABLE;LABEL;TIMEOUT" "ARGS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  # The sanitizers make everything several times slower.
  if(ZUV_SANITIZE OR ZUV_SANITIZE_THREAD)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 5")
  endif()
  add_test(NAME ${name} COMMAND ${T_EXECUTABLE} ${T_ARGS})
  set(home ${CMAKE_CURRENT_BINARY_DIR}/${name}.home)
  file(MAKE_DIRECTORY ${home}/runtime)
  file(CHMOD ${home}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_CACHE_HOME=${home}/cache;XDG_RUNTIME_DIR=${home}/runtime;ZUV_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
