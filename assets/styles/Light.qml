import QtQuick

// Values of the light theme that the program reads outside QML, by category
// and name. Image names are paths in this assets folder.
QtObject {
    property QtObject modulesSpecific: QtObject {
        // The assistant's avatar in chat lists.
        property string aiAvatarImage: "/images/AiAvatar.svg"
    }
}
