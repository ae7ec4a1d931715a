import QtQuick
import QtTest
import zuv.utility 1.0
import "qrc:/ui/Components"

Item {
    id: basics

    Row {
        id: row
        SvgIcon { id: emptyIcon }
        SvgIcon { id: closeIcon; source: ZUVUtility.getImage("close.svg"); iconSize: 16 }
    }

    Label { id: label; text: "Label" }

    TestCase {
        name: "Basics"
        when: windowShown

        function test_emptyIconTakesNoRoom() {
            compare(emptyIcon.visible, false)
            compare(row.implicitWidth, 16)
        }

        function test_labelColourFollowsState() {
            const style = label.componentStyle
            compare(label.color, style.textNormalColor)
            label.error = true
            compare(label.color, style.textErrorColor)
            label.enabled = false
            compare(label.color, style.textDisabledColor)
        }
    }
}
