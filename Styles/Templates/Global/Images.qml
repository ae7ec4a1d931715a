import QtQuick

// Branded pictures, as paths in the installed assets folder.
QtObject {
    property string aiAvatarImage: "/images/AiAvatar.svg"
}
