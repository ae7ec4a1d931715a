import QtQuick

QtObject {
    property TextInputStyle inputStyle: TextInputStyle {}
    property PopupListStyle popupListStyle: PopupListStyle {}
    property DropIndicatorStyle dropIndicatorStyle: DropIndicatorStyle {}
}
