import QtQuick
import Tavix

// The empty-list block: a picture and a line of text, centred.
Item {
    property string text

    Column {
        anchors.centerIn: parent
        spacing: 12
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120
            height: 120 * implicitHeight / Math.max(1, implicitWidth)
            source: "qrc:/assets/images/empty_servers.png"
            fillMode: Image.PreserveAspectCrop
        }
        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.parent.text
            accessibleRole: Accessible.StaticText
            textStyle: UIThemes.headline12Medium
            color: "#FF424262"
        }
    }
}
