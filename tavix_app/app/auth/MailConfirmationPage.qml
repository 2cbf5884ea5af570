import QtQuick
import Tavix

// "/mail_confirmation": the notice after a reset (back to sign-in) or after a registration (check
// the confirmation by signing in again).
Item {
    id: page
    objectName: "mailConfirmationPage"

    property QtObject shell
    property QtObject root
    property string routePath
    property var parameters: ({})
    readonly property QtObject store: shell ? (shell.provided.authStore ?? null) : null
    readonly property bool isPasswordReset: parameters.isPasswordReset === true

    function dropFocus() {
        if (Window.window)
            Window.window.contentItem.forceActiveFocus()
    }

    Column {
        width: parent.width

        Item { width: 1; height: page.isPasswordReset ? 32 : 0 }
        Rectangle {
            objectName: "mailConfirmationCard"
            width: parent.width
            height: card.height + 48
            radius: 10
            color: "white"
            Column {
                id: card
                x: 20
                y: 24
                width: parent.width - 40
                spacing: 10
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 63
                    height: 63
                    radius: 31.5
                    color: UIThemes.connectionHistorySuccessColor
                    SvgIcon {
                        anchors.fill: parent
                        anchors.margins: 15
                        path: "assets/icons/mail_ico.svg"
                        color: "white"
                    }
                }
                StyledText {
                    objectName: "mailConfirmationMessage"
                    accessibleRole: Accessible.StaticText
                    width: parent.width
                    text: page.isPasswordReset ? L10n.t.linkForResetPassword : L10n.t.confirmationDescription
                    textStyle: UIThemes.body14Medium
                    color: "black"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                AppButton {
                    objectName: "mailConfirmationCheck"
                    visible: !page.isPasswordReset
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 300
                    title: L10n.t.checkConfirmationButton
                    type: page.store && page.store.isLoadingStatusButton ? AppButton.ButtonType.Loading
                                                                         : AppButton.ButtonType.Primary
                    hasOnPressed: true
                    onPressed: page.store.checkIsApproved()
                }
            }
        }
        Item { width: 1; height: page.isPasswordReset ? 48 : 0 }
        AuthNavigationButton {
            objectName: "mailConfirmationToSignIn"
            visible: page.isPasswordReset
            anchors.horizontalCenter: parent.horizontalCenter
            height: 30
            implicitHeight: 30
            title: L10n.t.signIn
            underline: true
            onTapped: { page.dropFocus(); page.store.openAuthScreen() }
        }
    }
}
