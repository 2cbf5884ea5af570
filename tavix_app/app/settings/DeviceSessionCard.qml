import QtQuick
import Tavix

// One signed-in device: its name, its last login and, for another device, the remove control
// (a spinner that takes no tap while its removal runs).
Rectangle {
    id: card

    property var sessionId
    property string title
    property string statusLine
    property bool isCurrent: false
    property bool pending: false

    signal remove()

    objectName: "deviceSessionCard_" + sessionId
    height: Math.max(52, column.implicitHeight + 24)
    radius: 14
    color: "#FF141624"

    Column {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: trailing.visible ? trailing.left : parent.right
        anchors.rightMargin: trailing.visible ? 12 : 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        StyledText {
            objectName: "deviceSessionTitle"
            accessibleRole: Accessible.StaticText
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            textStyle: UIThemes.body14SemiBold
            color: UIThemes.colorWhite
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        StyledText {
            objectName: "deviceSessionStatus"
            accessibleRole: Accessible.StaticText
            width: parent.width
            text: card.statusLine
            textFormat: Text.PlainText
            textStyle: UIThemes.textStyle(500, "caption10Regular")
            color: UIThemes.greyTextColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Item {
        id: trailing
        visible: !card.isCurrent
        width: 20
        height: 20
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        IconButtonWidget {
            id: removeButton
            objectName: "deviceSessionRemove"
            visible: !card.pending
            anchors.centerIn: parent
            size: 20
            iconSize: 20
            iconAsset: "assets/icons/x.svg"
            iconColor: UIThemes.colorWhite
            borderRadius: 10
            hasOnTap: !card.pending
            accessibleName: L10n.t.a11yRemove + ": " + card.title
            onTapped: card.remove()
        }

        LoadingIndicator {
            objectName: "deviceSessionPending"
            visible: card.pending
            anchors.fill: parent
        }
    }
}
