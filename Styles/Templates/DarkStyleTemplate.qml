import QtQuick
import "qrc:/Styles/Styles/Templates/Components"

// The dark theme: what it changes of the shared template.
StyleTemplate {
    id: root

    app.accentColor: "#151515"
    app.canvasBackgroundColor: "#141414"
    app.lightAccentColor: "#2C2E33"

    module.backgroundColor1: "#222222"
    module.backgroundColor2: "#222222"
    module.borderColor: "#3E3E3E"
    module.defaultTextColor: "#FFFFFF"
    module.defaultIconColor: "#FFFFFF"
    module.headerTextColor: "#FFFFFF"
    module.headerBackgroundColor: "#3E3E3E"
    module.headerButtonStyle: root.toolButton4

    trayNotification.backgroundColor: "#3B3B3B"
    trayNotification.iconBackgroundColor: "#FFFFFF"
    trayNotification.iconColor: "#2E2E2E"
    trayNotification.textColor: "#D9D9D9"
    trayNotification.borderColor: "#4F4F4F"
    // The reply field of a message notice sits on the notice's dark face.
    trayNotification.input.textColor: "#D9D9D9"
    trayNotification.input.placeholderTextColor: "#8A8A8A"
    trayNotification.input.headlightLineNormalColor: "#5A5A5A"
    trayNotification.input.headlightLineActiveColor: "#D9D9D9"
    trayNotification.button: ButtonStyle {
        backgroundNormalColor: "#F9F9F9"
        backgroundPressedColor: "#2E2E2E"
        backgroundHoveredColor: "#999999"
        textNormalColor: "#2E2E2E"
        textPressedColor: "#F9F9F9"
        textHoveredColor: "#2E2E2E"
    }

    buttonsBar.backgroundColor: "#3B3B3B"

    movableCallDelegate.backgroundNormalColor: "#151515"
    movableCallDelegate.backgroundPressedColor: "#222222"
    movableCallDelegate.borderColor: "#3E3E3E"
    movableCallDelegate.extraPartiesColor: "#B7B7B7"

    // Lighter while hovered: darker would sink into the dark call row.
    integrationButton.backgroundNormalColor: "#4A4A4A"
    integrationButton.backgroundHoveredColor: "#606060"
    integrationButton.backgroundPressedColor: "#777777"

    webchatTabDelegate.backgroundNormalColor: "#151515"
    webchatTabDelegate.backgroundPressedColor: "#222222"
    webchatTabDelegate.borderColor: "#3E3E3E"

    mediaPlayer.backgroundColor: "#151515"
    mediaPlayer.textColor: "#FFFFFF"

    callTravel.iconColor: "#FFFFFF"
    callTravel.iconBackgroundColor: "#181818"
    callTravel.lineColor: "#181818"
    callTravel.textColor: "#FFFFFF"
    callTravel.haloColor: "#B7B7B7"

    mainSearchBar.backgroundColor: "#151515"
    mainSearchBar.borderColor: "#464646"
    mainSearchBar.textColor: "#FFFFFF"
    mainSearchBar.placeholderTextColor: "#777777"
    mainSearchBar.iconColor: "#B7B7B7"
    mainSearchBar.button1: root.button5
    mainSearchBar.button2: root.toolButton4

    searchBar: root.mainSearchBar

    emojiPickerStyle.backgroundColor: "#262626"
    emojiPickerStyle.borderColor: "#2D2D2D"
    emojiPickerStyle.itemBackgroundSelectedColor: "#1C1C1C"

    scheduler.backgroundNormal1Color: "#222222"
    scheduler.backgroundNormal2Color: "#3B3B3B"
    scheduler.text1Color: "#B7B7B7"
    scheduler.text2Color: "#B7B7B7"
    scheduler.textDisabledColor: "#777777"
    scheduler.selectionColor: "#CCCCCC"

    messageInput.backgroundColor: "#151515"
    messageInput.textColor: "#FFFFFF"
    messageInput.borderColor: "#3E3E3E"
    messageInput.button: ButtonStyle {
        iconNormalColor: "#777777"
        textNormalColor: "#777777"
    }

    sideMenu.backgroundColor: "#151515"
    sideMenu.borderColor: "#3E3E3E"
    sideMenu.textColor: "#FFFFFF"
    sideMenu.button.iconNormalColor: "#B7B7B7"
    sideMenu.button.iconPressedColor: "#FFFFFF"
    sideMenu.button.iconHoveredColor: "#FFFFFF"
    sideMenu.button.textNormalColor: "#B7B7B7"
    sideMenu.button.textPressedColor: "#FFFFFF"
    sideMenu.button.textHoveredColor: "#FFFFFF"
    sideMenu.button.textDisabledColor: "#B7B7B7"

    tabBar.highlightColor: "#777777"
    tabBar.lineColor: "#292929"

    defaultButtonStyle.backgroundNormalColor: "#2A2A2A"
    defaultButtonStyle.backgroundHoveredColor: "#2A2A2A"
    defaultButtonStyle.backgroundDisabledColor: "#3A3A3A"
    defaultButtonStyle.iconPressedColor: "#2A2A2A"
    defaultButtonStyle.textPressedColor: "#2A2A2A"

    callButton.backgroundNormalColor: "#2A2A2A"
    callButton.backgroundPressedColor: "#1C1C1C"
    callButton.backgroundHoveredColor: "#333333"
    callButton.backgroundDisabledColor: "#3A3A3A"
    callButton.iconNormalColor: "#FFFFFF"
    callButton.iconPressedColor: "#FFFFFF"
    callButton.iconHoveredColor: "#FFFFFF"
    callButton.iconDisabledColor: "#818181"

    fullscreenButtonStyle.iconNormalColor: "#B7B7B7"
    fullscreenButtonStyle.iconDisabledColor: "#555555"
    fullscreenButtonStyle.textNormalColor: "#B7B7B7"
    fullscreenButtonStyle.textDisabledColor: "#B7B7B7"

    button2.backgroundNormalColor: "#2A2A2A"
    button2.backgroundHoveredColor: "#B7B7B7"
    button2.backgroundPressedColor: "#B7B7B7"
    button2.backgroundDisabledColor: "#D1D1D1"
    button2.iconPressedColor: "#2A2A2A"
    button2.textNormalColor: "#FFFFFF"
    button2.textHoveredColor: "#2A2A2A"
    button2.textPressedColor: "#2A2A2A"

    button3.backgroundNormalColor: "#272727"
    button3.backgroundHoveredColor: "#272727"
    button3.backgroundDisabledColor: "#1A1A1A"
    button3.iconPressedColor: "#272727"
    button3.iconDisabledColor: "#818181"
    button3.textPressedColor: "#272727"

    button4.iconNormalColor: "#B7B7B7"
    button4.iconPressedColor: "#B7B7B7"
    button4.iconHoveredColor: "#777777"
    button4.iconDisabledColor: "#555555"
    button4.textNormalColor: "#B7B7B7"
    button4.textHoveredColor: "#777777"
    button4.textPressedColor: "#B7B7B7"
    button4.textDisabledColor: "#555555"

    button5.borderNormalColor: "#2D2D2D"
    button5.backgroundPressedColor: "#161616"
    button5.backgroundHoveredColor: "#161616"
    button5.backgroundNormalColor: "#222222"
    button5.textNormalColor: "#FFFFFF"
    button5.textHoveredColor: "#B7B7B7"
    button5.textPressedColor: "#B7B7B7"
    button5.textDisabledColor: "#606060"

    defaultToolButton.iconPressedColor: "#2A2A2A"
    defaultToolButton.iconDisabledColor: "#929599"

    toolButton2.iconPressedColor: "#262626"
    toolButton2.iconHoveredColor: "#B7B7B7"
    toolButton2.iconDisabledColor: "#555555"

    toolButton4.iconNormalColor: "#B7B7B7"
    toolButton4.iconPressedColor: "#FFFFFF"
    toolButton4.iconHoveredColor: "#FFFFFF"
    toolButton4.iconDisabledColor: "#555555"
    toolButton4.textNormalColor: "#B7B7B7"
    toolButton4.textHoveredColor: "#FFFFFF"
    toolButton4.textPressedColor: "#FFFFFF"
    toolButton4.textDisabledColor: "#B7B7B7"
    toolButton4.borderNormalColor: "#4A4A4A"
    toolButton4.borderPressedColor: "#4A4A4A"
    toolButton4.borderHoveredColor: "#4A4A4A"
    toolButton4.borderDisabledColor: "#4A4A4A"

    // Off: a track that shows on the dark faces; on: brighter than off;
    // disabled: dimmer than both, so it never reads as on.
    switcher.backgroundNormalColor: "#707070"
    switcher.backgroundCheckedColor: "#B7B7B7"
    switcher.backgroundDisabledColor: "#3A3A3A"
    switcher.indicatorIconNormalColor: "#FFFFFF"
    switcher.indicatorIconDisabledColor: "#818181"

    tag.backgroundNormalColor: "#2A2A2A"
    tag.backgroundHoveredColor: "#2A2A2A"
    tag.backgroundPressedColor: "#2A2A2A"
    tag.borderColor: "#3A3A3A"
    tag.textNormalColor: "#E5E5E5"
    tag.textHoveredColor: "#E5E5E5"
    tag.textPressedColor: "#E5E5E5"
    tag.iconNormalColor: "#B7B7B7"
    tag.iconHoveredColor: "#B7B7B7"
    tag.iconPressedColor: "#B7B7B7"

    groupBox.textNormalColor: "#B7B7B7"
    groupBox.textDisabledColor: "#555555"
    groupBox.lineColor: "#2D2D2D"

    listDelegate.backgroundNormalColor: "transparent"
    listDelegate.backgroundHoveredColor: "#1F1F1F"
    listDelegate.backgroundPressedColor: "#1C1C1C"
    listDelegate.backgroundDisabledColor: "transparent"
    listDelegate.textNormalColor: "#FFFFFF"
    listDelegate.textHoveredColor: "#FFFFFF"
    listDelegate.textPressedColor: "#727272"
    listDelegate.textDisabledColor: "#B7B7B7"
    listDelegate.subTextNormalColor: "#B7B7B7"
    listDelegate.iconNormalColor: "#FFFFFF"
    listDelegate.iconPressedColor: "#606060"
    listDelegate.iconHoveredColor: "#FFFFFF"
    listDelegate.iconDisabledColor: "#606060"
    listDelegate.borderColor: "#3E3E3E"

    listSection.textColor: "#B7B7B7"
    listSection.headlightLineColor: "transparent"

    cardMenu.cardBorderColor: "#3E3E3E"
    cardMenu.cardBorderDisabledColor: "#262626"
    cardMenu.iconAreaColor: "#3E3E3E"
    cardMenu.iconAreaDisabledColor: "#262626"
    cardMenu.iconColor: "#FFFFFF"
    cardMenu.iconDisabledColor: "#606060"
    cardMenu.contentAreaColor: "#222222"
    cardMenu.contentAreaDisabledColor: "#191919"
    cardMenu.titleColor: "#FFFFFF"
    cardMenu.titleDisabledColor: "#B7B7B7"
    cardMenu.descriptionColor: "#B7B7B7"
    cardMenu.descriptionDisabledColor: "#B7B7B7"

    checkBox.indicatorBackgroundNormalColor: "transparent"
    checkBox.indicatorBackgroundCheckedColor: "#181818"
    checkBox.indicatorIconNormalColor: "#FFFFFF"
    checkBox.indicatorBorderNormalColor: "#B7B7B7"
    checkBox.indicatorBorderCheckedColor: "#181818"
    checkBox.textNormalColor: "#B7B7B7"
    checkBox.textCheckedColor: "#FFFFFF"

    radioButton.indicatorBackgroundNormalColor: "transparent"
    radioButton.indicatorBackgroundCheckedColor: "#FFFFFF"
    radioButton.indicatorBackgroundDisabledColor: "transparent"
    radioButton.indicatorIconNormalColor: "#2A2A2A"
    radioButton.indicatorIconDisabledColor: "#818181"
    radioButton.indicatorBorderCheckedColor: "#FFFFFF"
    radioButton.indicatorBorderNormalColor: "#B7B7B7"
    radioButton.indicatorBorderDisabledColor: "#818181"
    radioButton.textNormalColor: "#B7B7B7"
    radioButton.textPressedColor: "#FFFFFF"
    radioButton.textDisabledColor: "#818181"

    label.textNormalColor: "#FFFFFF"
    label.textDisabledColor: "#818181"
    label.textWarningColor: "#DE8624"
    label.textErrorColor: "#E25957"

    toolTip.backgroundColor: "#3D3D3D"
    toolTip.textColor: "#F0F0F0"

    dropdownForLightBackground.inputStyle: root.defaultSingleLineInput
    dropdownForLightBackground.dropIndicatorStyle: root.dropIndicator

    dropdownForDarkBackground.inputStyle.textColor: "#FFFFFF"
    dropdownForDarkBackground.popupListStyle: root.popupListForDarkBackground

    dropIndicator.iconNormalColor: "#FFFFFF"
    dropIndicator.iconPressedColor: "#FFFFFF"
    dropIndicator.iconHoveredColor: "#FFFFFF"
    dropIndicator.iconDisabledColor: "#818181"

    defaultSingleLineInput.textColor: "#FFFFFF"
    defaultSingleLineInput.headlightLineNormalColor: "#4A4A4A"
    defaultSingleLineInput.headlightLineActiveColor: "#4A4A4A"
    defaultSingleLineInput.disabledTextColor: "#818181"

    defaultMultiLineInput.backgroundColor: "#1C1C1C"
    defaultMultiLineInput.textColor: "#FFFFFF"
    defaultMultiLineInput.placeholderTextColor: "#777777"
    defaultMultiLineInput.headlightLineActiveColor: "#E5E5E5"
    defaultMultiLineInput.headlightLineNormalColor: "#B7B7B7"

    textSelection.lightSelectionBackgroundColor: "#FFFFFF"
    textSelection.darkSelectionBackgroundColor: "#FFFFFF"
    textSelection.lightSelectedTextColor: "#262626"
    textSelection.darkSelectedTextColor: "#262626"

    progressBar.backgroundColor: "#181818"
    progressBar.progressColor: "#FFFFFF"

    pageIndicator.dotColor: "#3E3E3E"

    slider.backgroundColor: "#494949"
    slider.progressColor: "#181818"
    slider.handleBorderColor: "#181818"
    slider.handleBackgroundColor: "#B7B7B7"

    lineStyle.normalColor: "#2D2D2D"

    popupWindow.formBackgroundColor: "#222222"
    popupWindow.formBorderColor: "#3E3E3E"
    popupWindow.defaultTextColor: "#FFFFFF"

    menuPopupForLightBackground.borderColor: "#2D2D2D"
    menuPopupForLightBackground.backgroundColor: "#262626"

    menuPopupForDarkBackground.borderColor: "#2D2D2D"
    menuPopupForDarkBackground.backgroundColor: "#262626"

    popupListForLightBackground.buttonStyle.backgroundNormalColor: "#262626"
    popupListForLightBackground.buttonStyle.backgroundHoveredColor: "#1C1C1C"
    popupListForLightBackground.buttonStyle.backgroundPressedColor: "#1C1C1C"
    popupListForLightBackground.buttonStyle.backgroundDisabledColor: "#262626"
    popupListForLightBackground.buttonStyle.textNormalColor: "#FFFFFF"
    popupListForLightBackground.buttonStyle.textHoveredColor: "#727272"
    popupListForLightBackground.buttonStyle.textPressedColor: "#727272"
    popupListForLightBackground.buttonStyle.textDisabledColor: "#606060"
    popupListForLightBackground.buttonStyle.iconNormalColor: "#FFFFFF"
    popupListForLightBackground.buttonStyle.iconHoveredColor: "#606060"
    popupListForLightBackground.buttonStyle.iconPressedColor: "#606060"
    popupListForLightBackground.buttonStyle.iconDisabledColor: "#606060"
    popupListForLightBackground.subTextNormalColor: "#B7B7B7"
    popupListForLightBackground.subTextPressedColor: "#606060"

    popupListForDarkBackground.buttonStyle: root.popupListForLightBackground.buttonStyle

    datePicker.itemBackgroundColor1: "#222222"
    datePicker.itemBackgroundColor2: "#3B3B3B"
    datePicker.itemBackgroundSelectedColor: "#CCCCCC"
    datePicker.itemNormalTextColor: "#B7B7B7"
    datePicker.itemSelectedTextColor: "#262626"

    tileStat.backgroundColor: "#2D2D2D"
    tileStat.borderColor: "#3E3E3E"
    tileStat.progressBackgroundColor: "#232323"
    tileStat.progressColor: "#FFFFFF"
    tileStat.valueTextColor1: "#FFFFFF"
    tileStat.valueTextColor2: "#B7B7B7"
    tileStat.legendTextColor: "#B7B7B7"

    chatMessage.ownBackgroundColor: "#2A323E"
    chatMessage.userBackgroundColor: "#22262D"
    chatMessage.borderColor: "#38404B"
    chatMessage.ownTextColor: "#FFFFFF"
    chatMessage.ownNameTextColor: "#FFFFFF"
    chatMessage.ownTimeTextColor: "#FFFFFF"
    chatMessage.userTextColor: "#FFFFFF"
    chatMessage.userNameTextColor: "#FFFFFF"
    chatMessage.userTimeTextColor: "#FFFFFF"
    chatMessage.footerTextColor: "#FFFFFF"
    chatMessage.headerTextColor: "#FFFFFF"
    chatMessage.ownButtonStyle.iconNormalColor: "#777777"
    chatMessage.ownButtonStyle.iconHoveredColor: "#151515"
    chatMessage.ownButtonStyle.iconPressedColor: "#151515"
    chatMessage.userButtonStyle.iconNormalColor: "#181818"
    chatMessage.userButtonStyle.iconHoveredColor: "#151515"
    chatMessage.userButtonStyle.iconPressedColor: "#151515"

    counter3.backgroundColor: "#4B4B4B"
    counter3.textColor: "#FFFFFF"
    counter3.borderColor: "#3B3B3B"

    counter4.backgroundColor: "#494949"
    counter4.textColor: "#FFFFFF"
    counter4.borderColor: "#494949"

    splitterHandle.iconNormalColor: "#929599"
    splitterHandle.iconPressedColor: "#FFFFFF"
    splitterHandle.iconHoveredColor: "#FFFFFF"

    avatar.frameBackgroundColor: "#3B3B3B"
    avatar.frameBorderColor: "#3B3B3B"

    placeholder.textColor: "#777777"

    historyFilterButton.backgroundNormalColor: "#2A2A2A"
    historyFilterButton.backgroundHoveredColor: "#3A3A3A"
    historyFilterButton.backgroundPressedColor: "#B7B7B7"
    historyFilterButton.borderPressedColor: "#B7B7B7"
    historyFilterButton.textNormalColor: "#FFFFFF"
    historyFilterButton.textHoveredColor: "#FFFFFF"
    historyFilterButton.textPressedColor: "#2A2A2A"
}
