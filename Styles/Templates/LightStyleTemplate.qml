import QtQuick

// The light theme: what it changes of the shared template.
StyleTemplate {
    id: root

    mainSearchBar.button1: root.button5
    mainSearchBar.button2: root.toolButton5

    searchBar.backgroundColor: "#F6F6F6"
    searchBar.button1: root.button5
    searchBar.button2: root.toolButton5

    defaultButtonStyle.backgroundNormalColor: root.app.accentColor
    defaultButtonStyle.backgroundPressedColor: "#FFFFFF"
    defaultButtonStyle.backgroundHoveredColor: root.app.accentColor
    defaultButtonStyle.backgroundDisabledColor: "#D1D1D1"
    defaultButtonStyle.iconPressedColor: root.app.accentColor
    defaultButtonStyle.textPressedColor: root.app.accentColor

    fullscreenButtonStyle.iconNormalColor: "#555555"
    fullscreenButtonStyle.iconPressedColor: "#777777"
    fullscreenButtonStyle.iconHoveredColor: "#777777"
    fullscreenButtonStyle.iconDisabledColor: "#999999"
    fullscreenButtonStyle.textNormalColor: "#555555"
    fullscreenButtonStyle.textHoveredColor: "#777777"
    fullscreenButtonStyle.textPressedColor: "#777777"
    fullscreenButtonStyle.textDisabledColor: "#999999"

    button2.backgroundNormalColor: "#F3F3F3"
    button2.backgroundPressedColor: "#F3F3F3"
    button2.backgroundHoveredColor: "#DADADA"
    button2.backgroundDisabledColor: "#F3F3F3"
    button2.iconNormalColor: "#505050"
    button2.iconHoveredColor: "#222222"
    button2.iconPressedColor: "#222222"
    button2.iconDisabledColor: "#818181"
    button2.textNormalColor: "#505050"
    button2.textPressedColor: "#505050"
    button2.textHoveredColor: "#505050"

    button3: root.button2

    button4.iconNormalColor: "#505050"
    button4.iconPressedColor: "#505050"
    button4.iconHoveredColor: "#777777"
    button4.iconDisabledColor: "#818181"
    button4.textNormalColor: "#505050"
    button4.textHoveredColor: "#777777"
    button4.textPressedColor: "#505050"

    button5.backgroundPressedColor: "#E5E5E5"
    button5.backgroundHoveredColor: "#E5E5E5"
    button5.backgroundNormalColor: "#FFFFFF"
    button5.borderNormalColor: "#E5E5E5"
    button5.borderPressedColor: "#E5E5E5"
    button5.borderHoveredColor: "#E5E5E5"
    button5.borderDisabledColor: "#E5E5E5"
    button5.iconNormalColor: "#606060"
    button5.iconPressedColor: "#606060"
    button5.iconHoveredColor: "#606060"
    button5.iconDisabledColor: "#606060"
    button5.textNormalColor: "#606060"
    button5.textHoveredColor: "#404040"
    button5.textPressedColor: "#404040"
    button5.textDisabledColor: "#606060"

    defaultToolButton.iconPressedColor: "#505050"

    toolButton2.iconNormalColor: "#606060"
    toolButton2.iconPressedColor: "#3D3D3D"
    toolButton2.iconHoveredColor: "#292929"

    toolButton4.iconNormalColor: "#606060"
    toolButton4.iconPressedColor: "#404040"
    toolButton4.iconHoveredColor: "#404040"
    toolButton4.iconDisabledColor: "#B7B7B7"
    toolButton4.textNormalColor: "#606060"
    toolButton4.textHoveredColor: "#404040"
    toolButton4.textPressedColor: "#404040"
    toolButton4.textDisabledColor: "#606060"

    toolButton5.iconNormalColor: "#606060"
    toolButton5.iconPressedColor: "#3D3D3D"
    toolButton5.iconHoveredColor: "#292929"
    toolButton5.iconDisabledColor: "#B7B7B7"

    switcher.backgroundNormalColor: "#777777"
    switcher.backgroundCheckedColor: root.app.accentColor
    switcher.backgroundDisabledColor: "#B7B7B7"

    defaultMultiLineInput.backgroundColor: "#EFEFEF"
    defaultMultiLineInput.textColor: "#3D3D3D"
    defaultMultiLineInput.placeholderTextColor: "#777777"
    defaultMultiLineInput.headlightLineActiveColor: "#E5E5E5"
    defaultMultiLineInput.headlightLineNormalColor: "#E5E5E5"

    tileStat.progressColor: root.app.accentColor

    counter3.backgroundColor: "#FFFFFF"
    counter3.borderColor: "#FFFFFF"
    counter3.textColor: "#606060"

    counter4.backgroundColor: "#606060"
    counter4.borderColor: "#606060"
    counter4.textColor: "#FFFFFF"

    historyFilterButton.backgroundNormalColor: "#F3F3F3"
    historyFilterButton.backgroundHoveredColor: "#DADADA"
    historyFilterButton.backgroundPressedColor: root.app.accentColor
    historyFilterButton.borderPressedColor: root.app.accentColor
    historyFilterButton.textNormalColor: "#505050"
    historyFilterButton.textHoveredColor: "#222222"
    historyFilterButton.textPressedColor: "#FFFFFF"
}
