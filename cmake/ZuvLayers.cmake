# The program's layers: one library per folder, each linking only the
# layers below it. A layer's headers are reachable only through an include
# tree of its own in the build folder (a link to its source folder), so a
# file that includes a folder above its own does not compile.
#
# ZUV_LAYERS is the order from the bottom up; the check_layers test reads it
# to refuse any include of a higher folder, relative paths included. Folders
# added later (sip, calls, ...) are already in their place here.
set(ZUV_LAYERS
  platform
  base
  settings
  media
  backend
  sip/engine
  sip
  calls
  contacts
  contactcentre
  messaging
  routing
  integrations
  ai
  ai/tools
  app
  CACHE INTERNAL "Layer folders, lowest first")

# Compiler options of the project's own targets: strict warnings (errors
# when the environment variable CI is set, or ZUV_WERROR is on) and,
# with ZUV_SANITIZE, AddressSanitizer and UndefinedBehaviorSanitizer, with
# ZUV_SANITIZE_THREAD, ThreadSanitizer (the two exclude each other).
option(ZUV_WERROR "Treat warnings of the project's own code as errors" OFF)
option(ZUV_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZUV_SANITIZE_THREAD "Build everything with ThreadSanitizer" OFF)
if(ZUV_SANITIZE AND ZUV_SANITIZE_THREAD)
  message(FATAL_ERROR "ZUV_SANITIZE and ZUV_SANITIZE_THREAD exclude each other")
endif()
set(_zuv_werror ${ZUV_WERROR})
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "0")
  set(_zuv_werror ON)
endif()

add_library(zuvoptions INTERFACE)
target_compile_options(zuvoptions INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
  $<$<BOOL:${_zuv_werror}>:-Werror>)
# Signals, slots and emits are spelt Q_SIGNALS, Q_SLOTS and Q_EMIT, so no
# other library's "signals" or "emit" clashes with Qt's macros.
target_compile_definitions(zuvoptions INTERFACE QT_NO_KEYWORDS)
if(ZUV_SANITIZE)
  set(_zuv_sanitize -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(zuvoptions INTERFACE ${_zuv_sanitize})
  target_link_options(zuvoptions INTERFACE ${_zuv_sanitize})
elseif(ZUV_SANITIZE_THREAD)
  set(_zuv_sanitize -fsanitize=thread -fno-omit-frame-pointer)
  # Qt's headers use fences ThreadSanitizer cannot follow; it says so for every file.
  target_compile_options(zuvoptions INTERFACE -Wno-tsan)
  target_compile_options(zuvoptions INTERFACE ${_zuv_sanitize})
  target_link_options(zuvoptions INTERFACE ${_zuv_sanitize})
endif()

# The layers are static libraries in the program a release ships, and shared
# ones in the Debug build: there every one of the many test programs would
# otherwise link a copy of the layers below it, which costs more link time
# and disk than compiling them. ZUV_LIBRARY_TYPE is the type of the layers'
# libraries; zuv_add_library lists the shared ones in ZUV_SHARED_LIBRARIES,
# for the install step.
#
# The layers below the SIP engine are always shared: the program and the
# engine module it loads at run time (sip/engine) must use one copy of them,
# one logger and one endpoint of the process.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(_zuv_shared_default ON)
else()
  set(_zuv_shared_default OFF)
endif()
option(ZUV_SHARED_LAYERS "Build the layers as shared libraries (default: on in Debug builds)" ${_zuv_shared_default})
if(ZUV_SHARED_LAYERS)
  set(ZUV_LIBRARY_TYPE SHARED)
else()
  set(ZUV_LIBRARY_TYPE STATIC)
endif()

# With ZUV_UNITY_BUILD a layer's sources compile in batches, one translation
# unit each, which saves most of the time the compiler spends on Qt's headers
# in a clean build (CI) and costs time in an edit-and-rebuild loop. Names
# local to a source file must therefore differ between the files of a layer.
option(ZUV_UNITY_BUILD "Compile each layer's sources in batches" ON)

# zuv_include_tree(<target> <folder> [PUBLIC|PRIVATE])
# Makes "<folder>/..." includable for the target through a tree of its own.
function(zuv_include_tree target folder scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# zuv_add_layer(<target> <folder> [LINKS <layer targets and libraries>...])
# The library of one layer folder; sources are added by the folder.
function(zuv_add_layer target folder)
  cmake_parse_arguments(L "" "" "LINKS" ${ARGN})
  list(FIND ZUV_LAYERS ${folder} rank)
  if(rank EQUAL -1)
    message(FATAL_ERROR "${folder} is not in ZUV_LAYERS")
  endif()
  zuv_add_library(${target})
  zuv_include_tree(${target} ${folder} PUBLIC)
  target_link_libraries(${target} PUBLIC ${L_LINKS} PRIVATE zuvoptions)
endfunction()

set(ZUV_ALWAYS_SHARED zuvplatform zuvbase zuvsipengine)

# zuv_add_library(<target>)
# A library of the program: of the layers' type (ZUV_LIBRARY_TYPE), or shared
# when the engine module shares it (ZUV_ALWAYS_SHARED), in batches with
# ZUV_UNITY_BUILD.
function(zuv_add_library target)
  set(type ${ZUV_LIBRARY_TYPE})
  if(target IN_LIST ZUV_ALWAYS_SHARED)
    set(type SHARED)
  endif()
  add_library(${target} ${type})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${ZUV_UNITY_BUILD})
  if(type STREQUAL "SHARED")
    set_property(GLOBAL APPEND PROPERTY ZUV_SHARED_LIBRARIES ${target})
  endif()
endfunction()
