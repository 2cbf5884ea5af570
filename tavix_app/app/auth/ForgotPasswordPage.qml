import QtQuick
import Tavix

// "/forgot_password": asks for a recovery link, then holds the button back for 59 s.
AuthFlowSampleScreen {
    id: page
    objectName: "forgotPasswordPage"

    property string routePath
    property var parameters: ({})
    readonly property bool resetEnabled: store !== null
                                         && AuthText.resetButtonEnabled(store._isButtonForgetShowed, store._isTimerFinished)

    Column {
        x: 245
        width: parent.width - 490

        AuthPageTitle {
            objectName: "forgotPasswordTitle"
            width: parent.width
            text: L10n.t.forgotPasswordTitle
        }
        Item { width: 1; height: 18 }
        AuthEmailField {
            objectName: "forgotPasswordEmail"
            width: parent.width
            store: page.store
        }
        Item { width: 1; height: 15 }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 300
            AuthMainButton {
                objectName: "forgotPasswordReset"
                title: page.store ? AuthText.resetButtonLabel(page.store._isButtonForgetShowed, page.store._isTimerFinished,
                                                              page.store._secondsRemaining, L10n.t.forgotPasswordButtonTitle,
                                                              L10n.t.sendAgain, L10n.t.through, L10n.t.sec)
                                  : ""
                busy: page.busy
                // While counting: no tap, the not-allowed cursor and the dimmed gradient.
                hasOnPressed: page.resetEnabled
                mouseCursor: page.resetEnabled ? Qt.ArrowCursor : Qt.ForbiddenCursor
                opacity: page.resetEnabled || page.busy ? 1 : 0.5
                onPressed: if (!page.busy) page.store.forgotPassword()
            }
            Item {
                width: parent.width
                height: 45
                AuthNavigationButton {
                    objectName: "forgotPasswordToRegistration"
                    anchors.left: parent.left
                    title: L10n.t.registration
                    onTapped: if (!page.busy) { page.dropFocus(); page.store.openRegistrationScreen() }
                }
                AuthNavigationButton {
                    objectName: "forgotPasswordToSignIn"
                    anchors.right: parent.right
                    alignment: Qt.AlignRight
                    title: L10n.t.signIn
                    onTapped: { page.dropFocus(); page.store.clearTimer(); page.store.openAuthScreen() }
                }
            }
        }
    }
}
