import QtQuick
import Tavix

// A title, a message and one button; stands in until the UI kit's dialogs exist.
Rectangle {
    id: box
    objectName: "plainDialog"

    property QtObject dialog
    property string title
    property string message

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 48
    radius: 12
    color: "#1C1C28"
    Accessible.role: Accessible.Dialog
    Accessible.name: box.title
    Accessible.description: box.message

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12

        Text {
            width: parent.width
            text: box.title
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 18
            font.bold: true
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: box.message
            textFormat: Text.PlainText
            color: "#C8C8D8"
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Rectangle {
            objectName: "plainDialogOk"
            anchors.right: parent.right
            width: 80
            height: 36
            radius: 8
            color: "#3D5AFE"

            Text {
                id: okLabel
                anchors.centerIn: parent
                text: "OK"
                color: "white"
                font.pixelSize: 14
            }
            CustomInkWell {
                type: CustomInkWell.Type.GestureDetector
                hasOnTap: true
                accessibleName: okLabel.text
                focusRingRadius: 8
                onTapped: box.dialog.close(true)
            }
        }
    }
}
