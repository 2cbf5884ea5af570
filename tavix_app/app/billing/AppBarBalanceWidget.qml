import QtQuick
import Tavix

// The balance header: an optional label, then the amount (crossed out before the discounted
// amount when there is one) and the currency code, centred.
Column {
    id: root

    property string amount
    property string discountedAmount
    property string label
    property string currencyCode

    spacing: 4

    StyledText {
        objectName: "balance_header_label"
        visible: root.label !== ""
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        text: root.label
        textStyle: UIThemes.body14Medium
        color: UIThemes.textFieldHintGrey
        maximumLineCount: 2
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        accessibleRole: Accessible.StaticText
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        Accessible.role: Accessible.StaticText
        Accessible.name: (root.discountedAmount !== "" ? root.discountedAmount : root.amount) + " " + root.currencyCode

        StyledText {
            objectName: "balance_header_crossed"
            visible: root.discountedAmount !== ""
            anchors.baseline: shown.baseline
            text: root.amount
            textStyle: UIThemes.body16Regular
            color: UIThemes.textFieldHintGrey
            font.strikeout: true
            Accessible.ignored: true
        }
        StyledText {
            id: shown
            objectName: "balance_header_amount"
            text: root.discountedAmount !== "" ? root.discountedAmount : root.amount
            textStyle: UIThemes.title40Bold
            color: UIThemes.colorWhite
            Accessible.ignored: true
        }
        StyledText {
            objectName: "balance_header_currency"
            anchors.baseline: shown.baseline
            text: root.currencyCode
            textStyle: UIThemes.title20Bold
            color: UIThemes.colorWhite
            Accessible.ignored: true
        }
    }
}
