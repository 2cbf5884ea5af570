import QtQuick
import Tavix

// "/auth": sign in with e-mail and password; links to registration and the password reset.
AuthFlowSampleScreen {
    id: page
    objectName: "authPage"

    property string routePath
    property var parameters: ({})

    Column {
        x: 245
        width: parent.width - 490

        AuthPageTitle {
            objectName: "authTitle"
            width: parent.width
            text: L10n.t.auhorisation
        }
        Item { width: 1; height: 18 }
        AuthEmailField {
            objectName: "authEmail"
            width: parent.width
            store: page.store
        }
        Item { width: 1; height: 15 }
        AuthPasswordField {
            objectName: "authPassword"
            width: parent.width
            store: page.store
        }
        Item { width: 1; height: 15 }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 300
            AuthMainButton {
                objectName: "authSignIn"
                title: L10n.t.signIn
                busy: page.busy
                onPressed: if (!page.busy) page.store.validateLoginRequest()
            }
            Item {
                width: parent.width
                height: 45
                AuthNavigationButton {
                    objectName: "authToRegistration"
                    anchors.left: parent.left
                    title: L10n.t.registration
                    onTapped: if (!page.busy) { page.dropFocus(); page.store.openRegistrationScreen() }
                }
                AuthNavigationButton {
                    objectName: "authToReset"
                    anchors.right: parent.right
                    alignment: Qt.AlignRight
                    title: L10n.t.forgotPasswordButtonTitle
                    onTapped: if (!page.busy) { page.dropFocus(); page.store.openForgotPasswordScreen() }
                }
            }
        }
    }
}
