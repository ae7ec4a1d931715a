# The install step: the program with its assets in a folder of its own (it
# reads them from beside its executable), a command in the binaries folder,
# the icon, and the desktop entry that makes the program the handler of
# tel:, callto: and sip: links (the link comes as its first argument).
include(GNUInstallDirs)

set(ZUV_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/ostrand)
set(ZUV_INSTALLED_PROGRAM ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zuv)

install(TARGETS zuv RUNTIME DESTINATION ${ZUV_INSTALL_PROGRAM_DIR})
# The engine module lies beside the program, which loads it from there. The
# shared layers (the ones below the engine always, every one with
# ZUV_SHARED_LAYERS) lie there too, where the program, the module and each
# of them find the others.
install(TARGETS zuvlinphonemodule LIBRARY DESTINATION ${ZUV_INSTALL_PROGRAM_DIR})
get_property(zuv_shared_libraries GLOBAL PROPERTY ZUV_SHARED_LIBRARIES)
if(zuv_shared_libraries)
  install(TARGETS ${zuv_shared_libraries} LIBRARY DESTINATION ${ZUV_INSTALL_PROGRAM_DIR})
endif()
set_target_properties(zuv zuvlinphonemodule ${zuv_shared_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(DIRECTORY ${PROJECT_BINARY_DIR}/assets DESTINATION ${ZUV_INSTALL_PROGRAM_DIR})
# The headset bridge programs lie beside the program, where its supervisor
# starts them, with the shared libraries they bring (kit stand-ins).
get_property(zuv_bridge_programs GLOBAL PROPERTY ZUV_BRIDGE_PROGRAMS)
if(zuv_bridge_programs)
  install(TARGETS ${zuv_bridge_programs} RUNTIME DESTINATION ${ZUV_INSTALL_PROGRAM_DIR})
  set_target_properties(${zuv_bridge_programs} PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
get_property(zuv_bridge_libraries GLOBAL PROPERTY ZUV_BRIDGE_LIBRARIES)
list(REMOVE_DUPLICATES zuv_bridge_libraries)
foreach(library IN LISTS zuv_bridge_libraries)
  if(TARGET ${library})
    get_target_property(type ${library} TYPE)
    get_target_property(imported ${library} IMPORTED)
    if(type STREQUAL "SHARED_LIBRARY" AND NOT imported)
      install(TARGETS ${library} LIBRARY DESTINATION ${ZUV_INSTALL_PROGRAM_DIR})
      set_target_properties(${library} PROPERTIES INSTALL_RPATH "$ORIGIN")
    endif()
  endif()
endforeach()
# A relative link, so that a staged install (DESTDIR) runs as well.
file(RELATIVE_PATH program_from_bin ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${ZUV_INSTALL_PROGRAM_DIR}/zuv)
install(CODE "
  set(link \"\$ENV{DESTDIR}${ZUV_INSTALLED_PROGRAM}\")
  cmake_path(GET link PARENT_PATH folder)
  file(MAKE_DIRECTORY \"\${folder}\")
  file(CREATE_LINK \"${program_from_bin}\" \"\${link}\" SYMBOLIC)
  message(STATUS \"Installing: \${link}\")
")
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/Icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME ostrand.png)
configure_file(${PROJECT_SOURCE_DIR}/packaging/ostrand.desktop.in ${PROJECT_BINARY_DIR}/ostrand.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ostrand.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
