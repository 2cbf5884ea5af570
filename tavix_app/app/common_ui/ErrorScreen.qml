import QtQuick
import Tavix

// The start-up page's body: the turning logo and, without a connection, the message and a retry.
Item {
    id: root

    property bool noInternet: false
    property bool isLoading: false
    property real windowHeight: Window.window ? Window.window.height : height

    signal retry()

    Column {
        y: root.windowHeight * 0.10 + root.windowHeight * 0.15
        width: root.width
        LoadingLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            logoSize: 128
            height: 250
        }
        Column {
            visible: root.noInternet && !root.isLoading
            x: 50
            width: parent.width - 100
            spacing: 24
            StyledText {
                objectName: "error_screen_message"
                accessibleRole: Accessible.StaticText
                width: parent.width
                text: L10n.t.errorNoInternetMessage
                textStyle: UIThemes.textStyle(500, "caption12Medium")
                color: UIThemes.colorWhite
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            AppButton {
                objectName: "error_screen_retry"
                width: parent.width
                type: AppButton.ButtonType.Secondary
                title: L10n.t.updateButtonTitle
                hasOnPressed: true
                onPressed: root.retry()
            }
        }
    }
}
