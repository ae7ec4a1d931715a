import QtQuick

// A waiting caller's row; the callers list shows the multi-line one, which
// is the same row.
CallerMultilineDelegate {
}
