import QtQuick

// The card's left slot: a ready-made item, or a box holding an SVG icon.
QtObject {
    property Item leftWidget
    property real boxWidth: 0
    property real boxHeight: 0
    property real leftIconWidth: 0
    property real leftIconHeight: 0
    property var leftIconBackgroundGradient
    property real leftBoxRadius: 0
    property string leftIconPath
    property real leftPadding: 0  // the gap on the slot's right
}
