import QtQuick
import "qrc:/Styles/Styles/Templates/Global"
import "qrc:/Styles/Styles/Templates/Components"
import "qrc:/Styles/Styles/Templates/Complex"

// Every group that views read, with the settings that both themes share.
// A group bound to another group (or to another group's member) is that very
// object, so a change through either name shows under both.
QtObject {
    id: root

    property AppStyle app: AppStyle {}
    readonly property BasicsStyle basics: BasicsStyle {}
    property ModuleStyle module: ModuleStyle {}
    property Images images: Images {}
    property TrayNotificationStyle trayNotification: TrayNotificationStyle {
        closeButton: root.button4
        button: ButtonStyle {
            backgroundNormalColor: "#3F3F3F"
            backgroundPressedColor: "#F9F9F9"
            backgroundHoveredColor: "#333333"
            textNormalColor: "#F9F9F9"
            textPressedColor: "#3F3F3F"
            textHoveredColor: "#F9F9F9"
        }
    }
    property ButtonsBarStyle buttonsBar: ButtonsBarStyle {}
    property MovableCallDelegateStyle movableCallDelegate: MovableCallDelegateStyle {
        selectedBorderColor: root.app.accentColor
        extraPartiesColor: root.app.accentColor
    }
    property WebchatTabDelegateStyle webchatTabDelegate: WebchatTabDelegateStyle {}
    property MediaPlayerStyle mediaPlayer: MediaPlayerStyle {}
    property CallTravelStyle callTravel: CallTravelStyle {
        iconBackgroundColor: root.app.accentColor
        lineColor: root.app.accentColor
    }
    // The main window's search field.
    property SearchBarStyle mainSearchBar: SearchBarStyle {}
    // The search fields of voicemails, history and recordings.
    property SearchBarStyle searchBar: SearchBarStyle {}
    property EmojiPickerStyle emojiPickerStyle: EmojiPickerStyle {
        tabBarStyle: root.tabBar
    }
    property SchedulerStyle scheduler: SchedulerStyle {}
    property MessageInputStyle messageInput: MessageInputStyle {
        dropdown: root.dropdownForDarkBackground
        input: root.defaultSingleLineInput
        button: root.toolButton5
    }
    property MessageInputStyle notificationInput: MessageInputStyle {
        dropdown: root.dropdownForDarkBackground
        input: TextInputStyle {
            placeholderTextColor: "#6E6E6E"
            textColor: "#222222"
        }
        button: ButtonStyle {
            iconNormalColor: "#606060"
            iconPressedColor: "#222222"
            iconHoveredColor: "#333333"
            iconDisabledColor: "#606060"
        }
    }
    property SideMenuStyle sideMenu: SideMenuStyle {
        dropdown: root.dropdownForLightBackground
        button: ButtonStyle {
            iconNormalColor: "#777777"
            iconPressedColor: "#222222"
            iconHoveredColor: "#222222"
            iconDisabledColor: "#999999"
            textNormalColor: "#777777"
            textPressedColor: "#222222"
            textHoveredColor: "#222222"
            textDisabledColor: "#999999"
        }
    }
    property TabBarStyle tabBar: TabBarStyle {
        highlightColor: root.app.accentColor
        lineColor: "#E2E2E2"
        buttonStyle: root.toolButton4
    }
    property ButtonStyle defaultButtonStyle: ButtonStyle {}
    property ButtonStyle fullscreenButtonStyle: ButtonStyle {}
    // The answer and hang-up buttons of the call views, the same in both themes.
    property ButtonStyle answerButton: ButtonStyle {
        backgroundNormalColor: root.basics.answerColor
        backgroundPressedColor: Qt.darker(root.basics.answerColor, 1.2)
        backgroundHoveredColor: Qt.lighter(root.basics.answerColor, 1.15)
        backgroundDisabledColor: "#D1D1D1"
    }
    // The other round buttons of the call views: hold, transfer.
    property ButtonStyle callButton: ButtonStyle {
        backgroundNormalColor: "#FFFFFF"
        backgroundPressedColor: "#E5E5E5"
        backgroundHoveredColor: "#EFEFEF"
        backgroundDisabledColor: "#F3F3F3"
        iconNormalColor: "#505050"
        iconPressedColor: "#222222"
        iconHoveredColor: "#222222"
        iconDisabledColor: "#B7B7B7"
    }
    property ButtonStyle hangupButton: ButtonStyle {
        backgroundNormalColor: root.basics.hangupColor
        backgroundPressedColor: Qt.darker(root.basics.hangupColor, 1.2)
        backgroundHoveredColor: Qt.lighter(root.basics.hangupColor, 1.1)
        backgroundDisabledColor: "#D1D1D1"
    }
    // The CRM buttons under a call's name: a small label, white text.
    property ButtonStyle integrationButton: ButtonStyle {
        radius: 5
        backgroundNormalColor: "#606060"
        backgroundHoveredColor: "#3D3D3D"
        backgroundPressedColor: "#999999"
    }
    property ButtonStyle button2: ButtonStyle {}
    property ButtonStyle button3: ButtonStyle {}
    // Back and previous buttons.
    property ButtonStyle button4: ButtonStyle {}
    // White or grey buttons: all callers, add a contact, create a chat, queue preferences.
    property ButtonStyle button5: ButtonStyle {}
    // The call history's filters: plain while off, filled while on.
    property ButtonStyle historyFilterButton: ButtonStyle {}
    property ButtonStyle defaultToolButton: ButtonStyle {}
    property ButtonStyle toolButton2: ButtonStyle {}
    // The list switcher: chats, contacts, calls, queues.
    property ButtonStyle toolButton4: ButtonStyle {}
    // The options bar of contact delegates.
    property ButtonStyle toolButton5: ButtonStyle {}
    property ButtonStyle switcher: ButtonStyle {
        indicatorIconNormalColor: "#FFFFFF"
        indicatorIconCheckedColor: "#FFFFFF"
        indicatorIconDisabledColor: "#FFFFFF"
    }
    property TagStyle tag: TagStyle {}
    property GroupBoxStyle groupBox: GroupBoxStyle {}
    property ScrollIndicatorStyle scrollIndicator: ScrollIndicatorStyle {}
    property ListDelegateStyle listDelegate: ListDelegateStyle {}
    property ListSectionStyle listSection: ListSectionStyle {}
    property CardMenuStyle cardMenu: CardMenuStyle {}
    property CheckBoxStyle checkBox: CheckBoxStyle {}
    property RadioButtonStyle radioButton: RadioButtonStyle {}
    property LabelStyle label: LabelStyle {}
    property ToolTipStyle toolTip: ToolTipStyle {}
    property DropdownStyle dropdownForLightBackground: DropdownStyle {}
    property DropdownStyle dropdownForDarkBackground: DropdownStyle {}
    property DropIndicatorStyle dropIndicator: DropIndicatorStyle {}
    property TextInputStyle defaultSingleLineInput: TextInputStyle {}
    property TextInputStyle defaultMultiLineInput: TextInputStyle {}
    property TextSelectionStyle textSelection: TextSelectionStyle {}
    property ProgressBarStyle progressBar: ProgressBarStyle {}
    property PageIndicatorStyle pageIndicator: PageIndicatorStyle {
        activeDotColor: root.app.accentColor
    }
    property SliderStyle slider: SliderStyle {}
    property LineStyle lineStyle: LineStyle {}
    // Every pop-up information window: exit confirmation, message templates, call merge.
    property PopupWindowStyle popupWindow: PopupWindowStyle {}
    property MenuPopupStyle defaultMenuPopupStyle: MenuPopupStyle {}
    property MenuPopupStyle menuPopupForLightBackground: MenuPopupStyle {}
    property MenuPopupStyle menuPopupForDarkBackground: MenuPopupStyle {}
    property PopupListStyle popupListForLightBackground: PopupListStyle {
        popupStyle: root.menuPopupForLightBackground
        buttonStyle.backgroundNormalColor: "#FFFFFF"
        buttonStyle.backgroundHoveredColor: "#EFEFEF"
        buttonStyle.backgroundPressedColor: "#EFEFEF"
        buttonStyle.backgroundDisabledColor: "#FFFFFF"
        buttonStyle.textNormalColor: "#3D3D3D"
        buttonStyle.textHoveredColor: "#3D3D3D"
        buttonStyle.textPressedColor: "#3D3D3D"
        buttonStyle.textDisabledColor: "#B7B7B7"
        buttonStyle.iconNormalColor: "#3D3D3D"
        buttonStyle.iconHoveredColor: "#3D3D3D"
        buttonStyle.iconPressedColor: "#3D3D3D"
        buttonStyle.iconDisabledColor: "#B7B7B7"
    }
    property PopupListStyle popupListForDarkBackground: PopupListStyle {
        popupStyle: root.menuPopupForDarkBackground
        buttonStyle.backgroundNormalColor: "#3D3D3D"
        buttonStyle.backgroundHoveredColor: "#2D2D2D"
        buttonStyle.backgroundPressedColor: "#2D2D2D"
        buttonStyle.backgroundDisabledColor: "#3D3D3D"
        buttonStyle.textNormalColor: "#FFFFFF"
        buttonStyle.textHoveredColor: "#727272"
        buttonStyle.textPressedColor: "#727272"
        buttonStyle.textDisabledColor: "#FFFFFF"
        buttonStyle.iconNormalColor: "#606060"
        buttonStyle.iconHoveredColor: "#606060"
        buttonStyle.iconPressedColor: "#606060"
        buttonStyle.iconDisabledColor: "#606060"
    }
    property DatePickerStyle datePicker: DatePickerStyle {
        popup: root.menuPopupForLightBackground
        input: root.defaultSingleLineInput
    }
    property TileStatStyle tileStat: TileStatStyle {}
    property ChatMessageStyle chatMessage: ChatMessageStyle {}
    property alias smsMessage: root.chatMessage
    // Red counters.
    property CounterStyle defaultCounter: CounterStyle {}
    // Blue counters.
    property CounterStyle counter2: CounterStyle {
        backgroundColor: "#303F99"
        borderColor: "#303F99"
    }
    property CounterStyle counter3: CounterStyle {}
    property CounterStyle counter4: CounterStyle {}
    property SplitterHandleStyle splitterHandle: SplitterHandleStyle {}
    property alias dragHandle: root.splitterHandle
    property AvatarStyle avatar: AvatarStyle {}
    property PlaceholderStyle placeholder: PlaceholderStyle {}
}
