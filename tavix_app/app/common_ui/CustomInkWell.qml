import QtQuick
import Tavix

// The tap area every tappable control goes through. It fills its parent; the parent's parts
// read `tint` and lay it over their own fills and text (Qt.tint) or pictures (a tinted image),
// so only the content's own pixels are tinted.
Item {
    id: root

    enum Type { InkWell, GestureDetector }

    // Whether a tap callback is given; handlers connect to tapped().
    property bool hasOnTap: false
    property bool isEnabled: hasOnTap
    property bool showClickCursor: isEnabled
    property int mouseCursor: Qt.ArrowCursor
    property bool hoverEffect: false
    property int type: CustomInkWell.Type.InkWell
    property color hoverColor: UIThemes.hoverColor
    // inkWell only: the overlay shown while hovered or pressed, and its shape.
    property color overlayColor: "transparent"
    property real borderRadius: 0

    readonly property bool hovered: hover.hovered
    readonly property bool pressed: tap.pressed
    readonly property bool tinted: hoverEffect && isEnabled && hovered
    readonly property color tint: tinted ? hoverColor : "transparent"

    signal tapped()

    anchors.fill: parent

    HoverHandler {
        id: hover
        enabled: AppPlatformConfig.isDesktop
        cursorShape: root.showClickCursor ? Qt.PointingHandCursor : root.mouseCursor
    }

    TapHandler {
        id: tap
        enabled: root.isEnabled
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.tapped()
    }

    Rectangle {
        anchors.fill: parent
        radius: root.borderRadius
        visible: root.type === CustomInkWell.Type.InkWell && root.isEnabled && (root.hovered || root.pressed)
                 && (root.overlayColor.a > 0 || root.tinted)
        color: root.overlayColor.a > 0 ? root.overlayColor : root.hoverColor
    }
}
