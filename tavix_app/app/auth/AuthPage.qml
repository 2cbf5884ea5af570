import QtQuick
import Tavix

// "/auth": sign in with e-mail and password; links to registration and the password reset.
AuthFlowSampleScreen {
    id: page
    objectName: "authPage"

    property string routePath
    property var parameters: ({})
    readonly property QtObject store: shell ? (shell.provided.authStore ?? null) : null
    readonly property bool busy: store !== null && store._methodIsLoading

    function dropFocus() {
        if (Window.window)
            Window.window.contentItem.forceActiveFocus()
    }

    Column {
        x: 245
        width: parent.width - 490

        StyledText {
            objectName: "authTitle"
            accessibleRole: Accessible.Heading
            width: parent.width
            text: L10n.t.auhorisation
            textStyle: UIThemes.title20Bold
            color: UIThemes.colorWhite
            horizontalAlignment: Text.AlignHCenter
        }
        Item { width: 1; height: 18 }
        StoreField {
            reportsCaret: true
            objectName: "authEmail"
            width: parent.width
            store: page.store
            storeField: 0
            storeText: page.store ? page.store.emailText : ""
            errorKey: page.store ? page.store.errorMessageEmail : ""
            hintText: L10n.t.email
            dropWhitespace: true
            enableSuggestions: false
            autocorrect: false
            inputMethodHints: Qt.ImhEmailCharactersOnly
        }
        Item { width: 1; height: 15 }
        StoreField {
            reportsCaret: true
            objectName: "authPassword"
            width: parent.width
            store: page.store
            storeField: 1
            storeText: page.store ? page.store.passwordText : ""
            errorKey: page.store ? page.store.errorMessagePassword : ""
            hintText: L10n.t.password
            obscureText: true
            passwordToggle: true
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
