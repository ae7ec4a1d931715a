import QtQuick
import Styles
import zuv.enums 1.0
import zuv.objects 1.0
import zuv.utility 1.0
import Components as Components
import "../../Diagnostics.js" as Diagnostics
import zuv.settings
import zuv.contacts

// One entry of the contacts list: picture with presence, name, profile or
// busy line and the transfer or call button; expanded, the action bar.
// A call dropped on it asks to transfer the call to the entry.
Item {
    id: entry

    // The script as a value: the linter cannot follow its members.
    readonly property var __diagnostics: Diagnostics
    required property ZUVContact contact
    property bool expanded: false

    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property bool __compact: __shared?.contactsCompactMode ?? false
    readonly property int __status: contact?.status ?? ContactStatus.Idle
    readonly property bool __ringing: __status === ContactStatus.Ringing || __status === ContactStatus.InUseAndRinging
    readonly property bool __inCall: __status === ContactStatus.InUse || __status === ContactStatus.Busy
                                     || __status === ContactStatus.Hold || __status === ContactStatus.InUseAndHold
    readonly property bool __busyTextShown: (__shared?.hideProfilesWhenBusy ?? false) && (contact?.isUser ?? false)
                                            && (__ringing || __inCall)
    readonly property string fullName: contact ? contact.name + " " + contact.surname : ""
    readonly property BasicsStyle __basicsStyle: CurrentStyle.object.basics

    signal toggled()

    height: expanded ? (__compact ? 112 : 132) : (__compact ? 52 : 70)
    // Only the action bar reaches past a row, while the row grows to hold
    // it; a clip on every row would cut the list into one batch per row.
    clip: expanded

    Behavior on height {
        enabled: entry.__shared?.enableAnimations ?? false
        NumberAnimation { duration: 100 }
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: tapArea.pressed || dropArea.containsDrag || entry.expanded
               ? CurrentStyle.object.listDelegate.backgroundPressedColor : "transparent"
    }

    MouseArea {
        id: tapArea
        objectName: "entryArea"
        anchors.fill: parent
        onClicked: entry.toggled()
    }

    DropArea {
        id: dropArea
        anchors.fill: parent
        keys: ["movableCallDelegate"]
        onDropped: {
            entry.__diagnostics.sendDiagnosticsText("DragAndDrop_transferToContact")
            ZUVDirectory.contactDragTarget = entry.contact
            Components.Shell.globalSignals?.transferRequest("", false)
        }
    }

    Avatar {
        id: picture
        objectName: "entryAvatar"
        x: 8
        y: entry.__compact ? 3 : 6
        width: entry.__compact ? 46 : 58
        height: width
        initials: ZUVAvatarTone.initials(entry.fullName)
        source: entry.contact?.selectedAvatar?.cacheUrl ?? ""
        animateBorder: entry.__ringing || entry.__inCall
        isRinging: entry.__ringing
        tip: entry.__ringing ? qsTr("Ringing") : entry.__inCall ? qsTr("In call") : ""
        style: AvatarStyle {
            frameBackgroundColor: CurrentStyle.object.avatar.frameBackgroundColor
            frameBorderColor: entry.__ringing ? entry.__basicsStyle.incomingColor
                              : entry.__inCall ? entry.__basicsStyle.hangupColor
                              : CurrentStyle.object.avatar.frameBorderColor
        }
        onClicked: entry.__optionsBar().showDetails()
    }

    Column {
        anchors {
            left: picture.right
            right: callButtons.left
            leftMargin: 10
            rightMargin: 6
        }
        y: picture.y + (picture.height - height) / 2
        spacing: 2

        Components.Label {
            objectName: "entryName"
            width: parent.width
            text: entry.fullName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Fonts.medium
            font.pixelSize: 14
            opacity: entry.__status === ContactStatus.Unavailable ? 0.5 : 1
        }

        Components.Label {
            objectName: "busyText"
            width: parent.width
            visible: entry.__busyTextShown
            text: entry.__ringing ? qsTr("Ringing") : qsTr("In call")
            font.pixelSize: 12
            opacity: 0.7
        }

        // A user's profile in effect, and the next planned one unless the
        // compact mode leaves no room.
        ActiveEvent {
            objectName: "activeEvent"
            width: parent.width
            visible: !entry.__busyTextShown && (entry.contact?.isUser ?? false)
            entry: visible ? entry.contact : null
        }

        NextEvent {
            objectName: "nextEvent"
            width: parent.width
            hidden: entry.__busyTextShown || entry.__compact
            entry: entry.contact
        }
    }

    ContactCallButtons {
        id: callButtons
        anchors.right: parent.right
        anchors.rightMargin: 8
        y: picture.y + (picture.height - height) / 2
        contact: entry.contact
        transferEvent: "contactList_transferButton"
        transferNumberEvent: "contactList_transferSpecificNumber"
        callEvent: "contactList_callDefaultNumber"
        callNumberEvent: "contactList_callSpecificNumber"
    }

    // The action bar, made the first time it is needed and then kept: most
    // entries of a list never expand. Untyped: Qt 6.4 crashes making the
    // meta object of a function that returns a type of this module.
    function __optionsBar() {
        if (optionsBar.status === Loader.Null)
            optionsBar.setSource("qrc:///ui/ModuleSpecificComponents/Contacts/OptionsBar.qml", { contact: contact })
        return optionsBar.item as OptionsBar
    }

    function __followExpanded() {
        if (expanded)
            __optionsBar()
    }

    onExpandedChanged: __followExpanded()
    Component.onCompleted: __followExpanded()

    Loader {
        id: optionsBar
        anchors.horizontalCenter: parent.horizontalCenter
        y: picture.y + picture.height + 12
        visible: entry.expanded
    }
    Binding {
        target: optionsBar.item
        property: "contact"
        value: entry.contact
        when: optionsBar.status === Loader.Ready
    }
}
