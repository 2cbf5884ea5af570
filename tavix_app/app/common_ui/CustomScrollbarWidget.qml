import QtQuick
import QtQuick.Controls.Basic
import Tavix

// One always-visible thin scrollbar on the right of a Flickable child (phone: only with
// `showOnPhone`).
Item {
    id: root

    property Flickable child
    property bool showOnPhone: false
    property real paddingTop: 0
    property real paddingBottom: 0
    property real paddingRight: 0
    // false: the child lives elsewhere (inside a pull-to-refresh region); the bar only follows it.
    property bool holdsChild: true
    readonly property bool shown: AppPlatformConfig.isDesktop || showOnPhone

    onChildChanged: if (child && holdsChild) { child.parent = root; child.anchors.fill = root }

    ScrollBar {
        id: bar
        objectName: "custom_scrollbar"
        visible: root.shown && root.child !== null
        orientation: Qt.Vertical
        policy: ScrollBar.AlwaysOn
        anchors.right: parent.right
        anchors.rightMargin: root.paddingRight
        anchors.top: parent.top
        anchors.topMargin: root.paddingTop
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.paddingBottom
        width: 3
        padding: 0
        size: root.child ? root.child.visibleArea.heightRatio : 1
        position: root.child ? root.child.visibleArea.yPosition : 0
        // A fraction of the bar's length: at least 18 px.
        minimumSize: height > 0 ? Math.min(1, 18 / height) : 0
        active: true
        // Only the mouse's: the content itself is in the accessibility tree.
        Accessible.ignored: true
        onPositionChanged: if (pressed && root.child) root.child.contentY = position * root.child.contentHeight
        contentItem: Rectangle {
            implicitWidth: 3
            radius: 8
            color: UIThemes.buttonPrimaryBackgroundIcon
        }
        background: Rectangle {
            color: UIThemes.trackScrollbar
            border.color: "transparent"
        }
    }
}
