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
