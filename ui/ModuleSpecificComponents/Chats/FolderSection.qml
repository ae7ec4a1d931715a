import QtQuick
import Components as Components

// A folder of the room list, made outside the list's document: Qt 6.4 makes
// a list's sections in a context of their own, which a component bound to its
// document refuses.
Component {
    Components.ListSection1 {
        required property string section

        width: ListView.view.width
        expandable: false
        text: section
    }
}
