import QtQuick

// Stands for a screen that is not built yet: it names its route.
Rectangle {
    objectName: "placeholderPage"

    property QtObject shell
    property string routePath
    property var parameters: ({})

    color: "#05050B"

    Text {
        objectName: "placeholderPath"
        anchors.centerIn: parent
        text: parent.routePath
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        color: "white"
        font.pixelSize: 24
    }
}
