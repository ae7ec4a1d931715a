pragma ComponentBehavior: Bound

import QtQuick
import Styles
import zuv.objects 1.0
import zuv.calls
import Components as Components

// Offers the calls that can be merged with the selected call, one button
// each. The chosen call runs the request named by partnerRequest, as "this
// call" beside the selected one.
Components.Popup {
    id: callsMerge

    property string prompt: qsTr("Please select merge destination")
    // The chosen call's slot: "mergeWithSelectedCall" or "joinWithSelectedCall".
    property string partnerRequest: "mergeWithSelectedCall"
    // The calls offered: the calls manager's partners for the selected call,
    // or any list of calls (a model only, of either list kind).
    property QtObject partners: ZUVCalls.callsManager.inactiveCalls

    objectName: "callsMerge"
    title: qsTr("Merge call")

    Column {
        width: 320
        spacing: 10

        Text {
            width: parent.width
            bottomPadding: 6
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.family: Fonts.regular
            font.pixelSize: 13
            color: callsMerge.style.defaultTextColor
            text: callsMerge.prompt
        }

        Repeater {
            model: callsMerge.partners

            Components.RectButton {
                required property int index
                required property var model
                readonly property ZUVCall partner: model.listItem

                objectName: "partnerButton" + index
                width: parent.width
                // Reading firstCallContact ties the name to the call's dataChanged.
                text: partner ? (partner.firstCallContact, partner.contactNameOrNumber()) : ""
                onClicked: {
                    partner[callsMerge.partnerRequest]()
                    callsMerge.close()
                }
            }
        }
    }
}
