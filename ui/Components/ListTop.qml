import QtQuick

// A paged list's header, made outside the list's document: Qt 6.4 makes a
// list's header, footer and sections in a context of their own, which a
// component bound to its document refuses.
Component {
    MoveTopButton {}
}
