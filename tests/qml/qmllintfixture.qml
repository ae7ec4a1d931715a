import QtQuick
import Styles
import Components as Components

// The cases of the qmllint check: the members of typed style groups resolve,
// a caller passes a group of the component's type; a misspelt member, a
// member of an untyped object, a group of another type (also passed to a
// component), an unknown type and an unqualified access fail.
Item {
    id: fixture

    property ButtonStyle style: CurrentStyle.object.button5
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate
    property QtObject record: null
    property int outer: 1

    property color declared: style.textNormalColor
    property color throughAnId: fixture.__style.textNormalColor
    property color nested: CurrentStyle.object.popupListForLightBackground.buttonStyle.textNormalColor
    property color misspelt: style.textNormalColour // fails
    property color notAStyle: record.textNormalColor // fails
    property AvatarStyle otherShape: CurrentStyle.object.button5 // fails

    Components.ToolButton {
        style: fixture.style
    }
    Components.CheckBox {
        style: CheckBoxStyle {
            textNormalColor: "#B7B7B7"
        }
    }
    Components.ToolButton { style: CurrentStyle.object.avatar } // fails
    Textt {} // fails
    Item {
        property int inner: outer // fails
    }
}
