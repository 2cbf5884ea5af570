import QtQuick

// A plain root view for the host's tests and the bare window of the start-up benchmark.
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
