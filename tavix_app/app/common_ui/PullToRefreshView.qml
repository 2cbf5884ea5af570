import QtQuick
import Tavix

// A list that refreshes when pulled down from its top: armed at a sixth of its visible height,
// the turning logo fades in with the pull; releasing an armed pull emits refreshRequested and
// keeps the logo until the owner calls endRefresh().
Item {
    id: root

    property Flickable child
    property bool refreshing: false
    readonly property real progress: refreshing ? 1 : child ? Math.max(0, Math.min(1, -child.verticalOvershoot / armDistance)) : 0
    readonly property real armDistance: Math.max(1, height / 6)
    property bool armed: false

    signal refreshRequested()

    function endRefresh() { refreshing = false }

    onChildChanged: if (child) { child.parent = content; child.anchors.fill = content; child.boundsBehavior = Flickable.DragOverBounds }

    Connections {
        target: root.child
        function onVerticalOvershootChanged() {
            if (root.child.dragging && -root.child.verticalOvershoot >= root.armDistance)
                root.armed = true
        }
        function onDraggingChanged() {
            if (!root.child.dragging && root.armed) {
                root.armed = false
                root.refreshing = true
                root.refreshRequested()
            } else if (root.child.dragging) {
                root.armed = false
            }
        }
    }

    LoadingLogo {
        objectName: "pull_to_refresh_logo"
        anchors.horizontalCenter: parent.horizontalCenter
        logoSize: 64
        height: 30
        opacity: root.progress
        visible: opacity > 0
    }

    Item {
        id: content
        width: root.width
        height: root.height
        y: 30 * root.progress
        Behavior on y { enabled: root.refreshing; NumberAnimation { duration: 150 } }
    }
}
