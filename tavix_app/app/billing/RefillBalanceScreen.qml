import QtQuick
import Tavix

// The refill shell's frame around the payment form: title, amount header, a busy backdrop over
// the body while an invoice is checked, and the invoice's result dialog on top.
Item {
    id: frame
    objectName: "refillBalanceScreen"

    property QtObject shell
    property Item navigator

    readonly property QtObject store: shell && shell.provided ? shell.provided.billingStore || null : null
    readonly property var header: BillingTexts.refillHeader(store ? store.refillAmount : 0,
                                                             store ? (store.couponCheck.discount || 0) : 0)
    readonly property var result: store ? BillingTexts.resultDialog(store.paymentResult) : null

    onNavigatorChanged: {
        if (navigator) {
            navigator.parent = content
            navigator.anchors.fill = content
        }
    }

    AppScaffold {
        anchors.fill: parent
        appBarConfig: AppBarConfig { title: L10n.t ? L10n.t.refillSum : "" }
        bodyPaddingLeft: 0
        bodyPaddingRight: 0
        body: Item {
            AppBarBalanceWidget {
                id: amountHeader
                objectName: "refillHeader"
                width: parent.width
                amount: frame.header.amount
                discountedAmount: frame.header.discounted
                currencyCode: BillingTexts.currencyCode(frame.store ? (frame.store.userBalance.currency || "") : "")
            }
            Item {
                id: content
                anchors.top: amountHeader.bottom
                anchors.topMargin: 16
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
            }
            // Over the body only: the back arrow and the shell stay usable.
            BlurBackgroundWidget {
                objectName: "refillCheckingOverlay"
                visible: frame.store && frame.store.isCheckingPayment
                child: LoadingIndicator { color: "white" }
                MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
                Accessible.role: Accessible.Indicator
                Accessible.name: L10n.t ? L10n.t.refillSum : ""
            }
        }
    }

    Item {
        objectName: "refillResultBarrier"
        anchors.fill: parent
        visible: frame.result !== null
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.5)
            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        }
        NotificationAlertDialog {
            objectName: "refillResultDialog"
            anchors.centerIn: parent
            title: frame.result && L10n.t ? L10n.t[frame.result.titleKey] : ""
            message: frame.result && L10n.t && frame.result.textKey !== "" ? L10n.t[frame.result.textKey] : ""
            confirmLabel: frame.result && L10n.t ? L10n.t[frame.result.buttonKey] : ""
            confirmAction: function() {
                if (!frame.store || !frame.result)
                    return
                if (frame.result.opensHome)
                    frame.store.startOpenHomeScreen()
                else
                    frame.store.setResultPayment(null)
            }
        }
    }
}
