import QtQuick
import Tavix

// The dimmed backdrop of overlays (it does not blur): dark blue at 80 %, the child centred at
// its own size.
Rectangle {
    id: root

    property Item child

    anchors.fill: parent
    color: Qt.rgba(UIThemes.darkBlue.r, UIThemes.darkBlue.g, UIThemes.darkBlue.b, 0.8)

    onChildChanged: if (child) { child.parent = root; child.anchors.centerIn = root }
}
