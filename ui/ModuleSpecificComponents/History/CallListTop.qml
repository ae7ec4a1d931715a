import QtQuick
import Components as Components

// The call list's header, made outside the list's document: Qt 6.4 makes a
// list's header, footer and sections in a context of their own, which a
// component bound to its document refuses.
Component {
    Components.MoveTopButton {}
}
