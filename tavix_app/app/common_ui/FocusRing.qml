import QtQuick
import Tavix

// The focus ring of a kit control: drawn in the control's own parent, over its content, so no
// part of the control hides it, while the control has the focus and the keyboard is in use. The
// control makes it the first time it takes the focus.
Rectangle {
    required property Item control

    objectName: "focusRing"
    parent: control.parent
    anchors.fill: parent
    z: 1000
    visible: control.activeFocus && FocusVisibility.shown
    radius: control.focusRingRadius
    color: "transparent"
    border.width: 2
    border.color: UIThemes.blueText
}
