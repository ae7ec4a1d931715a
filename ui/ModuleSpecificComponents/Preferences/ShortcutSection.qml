import QtQuick

// A category of the Keyboard page's list, made outside the list's document:
// Qt 6.4 makes a list's sections in a context of their own, which a component
// bound to its document refuses.
Component {
    ShortcutSectionHeader {
        required property string section

        width: ListView.view.width
        category: section
    }
}
