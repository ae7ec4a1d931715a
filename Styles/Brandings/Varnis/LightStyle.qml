import QtQuick
import "qrc:/Styles/Styles/Templates"

// The brand on the light theme. The default button takes the brand's second
// colour instead of the accent.
LightStyleTemplate {
    id: root

    readonly property color secondaryColor: "#fd7662"

    app.accentColor: "#1A4E64"
    app.lightAccentColor: "#E1F2F8"
    app.authFormLogoImage: "/images/Logo4.png"

    defaultButtonStyle.backgroundNormalColor: root.secondaryColor
    defaultButtonStyle.backgroundHoveredColor: root.secondaryColor
    defaultButtonStyle.iconPressedColor: root.secondaryColor
    defaultButtonStyle.textPressedColor: root.secondaryColor
}
