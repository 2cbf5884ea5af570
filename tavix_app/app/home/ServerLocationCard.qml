import QtQuick
import Tavix

// The chosen server (or the automatic choice) with the outbound picker under it.
Column {
    id: card
    objectName: "serverLocationCard"

    property QtObject model

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        height: row.height + picker.height
        radius: 14
        color: "#FF141624"

        Item {
            id: row
            objectName: "serverCardRow"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 52
            SafeCircleFlag {
                objectName: "serverCardFlag"
                visible: !(card.model && card.model.cardShowsGlobe)
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                size: 28
                flagPathIcon: card.model ? card.model.cardFlag.toLowerCase() : ""
            }
            SvgIcon {
                objectName: "serverCardGlobe"
                visible: card.model ? card.model.cardShowsGlobe : false
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                path: "assets/desktop_icons/global.svg"
            }
            StyledText {
                objectName: "serverCardTitle"
                anchors.left: parent.left; anchors.right: parent.right; anchors.leftMargin: 52; anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: card.model ? card.model.cardTitle : ""
                textFormat: Text.PlainText
                color: UIThemes.colorWhite
                textStyle: UIThemes.headline12Medium
                elide: Text.ElideRight
                maximumLineCount: 1
                accessibleRole: Accessible.StaticText
            }
            Rectangle {
                visible: picker.shown
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                height: 1
                color: "#FF0B0C16"
            }
        }
        ActiveOutboundPickerWidget {
            id: picker
            y: row.height
            anchors.left: parent.left
            anchors.right: parent.right
            model: card.model
        }
    }
    Item {
        width: 1
        height: picker.shown ? 0 : 74
    }
}
