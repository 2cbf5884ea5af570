import QtQuick
import Tavix

// The styled snack bar's box: the border tells success from error; the close icon only on request.
Item {
    id: root
    objectName: "snackBarContent"

    enum SnackBarType { Success = 0, Error = 1 }

    property string message
    property int type: SnackBarContentWidget.SnackBarType.Error
    property bool showCloseButton: false
    signal close()

    implicitHeight: box.height + 26
    height: implicitHeight

    Rectangle {
        id: box
        objectName: "snackBarBox"
        width: root.width
        height: row.implicitHeight + 43
        color: UIThemes.buttonPrimaryBackgroundIcon
        radius: 12
        border.width: 2
        border.color: root.type === SnackBarContentWidget.SnackBarType.Success ? UIThemes.greenLightColor
                                                                               : UIThemes.redAccentColor

        Row {
            id: row
            x: 20
            y: 21.5
            width: box.width - 40
            spacing: 12

            StyledText {
                objectName: "snackBarText"
                accessibleRole: Accessible.StaticText
                width: row.width - (closeButton.visible ? closeButton.width + row.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: root.message
                textStyle: UIThemes.headline11Regular
                color: "white"
                wrapMode: Text.Wrap
            }
            IconButtonWidget {
                id: closeButton
                objectName: "snackBarClose"
                visible: root.showCloseButton
                anchors.verticalCenter: parent.verticalCenter
                size: 20
                iconSize: 12
                iconAsset: "assets/desktop_icons/close.svg"
                iconColor: "white"
                hasOnTap: true
                accessibleName: L10n.t ? L10n.t.closeButtonTitle : ""
                onTapped: root.close()
            }
        }
    }
}
