import QtQuick
import QtQuick.Dialogs
import QtQuick.Window
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Logger as Logger
import Styles
import zuv.objects 1.0

// The log viewer: today's records, or those of an older day file, filtered by
// module and coloured by level. Its own window, created hidden with the main
// window and closed with it.
Window {
    id: logsReader

    // Loads today's file and brings the window up.
    function showCurrentLog() {
        ZUVLog.loadFile(ZUVLog.logFileName())
        show()
        raise()
        requestActivate()
    }

    title: qsTr("Logs reader")
    visible: false
    width: 1024
    height: 700
    minimumWidth: 944
    minimumHeight: 200
    color: "#222222"
    // Free of the main window: it stays where the user put it.
    transientParent: null

    // The main window's last close closes this one too, so the program ends.
    Connections {
        target: Components.Shell
        function onClosingChanged() {
            if (Components.Shell.closing)
                logsReader.close()
        }
    }

    FileDialog {
        id: logFileDialog

        title: qsTr("Choose file")
        currentFolder: (Qt.platform.os === "windows" ? "file:///" : "file://") + ZUVLog.logFilePath()
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("Log file (*.log)")]
        onAccepted: ZUVLog.loadFile(String(selectedFile))
    }

    Item {
        id: topBar

        anchors.left: parent.left
        anchors.right: parent.right
        height: 56

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Logger.LoggerToolButton {
                objectName: "copyLogsButton"
                tip: qsTr("Copy logs to clipboard")
                iconSource: ZUVUtility.getImage("content_copy.svg")
                onClicked: ZUVLog.copyToClipboard()
            }
            Logger.LoggerToolButton {
                objectName: "openLogsFolderButton"
                tip: qsTr("Open logs location folder")
                iconSource: ZUVUtility.getImage("folder_open.svg")
                onClicked: ZUVLog.openLogsFolder()
            }
            Logger.LoggerToolButton {
                objectName: "loadLogFileButton"
                tip: qsTr("Load log from file")
                iconSource: ZUVUtility.getImage("note_add.svg")
                onClicked: logFileDialog.open()
            }
            Logger.LoggerToolButton {
                objectName: "cleanLogsButton"
                tip: qsTr("Clean logs")
                iconSource: ZUVUtility.getImage("delete.svg")
                onClicked: ZUVLog.clean()
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Logger.LoggerToolButton {
                objectName: "jumpToBeginningButton"
                tip: qsTr("Jump to beginning")
                iconSource: ZUVUtility.getImage("keyboard_arrow_up.svg")
                onClicked: recordsList.jumpToBeginning()
            }
            Logger.LoggerToolButton {
                objectName: "jumpToEndButton"
                tip: qsTr("Jump to end")
                iconSource: ZUVUtility.getImage("keyboard_arrow_down.svg")
                onClicked: recordsList.jumpToEnd()
            }
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: "#000000"
        }
    }

    Item {
        id: filterRow

        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 200

        Logger.ModulesList {
            id: modulesList

            anchors.left: parent.left
            anchors.right: debugSwitches.left
            anchors.rightMargin: 1
            height: parent.height
        }

        Rectangle {
            anchors.right: debugSwitches.left
            width: 1
            height: parent.height
            color: "#000000"
        }

        Column {
            id: debugSwitches

            anchors.right: parent.right
            width: 300
            height: parent.height
            leftPadding: 12
            topPadding: 8
            spacing: 8

            Text {
                text: qsTr("Debug")
                font.family: Fonts.medium
                font.pixelSize: 14
                color: "#FFFFFF"
            }
            Logger.LoggerCheckBox {
                objectName: "callsEventsCheckBox"
                text: qsTr("Calls websocket events")
                checked: ZUVLog.logWebsocketCallsEvents
                onClicked: {
                    ZUVLog.logWebsocketCallsEvents = checked
                    checked = Qt.binding(() => ZUVLog.logWebsocketCallsEvents)
                }
            }
            Logger.LoggerCheckBox {
                objectName: "queuesEventsCheckBox"
                text: qsTr("Queues websocket events")
                checked: ZUVLog.logWebsocketQueuesEvents
                onClicked: {
                    ZUVLog.logWebsocketQueuesEvents = checked
                    checked = Qt.binding(() => ZUVLog.logWebsocketQueuesEvents)
                }
            }
            Logger.LoggerCheckBox {
                objectName: "integrationsEventsCheckBox"
                text: qsTr("Integration events")
                checked: ZUVLog.logIntegrationsEvents
                onClicked: {
                    ZUVLog.logIntegrationsEvents = checked
                    checked = Qt.binding(() => ZUVLog.logIntegrationsEvents)
                }
            }
        }
    }

    Logger.RecordsList {
        id: recordsList

        objectName: "recordsList"
        anchors.top: filterRow.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    Components.RoundButton {
        id: restoreButton

        objectName: "restoreButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 14
        size: 44
        iconSize: 26
        tip: qsTr("Get back to active app logging")
        iconSource: ZUVUtility.getImage("restore_page.svg")
        // Shown while an older file holds today's records back.
        visible: ZUVLog.currentLogFileName !== "" && ZUVLog.currentLogFileName !== ZUVLog.logFileName()
        onClicked: ZUVLog.loadFile(ZUVLog.logFileName())
    }
}
