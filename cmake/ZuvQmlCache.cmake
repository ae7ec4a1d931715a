# zuv_qml_bytecode(<target>)
# The documents of the QML module <target> are compiled ahead of time to byte
# code only, so a start neither parses nor compiles them. The C++ that
# qmlcachegen would write beside the byte code costs a clean build far more
# than its faster bindings save at start. Each document's byte code is a C++
# file of its own whose compile is nearly all Qt's headers: with
# ZUV_UNITY_BUILD a module's files compile as one.
function(zuv_qml_bytecode target)
  set_target_properties(${target} PROPERTIES
    QT_QMLCACHEGEN_ARGUMENTS --only-bytecode
    UNITY_BUILD ${ZUV_UNITY_BUILD}
    UNITY_BUILD_BATCH_SIZE 0)
endfunction()
