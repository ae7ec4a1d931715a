import QtQuick
import QtQuick.Layouts

Item {
    Layout.fillHeight: true
}
