import QtQuick
import Tavix

// The tap area every tappable control goes through. It fills its parent; the parent's parts
// read `tint` and lay it over their own fills and text (Qt.tint) or pictures (a tinted image),
// so only the content's own pixels are tinted.
// It is also the control for the keyboard and for assistive technology: a Tab stop with a focus
// ring, Enter, Return and Space act as a tap, and the accessibility tree sees it with the role,
// name and states its control gives it; the tree's press action runs the same handler as a tap.
Item {
    id: root

    enum Type { InkWell, GestureDetector }

    // Whether a tap callback is given; handlers connect to tapped().
    property bool hasOnTap: false
    property bool isEnabled: hasOnTap
    property bool showClickCursor: isEnabled && !busy
    property int mouseCursor: Qt.ArrowCursor
    property bool hoverEffect: false
    property int type: CustomInkWell.Type.InkWell
    property color hoverColor: UIThemes.hoverColor
    // inkWell only: the overlay shown while hovered or pressed, and its shape.
    property color overlayColor: "transparent"
    property real borderRadius: 0

    readonly property bool hovered: hover.hovered
    readonly property bool pressed: tap.pressed
    readonly property bool tinted: hoverEffect && isEnabled && !busy && hovered
    readonly property color tint: tinted ? hoverColor : "transparent"
    // inkWell only: whether the overlay is shown now.
    readonly property bool overlayShown: type === CustomInkWell.Type.InkWell && isEnabled && !busy && (hovered || pressed)
                                         && (overlayColor.a > 0 || tinted)

    // What the keyboard and assistive technology see: the name is the control's visible text (an
    // icon-only control: what it does, from the text tables).
    property int accessibleRole: Accessible.Button
    property string accessibleName
    property string accessibleDescription
    property bool checkable: false
    property bool checked: false
    property bool selected: false
    property bool busy: false
    // Takes the focus while it acts; a control that is only shown in the tree sets it false.
    property bool focusable: isEnabled
    // Reached by Tab; rows of a list are reached by the arrows instead (the list is the stop).
    property bool tabStop: focusable
    // The focus ring's corner radius; the ink's own by default.
    property real focusRingRadius: borderRadius
    // Read by the application's accessibility factory: this item is a kit control.
    readonly property bool accessibleControl: true

    signal tapped()

    // The overlay and the focus ring are made the first time they are shown: a list of many
    // controls makes neither for the rows nobody points at or tabs to.
    property Item overlayItem: null
    property Item focusRingItem: null
    onOverlayShownChanged: if (overlayShown && !overlayItem)
                               overlayItem = Qt.createComponent("InkOverlay.qml").createObject(root, { control: root })
    onActiveFocusChanged: if (activeFocus && !focusRingItem)
                              focusRingItem = Qt.createComponent("FocusRing.qml").createObject(root, { control: root })

    // A tap, a key or the tree's press action: acts only while the control does.
    function activate() {
        if (root.isEnabled && !root.busy)
            root.tapped()
    }

    anchors.fill: parent
    activeFocusOnTab: tabStop
    // One handler for the three keys (a held Space acts once).
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
            return
        event.accepted = true
        if (event.key !== Qt.Key_Space || !event.isAutoRepeat)
            root.activate()
    }

    Accessible.role: accessibleRole
    Accessible.name: accessibleName
    Accessible.description: accessibleDescription
    Accessible.focusable: focusable
    Accessible.checkable: checkable
    Accessible.checked: checked
    Accessible.selected: selected
    Accessible.onPressAction: root.activate()

    HoverHandler {
        id: hover
        enabled: AppPlatformConfig.isDesktop
        cursorShape: root.showClickCursor ? Qt.PointingHandCursor : root.mouseCursor
    }

    TapHandler {
        id: tap
        enabled: root.isEnabled
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.activate()
    }
}
