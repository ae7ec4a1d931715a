import QtQuick
import "qrc:/Styles/Styles/Templates"

// The brand on the dark theme: only its logo.
DarkStyleTemplate {
    app.authFormLogoImage: "/images/Logo4.png"
}
