import QtQuick

// Stands in for the root view until the screens arrive.
Rectangle {
    objectName: "placeholderRootView"
    color: "#05050B"

    Text {
        anchors.centerIn: parent
        text: "TavixVPN"
        color: "white"
        font.pixelSize: 32
        font.bold: true
    }
}
