import QtQuick
import Tavix

// "/account": the signed-in user's login, the password change, and the request to delete the
// account (the shell shows its confirmation).
Item {
    id: page

    property QtObject shell
    property string routePath
    property var parameters: ({})
    readonly property QtObject userStore: shell && shell.provided ? (shell.provided.userStore ?? null) : null
    readonly property QtObject mainStore: shell && shell.provided ? (shell.provided.mainStore ?? null) : null

    objectName: "accountView"

    component PageButton: AppButton {
        width: 300
        height: 55
        hasOnPressed: true
    }

    Column {
        x: 40
        y: 25
        width: parent.width - 80
        StyledText {
            objectName: "accountLoginTitle"
            width: parent.width
            text: L10n.t.yourLoginTitle
            textStyle: UIThemes.caption12Semibold
            color: UIThemes.textFieldHintGrey
            horizontalAlignment: Text.AlignHCenter
        }
        Item { width: 1; height: 5 }
        StyledText {
            objectName: "accountLogin"
            width: parent.width
            text: page.userStore && page.userStore.currentUser.username !== undefined
                  ? page.userStore.currentUser.username : ""
            textFormat: Text.PlainText
            textStyle: UIThemes.title20Bold
            color: UIThemes.colorWhite
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { width: 1; height: 20 }
        PageButton {
            objectName: "accountChangePassword"
            anchors.horizontalCenter: parent.horizontalCenter
            type: AppButton.ButtonType.Blue
            title: L10n.t.changePassword
            onPressed: if (page.userStore) page.userStore.openRecoveryView()
        }
    }

    PageButton {
        objectName: "accountDelete"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 25
        type: AppButton.ButtonType.Secondary
        title: L10n.t.deleteAccountTitle
        onPressed: if (page.mainStore) page.mainStore.setIsShowDeleteAccountDialog()
    }
}
