import QtQuick
import Tavix

// "/select_payment_system": the refill form. The amount field only for a top-up (amount 0), the
// coupon field or the applied code, the payment systems, and the floating main button that either
// checks the coupon or asks for the payment link.
Item {
    id: page
    objectName: "selectPaymentSystemView"

    property QtObject shell
    property string routePath
    property var parameters: ({})

    readonly property real amount: parameters && parameters.amount ? parameters.amount : 0
    readonly property QtObject store: shell && shell.provided ? shell.provided.billingStore || null : null
    readonly property real padding: BillingTexts.billingHorizontalPadding

    Column {
        id: form
        x: page.padding
        width: page.width - 2 * page.padding
        spacing: 20

        BlockRefillBuilder {
            objectName: "refillAmountBlock"
            visible: page.amount === 0
            width: parent.width
            title: L10n.t ? L10n.t.refillSum : ""

            CustomTextField {
                id: amountField
                objectName: "refillAmount"
                valueKey: "refillAmount"
                width: parent.width
                height: 48
                hintText: "0"
                accessibleName: L10n.t ? L10n.t.refillSum : ""
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                // An edit that breaks the pattern is refused and the typed amount stays.
                validator: RegularExpressionValidator { regularExpression: /^\d*([.,]\d{0,2})?$/ }
                errorText: page.store && page.store.isRefillAmountInvalid && L10n.t ? L10n.t.refillAmountValidation : ""
                text: page.store ? page.store.refillAmountText : ""
                prefix: BillingTexts.amountPrefix(page.store ? page.store.userBalance.currency || "" : "") === "" ? null
                        : euroPrefix
                onTextEdited: text => {
                    if (page.store) {
                        page.store.refillAmountText = text
                        page.store.validateAmountOfRefill(text)
                    }
                }
            }
            StyledText {
                id: euroPrefix
                objectName: "refillAmountEuro"
                visible: amountField.prefix === euroPrefix
                text: "€"
                textStyle: UIThemes.caption12Medium
                color: UIThemes.textFieldHintGrey
            }
        }

        BlockRefillBuilder {
            objectName: "couponBlock"
            width: parent.width
            title: L10n.t ? L10n.t.discountCoupon : ""

            StyledText {
                objectName: "appliedCoupon"
                visible: page.store && page.store.couponCheck.canApply === true
                width: parent.width
                text: page.store ? page.store.appliedCouponCode : ""
                textFormat: Text.PlainText
                textStyle: UIThemes.body16Regular
                color: UIThemes.blueText
                accessibleRole: Accessible.StaticText
            }
            CustomTextField {
                objectName: "coupon"
                valueKey: "coupon"
                visible: !(page.store && page.store.couponCheck.canApply === true)
                width: parent.width
                height: 48
                accessibleName: L10n.t ? L10n.t.discountCoupon : ""
                text: page.store ? page.store.couponText : ""
                onTextEdited: text => { if (page.store) page.store.couponText = text }
            }
        }

        BlockRefillBuilder {
            id: systemsBlock
            objectName: "paymentSystemsBlock"
            width: parent.width
            title: L10n.t ? L10n.t.paymentSystems : ""
        }
    }

    // The payment area fills what is left under the form.
    Item {
        id: area
        objectName: "paymentArea"
        x: page.padding
        y: form.y + form.height + 10
        width: form.width
        height: page.height - y

        EmptyStateWidget {
            objectName: "refillAmountTooSmall"
            visible: page.store && !page.store.isRefillAmountValid
            anchors.fill: parent
            anchors.bottomMargin: 80
            text: L10n.t ? L10n.t.refillAmountValidation : ""
        }
        BillingPaymentSystemsExpandableList {
            objectName: "paymentSystemsList"
            visible: page.store && page.store.isRefillAmountValid && !page.store.isLoadingPaymentOptions
                     && page.store.hasLoadedPaymentOptions
            anchors.fill: parent
            store: page.store
            bottomRoom: 90
        }
        ShimmerWidgetList {
            objectName: "paymentSystemsShimmer"
            visible: page.store && page.store.isRefillAmountValid
                     && (page.store.isLoadingPaymentOptions || !page.store.hasLoadedPaymentOptions)
            width: parent.width
            count: 4
            itemHeight: 52
            borderRadius: 14
            spacing: 8
        }
    }

    ActionRefillButtonBuilder {
        objectName: "refillAction"
        readonly property bool applyCoupon: page.store ? page.store.shouldApplyCoupon : false
        title: L10n.t ? (applyCoupon ? L10n.t.applyCoupon : L10n.t.refill) : ""
        type: applyCoupon ? AppButton.ButtonType.Primary : AppButton.ButtonType.Blue
        gradient: applyCoupon ? UIThemes.buttonGradientPrimary : UIThemes.buttonGradientBlue
        busy: page.store ? page.store.isLoadingRefill : false
        onPressed: if (page.store) page.store.startProcessRefill()
    }
}
