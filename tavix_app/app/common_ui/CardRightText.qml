import QtQuick
import Tavix

// A card's right-hand text, in the body style where the card gives none. The card makes it the
// first time it has a right text.
Text {
    required property CustomCardWidget card
    readonly property var style: card.rightTextStyle || UIThemes.body14Regular

    objectName: "card_right_text"
    visible: card.rightText !== ""
    text: card.rightText
    font: style.font
    color: style.color.valid ? style.color : UIThemes.colorWhite
}
