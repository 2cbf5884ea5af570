import QtQuick
import Tavix

// Stands for a screen that is not built yet: it names its route.
Rectangle {
    objectName: "placeholderPage"

    property QtObject shell
    property string routePath
    property var parameters: ({})

    color: "#05050B"

    StyledText {
        objectName: "placeholderPath"
        anchors.centerIn: parent
        text: parent.routePath
        accessibleRole: Accessible.StaticText
        color: UIThemes.colorWhite
        textStyle: UIThemes.title22ExtraBold
    }
}
