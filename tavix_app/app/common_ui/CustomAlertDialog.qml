import QtQuick
import Tavix

// The application's own alert dialog: title, message and one or two text actions. Tapping a label
// runs its action; the dialog never closes itself. Values come from a ContentConfig and an
// ActionConfig (C++ callers) or from the flat properties (QML callers).
Item {
    id: root
    objectName: "customAlertDialog"

    property QtObject dialog
    property var contentConfig
    property var actionConfig
    property bool backdrop: false

    property string title
    property string message
    property real contentWidth: 0          // 0: the default width
    property var contentPadding: ({ left: 20, top: 18, right: 20, bottom: 18 })
    property var confirmAction
    property var cancelAction
    property var cancelLabel               // undefined: noButton
    property var actionPadding: ({ left: 0, top: 20, right: 0, bottom: 0 })
    property var confirmPadding            // undefined: 30 on the right, none for a single button
    property var cancelPadding: ({ left: 30, top: 0, right: 0, bottom: 0 })
    property var confirmAlignment          // undefined: centred alone, else end
    property int cancelAlignment: Qt.AlignLeft
    property bool singleButton: false
    property var confirmColor              // undefined: the theme's blue text
    property string confirmLabel: "Ok"

    readonly property bool hasCancel: actionConfig ? actionConfig.hasCancelAction
                                    : typeof cancelAction === "function" || (dialog !== null && !singleButton)
    readonly property real boxWidth: contentWidth > 0 ? contentWidth
                                   : AppPlatformConfig.isDesktop ? 325
                                   : (Window.window ? Window.window.width : 365) - 40

    onContentConfigChanged: {
        if (!contentConfig)
            return
        title = contentConfig.title
        message = contentConfig.message
        contentWidth = contentConfig.hasWidth ? contentConfig.width : 0
        contentPadding = contentConfig.contentPadding
    }
    onActionConfigChanged: {
        if (!actionConfig)
            return
        cancelLabel = actionConfig.cancelLabel
        actionPadding = actionConfig.actionPadding
        confirmPadding = actionConfig.confirmPadding
        cancelPadding = actionConfig.cancelPadding
        confirmAlignment = actionConfig.confirmAlignment
        cancelAlignment = actionConfig.cancelAlignment
        singleButton = actionConfig.singleButton
        confirmColor = actionConfig.confirmColor
        confirmLabel = actionConfig.confirmLabel
    }

    // A C++ request without actions gets the label's answer instead (confirm true, cancel false).
    function confirm() {
        if (actionConfig)
            actionConfig.confirm()
        else if (typeof confirmAction === "function")
            confirmAction()
        else if (dialog)
            dialog.close(true)
    }
    function cancel() {
        if (actionConfig)
            actionConfig.cancel()
        else if (typeof cancelAction === "function")
            cancelAction()
        else if (dialog)
            dialog.close(false)
    }

    implicitWidth: backdrop ? (Window.window ? Window.window.width : box.width) : box.width
    implicitHeight: backdrop ? (Window.window ? Window.window.height : box.height) : box.height

    Rectangle {
        objectName: "alertBackdrop"
        anchors.fill: parent
        visible: root.backdrop
        color: Qt.rgba(UIThemes.darkBlue.r, UIThemes.darkBlue.g, UIThemes.darkBlue.b, 0.8)
    }

    DialogBoxFrame {
        id: box
        objectName: "alertBox"
        anchors.centerIn: parent
        width: root.boxWidth
        height: column.implicitHeight + root.contentPadding.top + root.contentPadding.bottom
        title: root.title
        message: root.message

        Column {
            id: column
            x: root.contentPadding.left
            y: root.contentPadding.top
            width: box.width - root.contentPadding.left - root.contentPadding.right

            AlertDialogTexts {
                width: parent.width
                title: root.title
                message: root.message
            }
            Item {
                width: parent.width
                height: actionRow.height + root.actionPadding.top + root.actionPadding.bottom

                Row {
                    id: actionRow
                    x: root.actionPadding.left
                    y: root.actionPadding.top
                    width: parent.width - root.actionPadding.left - root.actionPadding.right
                    readonly property real cellWidth: root.hasCancel ? width / 2 : width

                    AlertActionLabel {
                        objectName: "alertConfirm"
                        width: actionRow.cellWidth
                        label: root.confirmLabel
                        color: root.confirmColor !== undefined && root.confirmColor !== null ? root.confirmColor : UIThemes.blueText
                        alignment: root.confirmAlignment !== undefined && root.confirmAlignment !== null ? root.confirmAlignment
                                 : root.hasCancel ? Qt.AlignRight : Qt.AlignHCenter
                        padding: root.confirmPadding ? root.confirmPadding
                               : root.singleButton ? ({ left: 0, top: 0, right: 0, bottom: 0 })
                               : ({ left: 0, top: 0, right: 30, bottom: 0 })
                        onTapped: root.confirm()
                    }
                    AlertActionLabel {
                        objectName: "alertCancel"
                        visible: root.hasCancel
                        width: actionRow.cellWidth
                        label: root.cancelLabel !== undefined && root.cancelLabel !== null ? root.cancelLabel : L10n.t ? L10n.t.noButton : ""
                        color: "#7C7F90"
                        alignment: root.cancelAlignment
                        padding: root.cancelPadding
                        onTapped: root.cancel()
                    }
                }
            }
        }
    }
}
