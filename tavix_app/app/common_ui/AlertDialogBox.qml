import QtQuick
import Tavix

// The application's dialog box with a title, a message and a row of text actions sharing the
// width, for the dialogs whose actions are fixed (no-internet, optional update).
DialogBoxFrame {
    id: root

    // Each action: { name, label, color }; `name` becomes the label's objectName.
    property var actions: []
    signal actionTapped(int index)

    implicitWidth: AppPlatformConfig.isDesktop ? 325 : (Window.window ? Window.window.width : 365) - 40
    implicitHeight: column.implicitHeight + 36
    width: implicitWidth
    height: implicitHeight

    Column {
        id: column
        x: 20
        y: 18
        width: root.width - 40

        AlertDialogTexts {
            width: parent.width
            title: root.title
            message: root.message
        }
        Item { width: 1; height: 20 }
        Row {
            width: parent.width
            Repeater {
                model: root.actions
                AlertActionLabel {
                    required property var modelData
                    required property int index
                    objectName: modelData.name
                    width: root.actions.length > 0 ? column.width / root.actions.length : 0
                    label: modelData.label
                    color: modelData.color
                    onTapped: root.actionTapped(index)
                }
            }
        }
    }
}
