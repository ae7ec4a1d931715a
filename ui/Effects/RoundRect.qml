import QtQuick
import zuv.components

// A rectangle with rounded corners and an optional border (fillColor,
// borderColor, borderWidth, radius), drawn on one quad. A small round shape
// drawn as a Rectangle takes a few hundred triangles, which a software OpenGL
// pays at every frame, and these shapes draw together in a few batches
// whatever their colours; use it for the small round shapes a view repeats
// (pictures, badges).
RoundShape {
}
