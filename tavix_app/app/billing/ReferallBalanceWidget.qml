import QtQuick
import Tavix

// The referral page's balance block: the balance and the total referral income, each with the
// currency; the info button opens how the income is withdrawn, placed at the button.
Row {
    id: root
    objectName: "referallBalanceWidget"

    property QtObject shell
    readonly property QtObject store: shell && shell.provided ? shell.provided.billingStore || null : null
    readonly property var balance: store ? store.userBalance : ({})
    readonly property string currency: BillingTexts.currencyCode(balance.currency || "")

    height: Math.max(left.height, right.height)

    component Cell: Column {
        id: cell
        property string label
        property string value
        property Item labelTrailing
        width: root.width / 2
        spacing: 6
        Accessible.role: Accessible.StaticText
        Accessible.name: label + " " + value + " " + root.currency

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            StyledText {
                id: labelText
                width: Math.min(implicitWidth, cell.width - (cell.labelTrailing ? 28 : 0))
                text: cell.label
                textStyle: UIThemes.body14Medium
                color: UIThemes.textFieldHintGrey
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                wrapMode: Text.NoWrap
                Accessible.ignored: true
            }
            Item {
                id: trailingSlot
                width: cell.labelTrailing ? cell.labelTrailing.width : 0
                height: labelText.height
                Component.onCompleted: if (cell.labelTrailing) cell.labelTrailing.parent = trailingSlot
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            StyledText {
                id: valueText
                text: cell.value
                textStyle: UIThemes.title28Bold
                color: UIThemes.colorWhite
                Accessible.ignored: true
            }
            StyledText {
                anchors.baseline: valueText.baseline
                text: root.currency
                textStyle: UIThemes.title16Bold
                color: UIThemes.colorWhite
                Accessible.ignored: true
            }
        }
    }

    Cell {
        id: left
        objectName: "referralBalanceCell"
        label: L10n.t ? L10n.t.balanceTitle : ""
        value: BillingTexts.formatPrice(root.balance.amount || 0)
    }
    Cell {
        id: right
        objectName: "referralIncomeCell"
        label: L10n.t ? L10n.t.allBalanceRef : ""
        value: BillingTexts.formatPrice(root.balance.refAmount || 0)
        labelTrailing: IconButtonWidget {
            id: info
            objectName: "referralIncomeInfoButton"
            size: 20
            iconAsset: "assets/icons/info_outline.svg"
            iconSize: 16
            iconColor: UIThemes.textFieldHintGrey
            hasOnTap: true
            accessibleName: L10n.t ? L10n.t.allBalanceRef : ""
            onTapped: ReferralIncomeInfo.showReferralIncomeInfo(info)
        }
    }
}
