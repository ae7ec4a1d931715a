import QtQuick

// Branded pictures, as paths in the installed assets folder.
QtObject {
    property string chatGptAvatarImage: "/images/GptAvatar.svg"
}
