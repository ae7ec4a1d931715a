# The dynamic linker looks every symbol up in the program's libraries in the
# order of the program's NEEDED entries, at start and again for each library
# loaded later (the OpenGL driver with LLVM among them). Nearly all lookups
# end in Qt Core, the C and C++ runtimes or Qt's GUI libraries, so those come
# first instead of after each feature library. Left out in sanitizer builds,
# whose runtime must come first.
function(zuv_link_common_libraries_first target)
  if(ZUV_SANITIZE OR ZUV_SANITIZE_THREAD)
    return()
  endif()
  set(runtimes "")
  foreach(name IN ITEMS libstdc++.so.6 libm.so.6 libc.so.6)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
      list(APPEND runtimes "${path}")
    endif()
  endforeach()
  target_link_options(${target} BEFORE PRIVATE "LINKER:--push-state,--no-as-needed"
    $<TARGET_LINKER_FILE:Qt6::Core> ${runtimes} $<TARGET_LINKER_FILE:Qt6::Gui> $<TARGET_LINKER_FILE:Qt6::Qml>
    $<TARGET_LINKER_FILE:Qt6::Quick> "LINKER:--pop-state")
endfunction()
