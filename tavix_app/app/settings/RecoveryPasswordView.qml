import QtQuick
import Tavix

// "/recovery_password": the current password and the new one twice. The store keeps the texts and
// their errors (cleared when the page opens and closes, and after a change); Apply starts the
// change without waiting, and shows the loading style while one runs. A press outside a field
// drops its focus (the field's own watcher).
AppScaffold {
    id: page

    property QtObject shell
    property string routePath
    property var parameters: ({})
    readonly property QtObject store: shell && shell.provided ? (shell.provided.userStore ?? null) : null
    readonly property bool busy: store !== null && store.isChangingPassword

    objectName: "recoveryPasswordView"
    appBarConfig: AppBarConfig { title: L10n.t.account }

    component PasswordField: StoreField {
        width: 300
        store: page.store
        obscureText: true
        passwordToggle: true
        enableSuggestions: false
        autocorrect: false
        textStyle: UIThemes.body14Regular
        textColor: UIThemes.colorWhite
        hintStyle: UIThemes.headline11SemiBold
    }

    body: Item {
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 15
            width: 300
            PasswordField {
                objectName: "oldPassword"
                storeField: 0  // UserStore::Field::oldPassword
                storeText: page.store ? page.store.oldPasswordText : ""
                errorKey: page.store ? page.store.oldPasswordError : ""
                hintText: L10n.t.currentPass
            }
            Item { width: 1; height: 15 }
            PasswordField {
                objectName: "newPassword"
                storeField: 1  // newPassword
                storeText: page.store ? page.store.newPasswordText : ""
                errorKey: page.store ? page.store.newPasswordError : ""
                hintText: L10n.t.newPass
            }
            Item { width: 1; height: 15 }
            PasswordField {
                objectName: "confirmNewPassword"
                storeField: 2  // confirmNewPassword
                storeText: page.store ? page.store.confirmNewPasswordText : ""
                errorKey: page.store ? page.store.confirmNewPasswordError : ""
                hintText: L10n.t.confirmNewPass
            }
            Item { width: 1; height: 5 }
            PasswordRuleNote {
                objectName: "recoveryPasswordHint"
                width: parent.width
            }
            Item { width: 1; height: 15 }
            AppButton {
                id: apply
                objectName: "recoveryPasswordApply"
                width: 300
                height: 55
                type: page.busy ? AppButton.ButtonType.Loading : AppButton.ButtonType.Blue
                title: L10n.t.apply
                hasOnPressed: true
                onPressed: page.apply()
            }
        }
    }

    function apply() {
        if (store && !busy)
            store.recoveryPassword()
    }
}
