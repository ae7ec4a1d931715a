import QtQuick

// What the interface-text check must find (lines marked "bare") and leave.
Item {
    property string title: "Settings" // bare
    property string emptyText: ""
    property string fileName: "record.mp3"
    property var entries: [
        { id: "help", text: "Help", icon: "help.svg" }, // bare
        { id: "docs", text: qsTr("Documentation") }
    ]
    property var messages: ({ "key": qsTr("Known") })
    property string counterText: count > 99 ? "99+" : count
    property int count: 0

    Text {
        objectName: "status"
        text: visible ? qsTr("Connected")
                      : "Not connected" // bare
        color: "white"
    }
    Text {
        text: parent.objectName === "status" ? qsTr("Yes") : qsTr("No")
        ToolTip.text: "More about it" // bare
    }
    Text {
        text: Qt.formatDate(new Date(), "dd MMM") + "\u{1F5BC}"
        font.family: "Inter"
    }
    Text {
        property var table: ({ a: 1 })
        text: {
            if (table["a"] === 1)
                return "One" // bare
            return qsTr("Other").arg(/\d+ items/.test("3 items"))
        }
    }
    Text { placeholderText: enabled ? "Type here" : qsTr("Disabled") } // bare
}
