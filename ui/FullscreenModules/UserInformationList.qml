import QtQuick
import QtQuick.Layouts
import zuv.objects 1.0
import zuv.contacts
import Components as Components

// A header and the values under it, shown only when there are values.
ColumnLayout {
    id: informationList

    property string title: ""
    property var model: null
    // A value before the model's, e.g. a user's extension.
    property string firstValue: ""

    visible: (model?.count ?? 0) > 0 || firstValue !== ""
    spacing: 2

    Components.Label {
        text: informationList.title
        font.pixelSize: 13
    }

    Components.SelectableTextLine {
        Layout.fillWidth: true
        visible: informationList.firstValue !== ""
        text: informationList.firstValue
    }

    Repeater {
        model: informationList.model

        Components.SelectableTextLine {
            required property ZUVField listItem
            Layout.fillWidth: true
            text: listItem?.value ?? ""
        }
    }
}
