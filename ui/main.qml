import QtQuick
import QtQuick.Window

Window {
    id: rootWindow

    width: 952
    height: 762
    visible: true
    title: PRODUCT_NAME
}
