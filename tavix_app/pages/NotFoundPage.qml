import QtQuick
import Tavix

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

        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "not found"
            accessibleRole: Accessible.StaticText
            color: UIThemes.colorWhite
            textStyle: UIThemes.title22ExtraBold
        }
        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.parent.routePath
            accessibleRole: Accessible.StaticText
            color: UIThemes.greyTextColor
            textStyle: UIThemes.body14Regular
        }
    }
}
