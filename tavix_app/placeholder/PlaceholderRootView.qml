import QtQuick
import Tavix

// A plain root view for the host's tests and the bare window of the start-up benchmark.
Rectangle {
    objectName: "placeholderRootView"
    color: "#05050B"

    StyledText {
        anchors.centerIn: parent
        text: "TavixVPN"
        color: UIThemes.colorWhite
        textStyle: UIThemes.title28Bold
    }
}
