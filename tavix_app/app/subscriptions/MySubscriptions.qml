import QtQuick
import Tavix

// "/my_subscriptions": the plans in force, each with its auto-renewal switch, and the paid plan
// purchases; without a plan, the invitation to choose one.
Item {
    id: page
    objectName: "mySubscriptions"

    property QtObject shell
    property string routePath
    property var parameters: ({})
    readonly property QtObject store: shell && shell.provided ? shell.provided.mySubscriptionsStore || null : null

    // Without a store (no billing feature) nothing runs.
    AfterFirstFrame { onTriggered: if (page.store) page.store.startRefresh() }

    MySubscriptionsContent {
        anchors.fill: parent
        anchors.leftMargin: 17.5
        anchors.rightMargin: 17.5
        anchors.topMargin: 25
        anchors.bottomMargin: 25
        activeSubscriptions: page.store ? page.store.activeSubscriptions : []
        paymentHistory: page.store ? page.store.paymentHistory : []
        onRenew: if (page.store) page.store.openRenewal()
        onSwitchAutoRenewal: (planId, enabled) => { if (page.store) page.store.setAutoRenewal(planId, enabled) }
    }
}
