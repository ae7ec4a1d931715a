import QtQuick
import Styles
import Components

// The text inputs, the selectable texts and the date picker, for screenshots.
Item {
    id: page

    // Texts of the page's own in the style's colour; the components leave it to the caller.
    readonly property color textColor: CurrentStyle.object.module.defaultTextColor

    width: 920
    implicitHeight: flow.implicitHeight + 40

    component Caption: Text {
        font.family: Fonts.regular
        font.pixelSize: 11
        color: "#888888"
    }

    Flow {
        id: flow
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 24

        Column {
            spacing: 6
            Caption { text: "LineEdit" }
            LineEdit { width: 260; placeholderText: "Underlined" }
            LineEdit { width: 260; frameVisible: true; text: "Framed" }
            LineEdit { width: 260; text: "Disabled"; enabled: false }
        }

        Column {
            spacing: 6
            Caption { text: "TextArea" }
            TextArea {
                width: 260
                frameVisible: true
                multilinePlaceholder: "A placeholder that wraps over more than one line of the field"
            }
            TextArea { width: 260; frameVisible: true; text: "Two lines\nof text" }
        }

        Column {
            spacing: 6
            Caption { text: "SearchBar" }
            SearchBar { width: 400 }
            SearchBar { width: 400; text: "alice"; removeAllVisible: false }
        }

        Column {
            spacing: 6
            Caption { text: "SelectableTextLine, SelectableTextArea" }
            SelectableTextLine { width: 180; color: page.textColor; text: "A long line that is elided at the right" }
            SelectableTextArea {
                color: page.textColor
                width: 260
                text: "Rich <b>text</b> with a <a href=\"https://example.invalid\">link</a>, wrapped over lines."
            }
        }

        Column {
            spacing: 6
            Caption { text: "TextSlider" }
            TextSlider { width: 160; color: page.textColor; text: "A text too wide for its slider" }
            TextSlider { color: page.textColor; text: "Fits" }
        }

        Column {
            spacing: 6
            Caption { text: "DatePicker, DayOfWeekView" }
            DatePicker { width: 220; header: "Start date"; currentDate: new Date(2026, 2, 15) }
            DayOfWeekView { width: 360; height: 44; beginOfWeek: new Date(2026, 2, 9) }
        }
    }
}
