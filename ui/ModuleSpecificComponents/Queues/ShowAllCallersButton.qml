import QtQuick

// "Show all callers" with a right arrow.
Rectangle {
    id: showAllCallersButton

    signal clicked()

    height: 28
}
