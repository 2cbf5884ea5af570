import QtQuick
import Tavix

// A referral block: its title, optionally with the add control, then its content.
Column {
    id: block

    property string title
    property bool canAdd: false
    default property alias content: body.data

    signal add()

    spacing: 10

    Item {
        width: parent.width
        height: 24
        StyledText {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            accessibleRole: Accessible.Heading
            text: block.title
            textStyle: UIThemes.title16Bold
            color: UIThemes.colorWhite
        }
        IconButtonWidget {
            objectName: "referralTitleAdd"
            visible: block.canAdd
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            size: 24
            iconSize: 20
            iconAsset: "assets/desktop_icons/plus.svg"
            iconColor: UIThemes.colorWhite
            borderRadius: 12
            hasOnTap: true
            accessibleName: L10n.t.a11yAdd + ": " + block.title
            onTapped: block.add()
        }
    }

    Column {
        id: body
        width: parent.width
        spacing: 10
    }
}
