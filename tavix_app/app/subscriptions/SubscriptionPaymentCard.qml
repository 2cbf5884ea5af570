import QtQuick
import Tavix

// One paid plan purchase: title and date, then "Extended until" and the price.
Rectangle {
    id: card

    property var payment: ({})

    objectName: "subscriptionPaymentCard"
    height: 64
    radius: 12
    color: "#FF141624"

    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6
        Item {
            width: parent.width
            height: 18
            StyledText {
                objectName: "subscriptionPaymentTitle"
                anchors.left: parent.left
                anchors.right: paid.left
                anchors.rightMargin: 8
                text: card.payment.title || ""
                textFormat: Text.PlainText
                textStyle: UIThemes.body14SemiBold
                color: UIThemes.blueText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StyledText {
                id: paid
                anchors.right: parent.right
                text: card.payment.paidAt || ""
                textStyle: UIThemes.body12Medium
                color: UIThemes.greyTextColor
            }
        }
        Item {
            width: parent.width
            height: 18
            StyledText {
                objectName: "subscriptionPaymentExtended"
                visible: card.payment.validUntil !== undefined && card.payment.validUntil !== null
                anchors.left: parent.left
                anchors.right: price.left
                anchors.rightMargin: 8
                text: visible ? L10n.t.subscriptionExtendedUntil(card.payment.validUntil) : ""
                textStyle: UIThemes.body12Medium
                color: UIThemes.greyTextColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StyledText {
                id: price
                objectName: "subscriptionPaymentPrice"
                anchors.right: parent.right
                text: card.payment.price || ""
                textStyle: UIThemes.body14Bold
                color: UIThemes.colorWhite
            }
        }
    }
}
