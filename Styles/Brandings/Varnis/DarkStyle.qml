import QtQuick
import "qrc:/Styles/Styles/Templates"

// The brand on the dark theme: its logo, and its accent on the switches,
// lightened to stand out on the dark faces (the theme's own accent is
// near black).
DarkStyleTemplate {
    app.authFormLogoImage: "/images/Logo4.png"

    switcher.backgroundCheckedColor: "#3C8DAD"
}
