# zuv_add_bridge(<program> SOURCES <sources>... [KIT <kit library>] [LIBS <libraries>...])
# One headset bridge program on the bridge frame (hsbridgeframe). It is
# written beside the program, where the headset supervisor looks for it
# (base/deployment.cpp, bridgeDir), and installed beside it
# (cmake/ZuvInstall.cmake), with the shared libraries among its kit and
# libraries.
function(zuv_add_bridge name)
  cmake_parse_arguments(B "" "KIT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE hsbridgeframe ${B_KIT} ${B_LIBS} zuvoptions)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY ZUV_BRIDGE_PROGRAMS ${name})
  foreach(library IN LISTS B_KIT B_LIBS)
    set_property(GLOBAL APPEND PROPERTY ZUV_BRIDGE_LIBRARIES ${library})
  endforeach()
endfunction()

# zuv_add_vendor_kit(<target> VENDOR <NAME> LIBRARY <real kit's library>
#                    HEADER <real kit's header> FOLDER <folder> SOURCES <stand-in sources>...)
# The vendor kit a bridge links: the project's stand-in, a shared library on
# the kits' shared control built from SOURCES, unless ZUV_<NAME>_SDK_DIR names
# a real kit's folder (its header under include/, named by
# ZUV_<NAME>_SDK_HEADER, its library under lib/); the kit's header of the
# project then includes the real one, named by ZUV_<NAME>_REAL_KIT. Its
# headers are reached as "<folder>/..." in either case.
function(zuv_add_vendor_kit target)
  cmake_parse_arguments(K "" "VENDOR;LIBRARY;HEADER;FOLDER" "SOURCES" ${ARGN})
  set(dir ZUV_${K_VENDOR}_SDK_DIR)
  set(${dir} "" CACHE PATH "Folder of a real ${K_VENDOR} kit to build its bridge against (default: the stand-in)")
  set(ZUV_${K_VENDOR}_SDK_HEADER "${K_HEADER}" CACHE STRING "The real ${K_VENDOR} kit's header that declares its functions")
  if(${dir})
    find_library(ZUV_${K_VENDOR}_SDK_LIBRARY NAMES ${K_LIBRARY} PATHS ${${dir}}/lib NO_DEFAULT_PATH REQUIRED)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${${dir}}/include)
    target_compile_definitions(${target} INTERFACE "ZUV_${K_VENDOR}_REAL_KIT=<${ZUV_${K_VENDOR}_SDK_HEADER}>")
    target_link_libraries(${target} INTERFACE ${ZUV_${K_VENDOR}_SDK_LIBRARY})
  else()
    add_library(${target} SHARED ${K_SOURCES})
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${target} PRIVATE zuvkitcontrol zuvoptions)
  endif()
  zuv_include_tree(${target} ${K_FOLDER} INTERFACE)
endfunction()
