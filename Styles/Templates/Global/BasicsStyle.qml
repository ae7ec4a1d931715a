import QtQuick

// Signal colours that mean the same in every theme; no layer changes them.
QtObject {
    readonly property color errorColor: "#E25957"
    readonly property color successColor: "#4BAA50"
    readonly property color warningColor: errorColor
    readonly property color hangupColor: errorColor
    readonly property color favoriteColor: "#DE8624"
    readonly property color incomingColor: favoriteColor
    readonly property color todayColor: favoriteColor
    readonly property color answerColor: "#4BAA50"
}
