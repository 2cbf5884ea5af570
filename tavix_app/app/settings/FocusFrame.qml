import QtQuick
import Tavix

// The ring a focusable control of the account pages shows while it has the keyboard focus.
Rectangle {
    property real radiusOfControl: 4

    anchors.fill: parent
    anchors.margins: -3
    radius: radiusOfControl + 3
    color: "transparent"
    border.color: UIThemes.colorWhite
    border.width: 1
    visible: parent && parent.activeFocus
}
