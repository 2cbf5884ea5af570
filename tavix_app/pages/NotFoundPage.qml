import QtQuick

// A location no route matches.
Rectangle {
    objectName: "notFoundPage"

    property QtObject shell
    property string routePath
    property var parameters: ({})

    color: "#05050B"

    Column {
        anchors.centerIn: parent
        spacing: 8

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "not found"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: "white"
            font.pixelSize: 24
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.parent.routePath
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: "#9A9AB0"
            font.pixelSize: 14
        }
    }
}
