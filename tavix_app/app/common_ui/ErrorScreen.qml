import QtQuick
import Tavix

// The start-up page's body: the turning logo and, without a connection, the message and a retry.
Item {
    id: root

    property bool noInternet: false
    property bool isLoading: false
    property real windowHeight: Window.window ? Window.window.height : height

    signal retry()

    // The message and the retry are made the first time they are needed, and then kept.
    property bool offered: false
    onNoInternetChanged: if (noInternet) offered = true
    Component.onCompleted: if (noInternet) offered = true

    Column {
        y: root.windowHeight * 0.10 + root.windowHeight * 0.15
        width: root.width
        LoadingLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            logoSize: 128
            height: 250
        }
        Loader {
            active: root.offered
            visible: root.noInternet && !root.isLoading
            x: 50
            width: parent.width - 100
            sourceComponent: Column {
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
}
