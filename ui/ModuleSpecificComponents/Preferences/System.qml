import QtQuick
import QtQuick.Controls as Controls
import Styles
import Components as Components
import "../../Diagnostics.js" as Diagnostics
import zuv.sip
import zuv.enums 1.0

// The running version, the release branch to check, the change log of the
// releases, and the way to the log viewer.
Item {
    id: systemPage

    // The update checker; a newer release is announced by the update window.
    // Untyped: the component tests hand the page a QML double.
    property var updater: ZUVPreferences.updaterManager
    readonly property bool __updatesAllowed: updater !== null && !updater.disabled()
    readonly property var __branches: ZUVProduct.branding === "Quendris" ? ["stable", "beta", "alpha"] : ["stable", "beta"]

    function __inform(text) {
        Components.Shell.madeMessageBox()?.show(qsTr("Information"), text, true, false, null)
    }

    // Answers to a check started here or elsewhere, while the page is shown.
    Connections {
        target: systemPage.updater
        ignoreUnknownSignals: true

        function onSkipped() {
            systemPage.__inform(qsTr("There is a new version, but it has been marked as skipped"))
        }

        function onUpToDate() {
            systemPage.__inform(qsTr("Everything is up to date"))
        }
    }

    Row {
        id: versionRow
        y: 20
        spacing: 20

        Column {
            spacing: 4

            Components.Label {
                text: qsTr("Current version")
            }

            Rectangle {
                width: 140
                height: 36
                color: "transparent"
                border.width: 1
                border.color: CurrentStyle.object.defaultSingleLineInput.headlightLineNormalColor
                radius: CurrentStyle.object.defaultSingleLineInput.radius

                Components.SelectableTextLine {
                    objectName: "versionText"
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14
                    color: CurrentStyle.object.defaultSingleLineInput.textColor
                    text: ZUVProduct.version + " " + ZUVProduct.branch
                }
            }
        }

        LabeledDropdown {
            id: branchDropdown
            objectName: "branchDropdown"
            width: 120
            label: qsTr("Branch")
            popupModel: systemPage.__branches.map(branch => ({ id: branch, text: branch }))
            currentIndex: Math.max(0, systemPage.__branches.indexOf(ZUVProduct.branch))
        }

        Components.RectButton {
            objectName: "checkUpdatesButton"
            anchors.bottom: parent.bottom
            enabled: systemPage.__updatesAllowed
            tip: enabled ? "" : qsTr("Updates are handled by your IT Department")
            text: qsTr("Check for updates")
            onClicked: systemPage.updater.checkUpdates(branchDropdown.displayText)
        }
    }

    Rectangle {
        id: changelogFrame
        anchors {
            top: versionRow.bottom
            topMargin: 20
            left: parent.left
            right: parent.right
            bottom: logsButton.top
            bottomMargin: 16
        }
        color: "transparent"
        border.width: 1
        border.color: CurrentStyle.object.groupBox.lineColor
        radius: CurrentStyle.object.groupBox.radius

        Flickable {
            anchors.fill: parent
            anchors.margins: 14
            contentHeight: changelogText.height
            clip: true

            Controls.ScrollIndicator.vertical: Components.ScrollIndicator {}

            Text {
                id: changelogText
                objectName: "changelogText"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                font.family: Fonts.regular
                font.pixelSize: 13
                color: CurrentStyle.object.module.defaultTextColor
                text: systemPage.updater?.changelog ?? ""
                onLinkActivated: link => Qt.openUrlExternally(link)
            }
        }
    }

    Components.RectButton {
        id: logsButton
        objectName: "logsReaderButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        text: qsTr("Show Logs Reader")
        onClicked: {
            Components.Shell.logViewer()?.showCurrentLog()
            Diagnostics.sendDiagnosticsText("settings_system_showLogsReader")
        }
    }
}
