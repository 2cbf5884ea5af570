import QtQuick
import Tavix

// The page body: the plan cards (or the empty card), then the payment history while there are
// plans; everything at most 560 wide and centred.
CustomScrollbarWidget {
    id: content

    property var activeSubscriptions: []
    property var paymentHistory: []
    readonly property real columnWidth: Math.min(Math.max(0, width - 12), 560)

    signal renew()
    signal switchAutoRenewal(var planId, bool enabled)

    child: Flickable {
        id: scroller
        objectName: "mySubscriptionsScroll"
        contentWidth: width
        contentHeight: column.height + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: (scroller.width - 12 - width) / 2
            width: content.columnWidth
            spacing: 16

            // The store hands a new list on every change: cards are made per place, so a card (and
            // the switch that has the keyboard focus) stays while its values change.
            Repeater {
                model: content.activeSubscriptions.length
                ActiveSubscriptionCard {
                    required property int index
                    width: column.width
                    plan: content.activeSubscriptions[index] || ({})
                    onRenew: content.renew()
                    onSwitchAutoRenewal: (planId, enabled) => content.switchAutoRenewal(planId, enabled)
                }
            }

            EmptySubscriptionCard {
                visible: content.activeSubscriptions.length === 0
                width: column.width
                onRenew: content.renew()
            }

            Column {
                objectName: "mySubscriptionsHistory"
                visible: content.activeSubscriptions.length > 0
                width: column.width
                spacing: 8
                StyledText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.t.subscriptionPaymentHistory
                    textStyle: UIThemes.title16Bold
                    color: UIThemes.colorWhite
                }
                EmptyStateWidget {
                    objectName: "mySubscriptionsHistoryEmpty"
                    visible: content.paymentHistory.length === 0
                    width: parent.width
                    height: 200
                    text: L10n.t.emptyState
                }
                Repeater {
                    model: content.paymentHistory.length
                    SubscriptionPaymentCard {
                        required property int index
                        width: column.width
                        payment: content.paymentHistory[index] || ({})
                    }
                }
            }
        }
    }
}
