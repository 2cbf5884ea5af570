import QtQuick
import Tavix

// The tap area every tappable control goes through. It fills its parent; the parent's parts
// read `tint` and lay it over their own fills and text (Qt.tint) or pictures (a tinted image),
// so only the content's own pixels are tinted.
// It is also the control for the keyboard and for assistive technology: a Tab stop with a focus
// ring, Enter, Return and Space act as a tap, and the accessibility tree sees it with the role,
// name and states its control gives it; the tree's press action runs the same handler as a tap.
// Its properties and their defaults, overlay, focus ring and accessibility live in InkWellItem
// (see there); a tap callback connects to tapped().
InkWellItem {
    enum Type { InkWell, GestureDetector }

    hoverColor: UIThemes.hoverColor
    anchors.fill: parent

    // Followed by the item: its hover and press, their enabled state and the cursor.
    HoverHandler {}
    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds }
}
