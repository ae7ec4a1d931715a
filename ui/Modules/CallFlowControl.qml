import QtQuick
import QtQuick.Layouts
import Styles
import zuv.routing
import Components as Components
import ModuleSpecificComponents.CallFlowControl as CallFlowControl
import zuv.shell

// The company's call-flow switches: each turned on or off in place, its
// sounds chosen on the details view.
Components.Module {
    id: callFlowControl

    readonly property alias switchList: switchList

    signal close(string previousModuleName, var initData)

    objectName: "callFlowControl"
    title: qsTr("Call flow control")

    header: Components.ModuleHeaderBar {
        title: callFlowControl.title
        onBackClicked: callFlowControl.close("", {})
    }

    content: ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Text {
            Layout.fillWidth: true
            text: qsTr("Keep in mind that using desktop client you can only set sound files as destinations. If you wish to change destination to something else, please visit web portal.")
            wrapMode: Text.Wrap
            font.family: Fonts.regular
            font.pixelSize: 13
            color: CurrentStyle.object.listDelegate.subTextNormalColor
        }

        Components.AnimatedListView {
            id: switchList
            objectName: "switchList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            boundsBehavior: Flickable.StopAtBounds
            model: ZUVRouting.cfc

            delegate: CallFlowControl.CfcDelegate {
                width: ListView.view.width
                onEditClicked: {
                    ZUVRouting.selectedCfc = listItem
                    ZUVShell.navigateTo("callFlowControlDetails")
                }
            }
        }
    }
}
