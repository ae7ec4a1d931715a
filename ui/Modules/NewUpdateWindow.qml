import QtQuick
import QtQuick.Layouts
import Styles
import Components as Components
import zuv.sip

// Tells of a new release over the whole window. The program never runs the
// package: once it is downloaded and verified, the user decides whether the
// desktop's installer opens it.
Item {
    id: newUpdateWindow
    objectName: "newUpdateWindow"

    property var updater: ZUVPreferences.updaterManager
    readonly property var __latest: updater?.latestVersion ?? null
    readonly property bool __downloading: __latest?.downloading ?? false
    // "Remind me later" was chosen.
    property bool __paused: false
    // The verified package waiting for the user's word.
    property string __packagePath: ""
    // "", "downloadFailed", "ready", "opened" or "openFailed".
    property string __step: ""
    readonly property bool __offered: (updater?.newVersionDetected ?? false) && (__latest?.id ?? "") !== ""
                                      && (__latest?.branch ?? "") !== "" && !__paused

    function __remindLater() {
        __paused = true
        __reminderTimer.restart()
    }

    function __close() {
        __step = ""
        __packagePath = ""
        __remindLater()
    }

    function __openInstaller() {
        __step = updater.openPackage(__packagePath) ? "opened" : "openFailed"
    }

    readonly property bool __holdsPackage: __step === "ready" || __step === "opened" || __step === "openFailed"

    visible: __offered || __holdsPackage

    Timer {
        id: __reminderTimer
        interval: 7200000
        onTriggered: newUpdateWindow.__paused = false
    }

    Connections {
        target: newUpdateWindow.updater
        ignoreUnknownSignals: true

        function onLatestVersionChanged() {
            if (!newUpdateWindow.__holdsPackage)
                newUpdateWindow.__step = ""
            if (newUpdateWindow.updater.newVersionDetected) {
                __reminderTimer.stop()
                newUpdateWindow.__paused = false
            }
        }
    }

    Connections {
        target: newUpdateWindow.__latest
        ignoreUnknownSignals: true

        function onDownloadingFinished(fileName, success) {
            newUpdateWindow.__packagePath = success ? fileName : ""
            newUpdateWindow.__step = success ? "ready" : "downloadFailed"
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.25

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: 340
        height: __content.implicitHeight + 2 * __content.anchors.margins
        radius: CurrentStyle.object.module.radius
        color: CurrentStyle.object.module.backgroundColor1

        ColumnLayout {
            id: __content

            anchors.fill: parent
            anchors.margins: 24
            spacing: 20

            Text {
                Layout.fillWidth: true
                text: qsTr("New Update")
                font.family: Fonts.regular
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
            }

            Text {
                objectName: "__updateMessage"
                Layout.fillWidth: true
                // The version text comes from the update channel.
                textFormat: Text.PlainText
                font.family: Fonts.regular
                font.pixelSize: 13
                color: "#757575"
                wrapMode: Text.Wrap
                text: {
                    if (newUpdateWindow.__downloading)
                        return qsTr("Updating. It will only take a moment")
                    switch (newUpdateWindow.__step) {
                    case "opened":
                        return qsTr("The installer has been opened. Follow its steps to finish the update.")
                    case "openFailed":
                        return qsTr("The installer could not be opened.")
                    case "ready":
                        return qsTr("The update has been downloaded and verified. Open the installer now?")
                    case "downloadFailed":
                        return qsTr("The update could not be downloaded. Please try again later.")
                    }
                    return qsTr("New version %1 is available").arg(newUpdateWindow.__latest?.id ?? "")
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                visible: !newUpdateWindow.__downloading && !newUpdateWindow.__holdsPackage

                Components.RectButton {
                    objectName: "__updateNowButton"
                    Layout.fillWidth: true
                    text: qsTr("Update now")
                    onClicked: newUpdateWindow.__latest.download()
                }

                Components.RectButton {
                    objectName: "__remindLaterButton"
                    Layout.fillWidth: true
                    text: qsTr("Remind me later")
                    style: CurrentStyle.object.button5
                    onClicked: newUpdateWindow.__remindLater()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                visible: newUpdateWindow.__holdsPackage

                Components.RectButton {
                    objectName: "__openInstallerButton"
                    Layout.fillWidth: true
                    visible: newUpdateWindow.__step === "ready"
                    text: qsTr("Open the installer")
                    onClicked: newUpdateWindow.__openInstaller()
                }

                Components.RectButton {
                    objectName: "__closeButton"
                    Layout.fillWidth: true
                    text: newUpdateWindow.__step === "ready" ? qsTr("Later") : qsTr("Close")
                    style: CurrentStyle.object.button5
                    onClicked: newUpdateWindow.__close()
                }
            }

            Rectangle {
                id: __progressBar
                objectName: "__progressBar"

                Layout.fillWidth: true
                Layout.preferredHeight: 4
                visible: newUpdateWindow.__downloading
                radius: 2
                color: "#E5E5E5"

                Rectangle {
                    height: parent.height
                    radius: parent.radius
                    color: CurrentStyle.object.app.accentColor
                    width: Math.round((newUpdateWindow.__latest?.downloadProgress ?? 0) * __progressBar.width)

                    Behavior on width {
                        NumberAnimation { duration: 100; easing.type: Easing.InOutQuad }
                    }
                }
            }
        }
    }
}
