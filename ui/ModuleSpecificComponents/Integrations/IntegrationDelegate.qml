import QtQuick
import QtQuick.Layouts
import Styles
import zuv.integrations
import zuv.utility 1.0
import Components as Components
import "../../Diagnostics.js" as Diagnostics
import zuv.settings

// One connector in the list: its icon and name, how its last sign-in or
// credential test went, and its on/off switch. The registry keeps one
// connector on and probes the one switched on.
Rectangle {
    id: integrationDelegate

    required property int listRow
    required property string icon
    required property string name
    // The connector's section of the account's settings, by its name.
    required property string sectionName
    required property string diagnosticsText
    // Kept on the platform: switchable once the platform knows the record.
    property bool platformKept: false
    readonly property var section: ZUVSettings.selectedUserShared[sectionName] ?? null
    property int probeStatus: ZUVIntegrations.NoStatus
    readonly property alias toggle: toggle
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate
    readonly property var __diagnostics: Diagnostics

    signal clicked()

    function __switch() {
        const on = toggle.checked
        ZUVIntegrations.switchConnector(listRow, on)
        if (on)
            integrationDelegate.__diagnostics.sendDiagnosticsText(integrationDelegate.diagnosticsText)
        toggle.checked = Qt.binding(() => integrationDelegate.section?.enabled ?? false)
    }

    objectName: "integration_" + listRow
    implicitHeight: 60
    radius: 12
    opacity: enabled ? 1 : 0.5
    color: rowArea.pressed ? __style.backgroundPressedColor
         : rowArea.containsMouse ? __style.backgroundHoveredColor : CurrentStyle.object.module.backgroundColor2

    Component.onCompleted: ZUVIntegrations.probe(listRow)

    Connections {
        target: ZUVIntegrations

        function onProbed(listRow, status) {
            if (listRow === integrationDelegate.listRow)
                integrationDelegate.probeStatus = status
        }
    }

    MouseArea {
        id: rowArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: integrationDelegate.clicked()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12

        Image {
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            sourceSize.width: 36
            sourceSize.height: 36
            fillMode: Image.PreserveAspectFit
            source: integrationDelegate.icon
        }

        Text {
            objectName: "nameText"
            Layout.fillWidth: true
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.family: Fonts.regular
            font.pixelSize: 14
            color: integrationDelegate.__style.textNormalColor
            text: integrationDelegate.name
        }

        Components.SvgIcon {
            objectName: "statusIcon"
            iconSize: 18
            visible: source !== ""
            source: integrationDelegate.probeStatus === ZUVIntegrations.ProbeSucceeded ? ZUVUtility.getImage("done.svg")
                  : integrationDelegate.probeStatus === ZUVIntegrations.ProbeFailed ? ZUVUtility.getImage("close.svg") : ""
            color: integrationDelegate.probeStatus === ZUVIntegrations.ProbeSucceeded ? CurrentStyle.object.basics.successColor
                                                                                     : CurrentStyle.object.basics.errorColor
        }

        Components.Switcher {
            id: toggle
            objectName: "toggle"
            Layout.preferredWidth: 26
            enabled: !integrationDelegate.platformKept || !(integrationDelegate.section?.isNew ?? true)
            checked: integrationDelegate.section?.enabled ?? false
            onClicked: integrationDelegate.__switch()
        }
    }
}
