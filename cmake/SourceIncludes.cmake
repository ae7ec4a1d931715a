# Helpers of the include checks (cmake -P scripts).

# zuv_source_files(<root> <folder> <out>): the C++ sources and headers below
# root/folder, as paths relative to root.
function(zuv_source_files root folder out)
  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/${folder}/*.h" "${root}/${folder}/*.hpp" "${root}/${folder}/*.cpp")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# zuv_included_headers(<file> <out>): what the file includes, as written
# ("app/x.h", "../x.h", "QString"), in order.
function(zuv_included_headers file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
    list(APPEND names "${included}")
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
