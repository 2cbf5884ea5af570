import QtQuick
import Tavix

// The tap area of a card's tappable right icon: a tap, keys and the tree's press action. Its tap
// handler takes the press, so a tap on the icon never reaches the card. The card makes it the
// first time its right icon is tappable.
CustomInkWell {
    required property CustomCardWidget card

    visible: card.rightIconTappable
    type: CustomInkWell.Type.GestureDetector
    hasOnTap: true
    isEnabled: !card.isDisabledCard
    tabStop: card.tabStop
    accessibleName: card.rightIconAccessibleName
    onTapped: card.rightIconTapped()
}
