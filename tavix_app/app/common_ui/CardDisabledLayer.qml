import QtQuick
import Tavix

// The layer over a disabled card: it dims the card and swallows every tap on it, the right
// icon's too. The card makes it the first time it is disabled.
Rectangle {
    required property CustomCardWidget card
    readonly property color dim: card.backgroundCardColor.a > 0 ? card.backgroundCardColor : UIThemes.dividerColor

    objectName: "card_disabled_layer"
    anchors.fill: parent
    visible: card.isDisabledCard
    radius: card.borderRadius
    color: Qt.rgba(dim.r, dim.g, dim.b, 0.6)

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }
}
