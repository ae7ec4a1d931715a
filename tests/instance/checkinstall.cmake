# Installs the build into a staging folder and checks what the desktop
# needs: the command, the program with its assets, the icon, and the desktop
# entry that hands tel:, callto: and sip: links to the command.
# cmake -DBUILD=<build folder> -DSTAGE=<empty folder> -DPREFIX=<install prefix> -P checkinstall.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()
set(root ${STAGE}${PREFIX})
foreach(file bin/zuv share/icons/hicolor/64x64/apps/ostrand.png share/applications/ostrand.desktop)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(READ ${root}/share/applications/ostrand.desktop entry)
foreach(line "Exec=${PREFIX}/bin/zuv %u"
             "MimeType=x-scheme-handler/tel;x-scheme-handler/callto;x-scheme-handler/sip;" "Icon=ostrand")
  string(FIND "${entry}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks: ${line}")
  endif()
endforeach()
# The command runs the installed program, which finds its assets beside it.
file(REAL_PATH ${root}/bin/zuv program)
cmake_path(GET program PARENT_PATH folder)
if(NOT EXISTS ${folder}/assets/icons/Icon.png)
  message(FATAL_ERROR "no assets beside ${program}")
endif()
execute_process(COMMAND ${root}/bin/zuv --version RESULT_VARIABLE result OUTPUT_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "^zuv")
  message(FATAL_ERROR "installed command: ${result} ${output}")
endif()
