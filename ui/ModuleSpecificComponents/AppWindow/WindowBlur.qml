import QtQuick
import Qt5Compat.GraphicalEffects

// The blur over a part of the window while something shows above it. A
// document of its own, loaded by address, so that the effects module loads
// with the first blur and not with the window.
FastBlur {
    // From 0, sharp, to 1, fully blurred.
    property real amount: 0

    radius: 32 * amount
}
