import QtQuick

// The brand's colours and the sign-in screen's images. Image names are paths
// in the installed assets folder; an empty one means no image.
QtObject {
    property color accentColor: "#EA5B0C"
    property color lightAccentColor: "#FDF2E1"
    property color canvasBackgroundColor: "#FAFAFA"
    property color authBackgroundColor: accentColor
    property string authFormBackgroundImage: ""
    property string authFormLogoImage: "/images/logo5.png"
}
