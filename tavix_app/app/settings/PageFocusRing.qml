import QtQuick
import Tavix

// The ring around a control of the settings pages while it holds the keyboard focus.
Rectangle {
    property real cornerRadius: 0

    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.color: UIThemes.colorWhite
    border.width: 1
    visible: parent !== null && parent.activeFocus
}
