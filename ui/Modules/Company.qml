pragma ComponentBehavior: Bound

import QtQuick
import zuv.routing
import Components as Components
import ModuleSpecificComponents.Company as Company
import "../Diagnostics.js" as Diagnostics
import zuv.shell
import zuv.backend

// The company's call routing: one card per area the user may open. Whether
// a card opens is read once, when the view is made.
Components.Module {
    id: companyView

    // The sound-file permission bits (a case may hand in its own).
    property int soundFilesPermission: ZUVPermissions.soundFilesPermission
    readonly property alias cards: cards
    readonly property var __diagnostics: Diagnostics
    readonly property var __cards: [
        { itemId: 0, icon: "account_tree.svg", header: qsTr("Call flow control"),
          description: qsTr("Change call flow in the PBX"),
          available: ZUVRouting.cfc.count > 0,
          diagnostics: "companyView_callFlowControl", module: "callFlowControl" },
        { itemId: 1, icon: "music_note.svg", header: qsTr("Sound files"),
          description: qsTr("Play soundfiles or create new ones using recording or text to speech"),
          available: ZUVPermissions.canRead(soundFilesPermission),
          diagnostics: "companyView_soundFiles", module: "soundFiles" },
        { itemId: 2, icon: "nest_clock_farsight_analog.svg", header: qsTr("Opening hours"),
          description: qsTr("View and administrate the company's opening hours"),
          available: ZUVRouting.timeBasedRoutings.count > 0,
          diagnostics: "companyView_openingHours", module: "openingHours" }
    ]

    objectName: "company"
    title: qsTr("Company")

    content: GridView {
        id: cards
        objectName: "cards"
        anchors.fill: parent
        anchors.margins: 12
        interactive: false
        cellWidth: width / 3
        cellHeight: 240
        // Taken once: later changes of the lists do not re-enable a card.
        Component.onCompleted: model = companyView.__cards

        delegate: Item {
            required property var modelData

            width: cards.cellWidth
            height: cards.cellHeight

            Company.CardMenu {
                objectName: "card" + parent.modelData.itemId
                anchors.fill: parent
                anchors.margins: 12
                iconName: parent.modelData.icon
                header: parent.modelData.header
                description: parent.modelData.description
                available: parent.modelData.available
                onActivated: {
                    companyView.__diagnostics.sendDiagnosticsText(parent.modelData.diagnostics)
                    ZUVShell.navigateTo(parent.modelData.module)
                }
            }
        }
    }
}
