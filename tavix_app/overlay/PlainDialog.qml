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

        StyledText {
            width: parent.width
            text: box.title
            textFormat: Text.PlainText
            color: UIThemes.colorWhite
            textStyle: UIThemes.title18SemiBold
            wrapMode: Text.Wrap
            accessibleRole: Accessible.Heading
        }
        StyledText {
            width: parent.width
            text: box.message
            textFormat: Text.PlainText
            color: UIThemes.greyTextColor
            textStyle: UIThemes.body14Regular
            wrapMode: Text.Wrap
            accessibleRole: Accessible.StaticText
        }
        Rectangle {
            objectName: "plainDialogOk"
            anchors.right: parent.right
            width: 80
            height: 36
            radius: 8
            color: "#3D5AFE"

            StyledText {
                id: okLabel
                anchors.centerIn: parent
                text: "OK"
                color: UIThemes.colorWhite
                textStyle: UIThemes.body14SemiBold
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
