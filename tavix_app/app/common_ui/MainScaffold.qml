import QtQuick
import Tavix

// The page root: the application's background gradient, painted once per size, under a
// transparent page with the body and, on phone, the navigation bar at the bottom.
Item {
    id: root

    property Item body
    property bool bottomSafeArea: true
    property bool resizeForKeyboard: true
    property Item navigationBar
    readonly property alias background: background

    onBodyChanged: if (body) { body.parent = page; body.anchors.fill = page }
    onNavigationBarChanged: if (navigationBar) navigationBar.parent = root

    GradientBox {
        id: background
        objectName: "main_scaffold_background"
        anchors.fill: parent
        gradient: UIThemes.mainBackgroundLinearGradient
    }

    Item {
        id: page
        anchors.fill: parent
        anchors.bottomMargin: root.navigationBar ? root.navigationBar.height : 0
    }
}
