import QtQuick
import Tavix

// "/refferals": the referral balance (when billing has one), the partner link, the partner
// coupons and the invited users, in one scrolling column.
Item {
    id: page
    objectName: "referralView"

    property QtObject shell
    property QtObject root
    property string routePath
    property var parameters: ({})
    readonly property QtObject userStore: shell && shell.provided ? shell.provided.userStore || null : null
    readonly property QtObject billingHook: root && root.provided ? root.provided.billingHook || null : null
    readonly property string currencyCode: billingHook ? billingHook.currentBalanceCurrencyCode : "EUR"
    readonly property int couponCount: userStore ? userStore.couponsList.count : 0

    ReferralPageModel {
        id: referral
        userStore: page.userStore
        appConfigStore: page.root && page.root.provided ? page.root.provided.appConfigStore || null : null
        endpointStore: page.root && page.root.provided ? page.root.provided.endpointStore || null : null
    }

    AfterFirstFrame { onTriggered: if (page.userStore) page.userStore.fetchInviteUsers() }

    CustomScrollbarWidget {
        anchors.fill: parent
        anchors.leftMargin: 17.5
        anchors.rightMargin: 17.5
        anchors.topMargin: 25
        child: Flickable {
            id: scroller
            objectName: "referralScroll"
            contentWidth: width
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            onContentYChanged: {
                const left = Math.max(0, contentHeight - height - contentY)
                if (left <= 200 && page.userStore)
                    page.userStore.loadMoreInviteUsers()
            }

            Column {
                id: column
                width: scroller.width - 12
                spacing: 24

                // The billing feature's referral balance, while it has one.
                Item {
                    id: balanceSlot
                    objectName: "referralBalanceSlot"
                    width: parent.width
                    visible: page.billingHook !== null && page.billingHook.isBalanceAvailable && widget !== null
                    height: visible && widget ? widget.height : 0
                    property Item widget: null
                    Component.onCompleted: {
                        try {
                            widget = Qt.createQmlObject("import Tavix\nReferallBalanceWidget {}", balanceSlot, "ReferralView")
                        } catch (error) {
                            widget = null  // the billing feature brings no balance block
                        }
                        if (widget) {
                            widget.width = Qt.binding(() => balanceSlot.width)
                            if ("root" in widget)
                                widget.root = Qt.binding(() => page.root)
                            if ("shell" in widget)
                                widget.shell = Qt.binding(() => page.shell)
                        }
                    }
                }

                ReferralBlock {
                    objectName: "referralLinkBlock"
                    visible: referral.partnerLink !== ""
                    width: parent.width
                    title: L10n.t.yourPartnerLink
                    ReferralField {
                        objectName: "referralLinkField"
                        width: parent.width
                        fieldName: L10n.t.yourPartnerLink
                        displayText: referral.partnerDisplayText
                        value: referral.partnerLink
                    }
                }

                ReferralBlock {
                    objectName: "referralCouponsBlock"
                    width: parent.width
                    title: L10n.t.yourPartnerCoupons
                    canAdd: referral.addOnTitle(page.couponCount)
                    onAdd: if (page.userStore) page.userStore.setCoupon()
                    Repeater {
                        model: page.userStore ? page.userStore.couponsList : null
                        ReferralField {
                            required property int index
                            required property string code
                            objectName: "referralCoupon_" + index
                            width: parent.width
                            fieldName: L10n.t.yourPartnerCoupons
                            displayText: code
                            value: code
                            canAdd: referral.addOnField(index, page.couponCount)
                            onAdd: if (page.userStore) page.userStore.setCoupon()
                        }
                    }
                }

                ReferralUsers {
                    id: users
                    width: parent.width
                    // At least the height left below the blocks above.
                    minimumHeight: Math.max(0, scroller.height - y - 24)
                    store: page.userStore
                    pageModel: referral
                    currencyCode: page.currencyCode
                }
            }
        }
    }
}
