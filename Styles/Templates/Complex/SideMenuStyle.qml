import QtQuick
import "qrc:/Styles/Styles/Templates/Components"

QtObject {
    property color backgroundColor: "#F3F3F3"
    property color borderColor: "#F0F0F0"
    property color textColor: "#606060"
    property int radius: 18
    property AvatarStyle avatar: AvatarStyle {}
    property ButtonStyle button: ButtonStyle {}
    property DropdownStyle dropdown: DropdownStyle {}
}
