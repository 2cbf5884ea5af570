import QtQuick
import Tavix

// An error message with OK. With `recovery` (the handler's actions) it also lets the user paste a
// recovery code or open the support chat.
Rectangle {
    id: root
    objectName: "errorAlertDialog"

    property QtObject dialog
    property string title
    property string message
    property QtObject recovery          // ErrorDialogActions; recovery mode when set
    property var okAction               // plain mode: runs instead of closing

    readonly property bool recoveryMode: recovery !== null
    readonly property ErrorAlertDialogState recoveryState: stateLoader.item

    function ok() {
        if (recoveryMode)
            recovery.dismiss(dialog)
        else if (typeof okAction === "function")
            okAction()
        else if (dialog)
            dialog.close()
    }

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 48
    radius: 12
    color: UIThemes.buttonPrimaryBackgroundIcon

    Loader {
        id: stateLoader
        active: root.recoveryMode
        sourceComponent: ErrorAlertDialogState {
            onAccepted: {
                const recovery = root.recovery
                if (root.dialog)
                    root.dialog.close()
                recovery.recoveryCompleted()
            }
        }
    }

    Accessible.role: Accessible.Dialog
    Accessible.name: root.title
    Accessible.description: root.message

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12

        StyledText {
            objectName: "errorTitle"
            accessibleRole: Accessible.Heading
            width: parent.width
            visible: !root.recoveryMode || root.title !== ""
            text: root.title
            textStyle: UIThemes.body14Bold
            color: UIThemes.redAccentColor
            horizontalAlignment: root.recoveryMode ? Text.AlignHCenter : Text.AlignLeft
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "errorMessage"
            accessibleRole: Accessible.StaticText
            width: parent.width
            text: root.message
            textStyle: UIThemes.headline11Regular
            color: "white"
            horizontalAlignment: root.recoveryMode ? Text.AlignHCenter : Text.AlignLeft
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "recoveryError"
            accessibleRole: Accessible.AlertMessage
            width: parent.width
            readonly property string key: root.recoveryState ? root.recoveryState.errorKey : ""
            visible: key !== ""
            text: key !== "" ? L10n.t[key] : ""
            textStyle: UIThemes.headline11Regular
            color: UIThemes.redAccentColor
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Flow {
            width: parent.width
            spacing: 16

            // In this order: the support chat, the paste, OK.
            AlertActionLabel {
                objectName: "recoveryTelegram"
                visible: root.recoveryMode && root.recoveryState !== null && root.recoveryState.hasTelegram
                enabled: root.recoveryState !== null && !root.recoveryState.busy
                opacity: enabled ? 1 : 0.4
                width: implicitWidth
                label: L10n.t ? L10n.t.endpointOpenTelegram : ""
                color: UIThemes.blueText
                onTapped: root.recoveryState.openTelegram()
            }
            AlertActionLabel {
                objectName: "recoveryPaste"
                visible: root.recoveryMode
                enabled: root.recoveryState !== null && !root.recoveryState.busy
                opacity: enabled ? 1 : 0.4
                width: implicitWidth
                label: L10n.t ? L10n.t.endpointPasteCode : ""
                color: UIThemes.blueText
                onTapped: root.recoveryState.pasteCode()
            }
            AlertActionLabel {
                objectName: "errorOk"
                width: implicitWidth
                label: "OK"
                color: UIThemes.blueText
                onTapped: root.ok()
            }
        }
    }
}
