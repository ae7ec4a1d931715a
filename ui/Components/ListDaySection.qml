import QtQuick

// A day of a list, made outside the list's document (see ListTop).
Component {
    ListSection1 {
        required property string section

        width: ListView.view.width
        height: 44
        expandable: false
        text: section
    }
}
