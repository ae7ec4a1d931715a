import QtQuick
import "qrc:/Styles/Styles/Templates/Components"

QtObject {
    property color backgroundColor: "#E5E5E5"
    property color textColor: "#777777"
    property color borderColor: "#E5E5E5"
    property ButtonStyle button: ButtonStyle {}
    property DropdownStyle dropdown: DropdownStyle {}
    property TextInputStyle input: TextInputStyle {}
}
