import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tavix

// The product logo; five quick taps open the developer access dialog.
Item {
    id: root

    property alias endpointStore: logoState.endpointStore
    readonly property alias dialog: dialog

    implicitWidth: logo.implicitWidth
    implicitHeight: logo.implicitHeight

    LogoWithNameWidgetState {
        id: logoState
        onPasswordDialogRequested: dialog.openEmpty()
        onWrongPassword: UiNavigator.showPlainSnackBar(L10n.t.wrongPassword)
        onServerSwitched: (prod) => UiNavigator.showPlainSnackBar(prod ? L10n.t.switchedToProdMessage
                                                                      : L10n.t.switchedToDevMessage)
    }

    Image {
        id: logo
        objectName: "logo_with_name"
        anchors.fill: parent
        source: "qrc:/assets/logo/logo_colorfull.png"
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    CustomInkWell {
        objectName: "logo_tap_area"
        type: CustomInkWell.Type.GestureDetector
        hasOnTap: true
        showClickCursor: false
        hoverEffect: true
        // A hidden gesture, not a control: no Tab stop, nothing in the tree.
        focusable: false
        Accessible.ignored: true
        onTapped: logoState.tap()
    }

    Dialog {
        id: dialog
        objectName: "developer_access_dialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: 320
        property bool confirmed: false
        property bool prodServer: true
        property alias passwordText: passwordField.text

        function openEmpty() {
            passwordField.text = ""
            confirmed = false
            prodServer = logoState.usingProdServer
            open()
        }
        function finish(withConfirmation) {
            confirmed = withConfirmation
            dialog.close()
        }

        onOpened: passwordField.inputItem.forceActiveFocus()
        onClosed: if (confirmed) logoState.confirm(passwordField.text)

        Connections {
            target: logoState
            function onServerChanged() { dialog.prodServer = logoState.usingProdServer }
        }

        background: Rectangle { radius: 14; color: UIThemes.darkBlue }
        // The style's own barrier is light: every modal barrier darkens the page.
        T.Overlay.modal: Rectangle { objectName: "developer_access_barrier"; color: UIThemes.barrierColor }

        header: StyledText {
            padding: 20
            text: L10n.t.developerAccessTitle
            textStyle: UIThemes.title16Bold
            color: UIThemes.colorWhite
        }

        contentItem: Column {
            spacing: 12
            CustomInputField {
                id: passwordField
                objectName: "developer_password_field"
                width: parent.width
                backgroundColor: "#FF141624"
                hintText: L10n.t.password
                obscureText: true
                onEditingComplete: dialog.finish(true)
            }
            StyledText {
                objectName: "developer_current_server"
                accessibleRole: Accessible.StaticText
                text: dialog.prodServer ? L10n.t.currentServerProd : L10n.t.currentServerDev
                textStyle: UIThemes.body14Regular
                color: UIThemes.colorWhite
            }
        }

        footer: Row {
            padding: 12
            spacing: 8
            AppButton {
                objectName: "developer_switch_server"
                width: 110
                height: 40
                type: AppButton.ButtonType.Blue
                hasOnPressed: true
                title: dialog.prodServer ? L10n.t.switchToDevButton : L10n.t.switchToProdButton
                onPressed: logoState.switchServer(passwordField.text, dialog)
            }
            AppButton {
                objectName: "developer_cancel"
                width: 80
                height: 40
                type: AppButton.ButtonType.Secondary
                hasOnPressed: true
                title: L10n.t.cancel
                onPressed: dialog.finish(false)
            }
            AppButton {
                objectName: "developer_sign_in"
                width: 80
                height: 40
                type: AppButton.ButtonType.Primary
                hasOnPressed: true
                title: L10n.t.signIn
                onPressed: dialog.finish(true)
            }
        }
    }
}
