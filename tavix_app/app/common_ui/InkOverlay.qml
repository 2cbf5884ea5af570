import QtQuick

// The overlay a kit control shows while hovered or pressed, in its own shape. The control makes
// it the first time it is shown.
Rectangle {
    required property Item control

    anchors.fill: parent
    radius: control.borderRadius
    visible: control.overlayShown
    color: control.overlayColor.a > 0 ? control.overlayColor : control.hoverColor
}
