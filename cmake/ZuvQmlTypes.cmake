# The program's C++ types reach QML through modules of their own (zuv.enums,
# zuv.utility, zuv.components): each type carries its registration
# (QML_ELEMENT, QML_SINGLETON, QML_UNCREATABLE, or QML_FOREIGN beside a type
# whose library backs another module) and qt_add_qml_module generates the
# registration code and the type description.
#
# Each module writes its qmldir and .qmltypes to <build>/qml/<URI as path>,
# where qmllint finds them with -I <build>/qml. Its qmldir also lies in the
# resources under :/qt-project.org/imports, an import path every engine of
# Qt 6.4 has, so no engine needs an import path for it. A static plugin
# registers the types; the layer that uses a module links its plugin, which
# brings the registration to every program and test that links the layer.

# zuv_add_qml_types(<target> URI <uri> PLUGIN <plugin target>
#                   [DEPENDENCIES <modules>...] [SOURCES <files>...])
# Makes <target> the module's backing library: an existing layer library, or
# a new static library of the folder.
function(zuv_add_qml_types target)
  cmake_parse_arguments(M "" "URI;PLUGIN" "DEPENDENCIES;SOURCES" ${ARGN})
  string(REPLACE "." "/" path ${M_URI})
  set(kind "")
  if(NOT TARGET ${target})
    set(kind STATIC)
  endif()
  # The plugin is static even when the layer is a shared library, so the
  # layers above can link it (Qt would make a loadable module of it).
  add_library(${M_PLUGIN} STATIC)
  target_compile_definitions(${M_PLUGIN} PRIVATE QT_STATICPLUGIN)
  qt_add_qml_module(${target}
    URI ${M_URI}
    VERSION 1.0
    ${kind}
    OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/${path}
    RESOURCE_PREFIX /qt-project.org/imports
    PLUGIN_TARGET ${M_PLUGIN}
    DEPENDENCIES ${M_DEPENDENCIES}
    SOURCES ${M_SOURCES})
  target_link_libraries(${target} PRIVATE zuvoptions)
  # The module folders the build makes, for the check of their dependencies
  # (a folder of a module no longer built may linger in the build folder).
  set_property(GLOBAL APPEND PROPERTY ZUV_QML_MODULE_FOLDERS ${PROJECT_BINARY_DIR}/qml/${path})
  # The generated registration includes each header by its bare name; only
  # that file sees the folder itself, the layer's own files include
  # "<folder>/<name>.h".
  string(TOLOWER ${target}_qmltyperegistrations.cpp registrations)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${registrations} PROPERTIES
    INCLUDE_DIRECTORIES ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
