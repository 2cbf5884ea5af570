import QtQuick
import Tavix

// A card's left box: its icon on a gradient box. Only SVG paths are drawn in it; any other leaves
// it empty and unsized. The card makes it the first time its shape has one.
GradientBox {
    id: box

    required property CustomCardWidget card
    readonly property bool drawn: card.leftIconPath.indexOf("svg") >= 0

    visible: drawn && card.hasLeft && !card.hasFlag && !card.leftWidget
    width: drawn ? card.leftBoxWidth : 0
    height: drawn ? card.leftBoxHeight : 0
    radius: card.leftBoxRadius
    gradient: card.leftIconBackgroundGradient

    SvgIcon {
        objectName: "card_left_icon"
        anchors.centerIn: parent
        width: box.card.leftIconWidth
        height: box.card.leftIconHeight
        path: box.drawn ? box.card.leftIconPath : ""
    }
}
