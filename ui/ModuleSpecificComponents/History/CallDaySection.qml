import QtQuick
import Components as Components

// A day of the call list, made outside the list's document (see CallListTop).
Component {
    Components.ListSection1 {
        required property string section

        width: ListView.view.width
        height: 44
        expandable: false
        text: section
    }
}
