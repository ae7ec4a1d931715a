import QtQuick

// The inside of the rounded card it sits in, square and in the card's own
// colour. Drawn opaque, it hides the card's inside and what lies under it
// from the renderer's depth test, so those pixels are not blended on every
// frame; the rounded edge stays the card's. Not drawn for a translucent
// colour, which would blend twice, nor for a square card, opaque already.
// A card with a gradient takes none.
Rectangle {
    id: cardFill

    readonly property Rectangle __card: parent as Rectangle
    readonly property real __inset: __card ? Math.max(__card.radius, __card.border.width) : 0

    x: __inset
    y: __inset
    width: (__card?.width ?? 0) - 2 * __inset
    height: (__card?.height ?? 0) - 2 * __inset
    color: __card?.color ?? "transparent"
    visible: (__card?.radius ?? 0) > 0 && color.a === 1
}
