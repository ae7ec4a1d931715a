pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.utility 1.0
import zuv.ai
import Components as Components

// The local Model Context Protocol server: whether it runs and where, the
// token outside clients send, a configuration to copy into such a client,
// and the tools they are offered. Every change is written at once.
Flickable {
    id: aiPage

    contentHeight: pageColumn.height + 20
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    property bool __tokenShown: false

    Component.onCompleted: ZUVMcp.loadToken()

    Controls.ScrollIndicator.vertical: Components.ScrollIndicator {}

    Column {
        id: pageColumn
        y: 20
        width: aiPage.width
        spacing: 16

        Components.GroupBox2 {
            id: serverGroup
            width: pageColumn.width
            title: qsTr("MODEL CONTEXT PROTOCOL SERVER")
            iconSource: ZUVUtility.getImage("sparkle.svg")

            Column {
                width: serverGroup.availableWidth
                spacing: 14

                Row {
                    spacing: 12

                    Components.Switcher {
                        objectName: "mcpEnabledSwitch"
                        anchors.verticalCenter: parent.verticalCenter
                        checked: ZUVMcp.enabled
                        onClicked: ZUVMcp.enabled = checked
                    }
                    Components.Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Let programs on this computer use the assistant's chat tools")
                    }
                }

                Components.Label {
                    objectName: "mcpState"
                    width: parent.width
                    wrapMode: Text.Wrap
                    color: ZUVMcp.error !== "" ? CurrentStyle.object.basics.warningColor
                                               : ZUVMcp.listening ? CurrentStyle.object.basics.successColor
                                                                  : CurrentStyle.object.groupBox.textNormalColor
                    text: ZUVMcp.error !== "" ? ZUVMcp.error
                                              : ZUVMcp.listening ? qsTr("Listening on %1").arg(ZUVMcp.address)
                                                                 : qsTr("Not listening")
                }

                Row {
                    spacing: 12

                    Components.Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Port")
                    }
                    Components.LineEdit {
                        objectName: "mcpPortEdit"
                        width: 100
                        text: ZUVMcp.port
                        validator: IntValidator { bottom: 1; top: 65535 }
                        onEditingFinished: if (acceptableInput) ZUVMcp.port = parseInt(text)
                    }
                }

                Components.CheckBox {
                    objectName: "mcpExternalCheck"
                    width: parent.width
                    text: qsTr("Allow connections from other computers")
                    checked: ZUVMcp.allowExternalConnections
                    onToggled: ZUVMcp.allowExternalConnections = checked
                }

                Components.Label {
                    objectName: "mcpExternalWarning"
                    visible: ZUVMcp.allowExternalConnections
                    width: parent.width
                    wrapMode: Text.Wrap
                    color: CurrentStyle.object.basics.warningColor
                    text: qsTr("Warning: the traffic is not encrypted. Anyone on your network can read the token "
                               + "and what the tools answer.")
                }
            }
        }

        Components.GroupBox2 {
            id: accessGroup
            width: pageColumn.width
            title: qsTr("ACCESS")
            iconSource: ZUVUtility.getImage("visibility.svg")

            Column {
                width: accessGroup.availableWidth
                spacing: 14

                Components.Label {
                    text: qsTr("Address: %1").arg(ZUVMcp.address)
                }

                Row {
                    id: tokenRow
                    width: parent.width
                    spacing: 12

                    // The buttons keep their room; a long token is elided.
                    Components.Label {
                        objectName: "mcpToken"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, tokenRow.width - showTokenButton.width - renewTokenButton.width - 2 * tokenRow.spacing)
                        elide: Text.ElideRight
                        text: qsTr("Token: %1").arg(aiPage.__tokenShown ? ZUVMcp.token : "••••••••••••")
                    }
                    Components.RectButton {
                        id: showTokenButton
                        objectName: "mcpShowToken"
                        text: aiPage.__tokenShown ? qsTr("Hide") : qsTr("Show")
                        onClicked: aiPage.__tokenShown = !aiPage.__tokenShown
                    }
                    Components.RectButton {
                        id: renewTokenButton
                        objectName: "mcpRenewToken"
                        text: qsTr("Renew")
                        tip: qsTr("Clients with the old token are refused")
                        onClicked: ZUVMcp.renewToken()
                    }
                }

                Components.RectButton {
                    objectName: "mcpCopyConfig"
                    text: qsTr("Copy client configuration")
                    onClicked: ZUVMcp.copyClientConfig()
                }
            }
        }

        Components.GroupBox2 {
            id: toolsGroup
            width: pageColumn.width
            title: qsTr("TOOLS OFFERED")
            iconSource: ZUVUtility.getImage("settings.svg")

            Column {
                width: toolsGroup.availableWidth
                spacing: 12

                Repeater {
                    model: ZUVMcp.toolNames

                    Components.CheckBox {
                        required property string modelData
                        objectName: "tool_" + modelData
                        text: modelData
                        checked: ZUVMcp.offeredByName[modelData] === true
                        // The last tool offered stays: switch the server off instead.
                        enabled: !checked || ZUVMcp.offeredTools.length > 1
                        onToggled: {
                            ZUVMcp.setToolOffered(modelData, checked)
                            checked = Qt.binding(() => ZUVMcp.offeredByName[modelData] === true)
                        }
                    }
                }
            }
        }
    }
}
