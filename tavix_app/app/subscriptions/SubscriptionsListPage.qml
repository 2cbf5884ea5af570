import QtQuick
import Tavix

// "/subscriptions_list": the plan groups as cards (VIP groups only from the sidebar's VIP entry),
// the purchase's busy backdrop and the prompt to replenish a balance that is too small.
Item {
    id: page
    objectName: "subscriptionsListPage"

    property QtObject shell
    property string routePath
    property var parameters: ({})

    readonly property bool vipOnly: parameters && parameters.showVipOnly === true
    readonly property QtObject store: shell && shell.provided ? shell.provided.billingStore || null : null
    readonly property QtObject mainStore: shell && shell.provided ? shell.provided.mainStore || null : null
    readonly property QtObject localeStore: typeof tavixRootState !== "undefined" && tavixRootState
                                            ? tavixRootState.localeStore : null
    readonly property QtObject assetStore: typeof tavixRootState !== "undefined" && tavixRootState
                                           ? tavixRootState.providers.provided.backendAssetStore || null : null
    readonly property var groups: store ? store.subscriptionGroups : null
    // An update may change the rows in place with the same count (a group no longer VIP), so the
    // count of shown groups follows every change of the rows.
    property int groupsRevision: 0
    Connections {
        target: page.groups
        function onDataChanged() { ++page.groupsRevision }
        function onModelReset() { ++page.groupsRevision }
        function onCountChanged() { ++page.groupsRevision }
    }
    readonly property int shownGroups: {
        if (!groups)
            return 0
        groupsRevision
        let count = 0
        for (let i = 0; i < groups.count; ++i)
            count += !vipOnly || groups.get(i).isVip ? 1 : 0
        return count
    }
    readonly property bool hint: BillingTexts.showsPlanHint(vipOnly, shownGroups)

    Component.onCompleted: if (store) store.resetSelectedSubscriptionOptions()

    CustomScrollbarWidget {
        anchors.fill: parent
        anchors.topMargin: 25
        child: scroll
    }

    Flickable {
        id: scroll
        objectName: "subscriptionsScroll"
        contentHeight: content.height + 25
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            x: BillingTexts.billingHorizontalPadding
            width: scroll.width - 2 * BillingTexts.billingHorizontalPadding
            spacing: 16

            ShimmerWidgetList {
                objectName: "subscriptionsShimmer"
                visible: page.store && page.store.isLoadingBilling
                count: 3
                itemHeight: 260
                borderRadius: 20
                spacing: 16
            }

            EmptyStateWidget {
                objectName: "subscriptionsEmpty"
                visible: page.store && !page.store.isLoadingBilling && page.shownGroups === 0
                width: parent.width
                height: 260
                text: L10n.t ? L10n.t.emptyState : ""
            }

            Repeater {
                model: page.store && !page.store.isLoadingBilling ? page.groups : null
                delegate: Column {
                    id: group
                    required property var model
                    required property int index
                    readonly property var option: page.store ? page.store.selectedOptionByGroup[String(model.primaryOptionId)] : undefined
                    visible: !page.vipOnly || model.isVip
                    width: content.width
                    spacing: 16

                    PlanWidget {
                        objectName: "plan_" + group.model.primaryOptionId
                        visible: group.option !== undefined
                        width: parent.width
                        option: group.option || ({})
                        currency: group.model.currency
                        currentPlanId: page.store ? page.store.currentMainPlanId : 0
                        periods: group.model.options
                        assetStore: page.assetStore
                        countryControl: group.model.isVip ? vipCountryControl : null
                        onPeriodTapped: period => page.store.selectSubscriptionOptionAt(group.index, period.id)
                        onBuyTapped: {
                            if (page.store && group.option && group.option.id !== page.store.currentMainPlanId)
                                page.store.purchaseSubscriptionOptionAt(group.index, group.option.id)
                        }
                    }

                    StyledText {
                        objectName: "changePlanHint"
                        visible: page.hint && group.index === 0
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: L10n.t ? L10n.t.canChangeCurrentTariff : ""
                        textStyle: UIThemes.body14Medium
                        color: UIThemes.textFieldHintGrey
                        accessibleRole: Accessible.StaticText
                    }
                }
            }
        }
    }

    Component {
        id: vipCountryControl
        Column {
            readonly property var country: page.store ? page.store.selectedVipCountry : ({})
            readonly property bool has: (country.id || 0) !== 0
            readonly property bool missing: page.store ? page.store.isVipCountryMissing : false
            spacing: 6

            MenuRowWidget {
                id: countryRow
                objectName: "vipCountryControl"
                width: parent.width
                height: 52
                shape: "flagWithIcon"
                backgroundCardColor: "#FF141624"
                flagCode: parent.has ? (parent.country.flagPathIcon || "").toLowerCase() : ""
                hasFlag: parent.has
                hasLeft: true
                leftWidget: parent.has ? null : worldBox
                leftPadding: 12
                title: parent.has ? BillingTexts.countryName(parent.country.names || ({}), parent.country.name || "",
                                                             page.localeStore ? page.localeStore.selectLocalization : "")
                                  : (L10n.t ? L10n.t.countyTitle : "")
                borderCardColor: parent.missing ? UIThemes.redAccentColor : undefined
                rightIconPath: "assets/desktop_icons/tight_arrow_right.svg"
                rightIconWidth: 8
                rightIconHeight: 14
                rightGap: 14
                hasOnCardPressed: true
                Accessible.role: Accessible.Button
                Accessible.name: title
                onCardPressed: if (page.store) page.store.openSelectVipCountryScreen()

                // Shown only as the row's left widget, in the flag's place.
                Rectangle {
                    id: worldBox
                    visible: countryRow.leftWidget === worldBox
                    width: 28
                    height: 28
                    radius: 8
                    gradient: Gradient {
                        GradientStop { position: 0; color: UIThemes.optionButtonIconGradientStart }
                        GradientStop { position: 1; color: UIThemes.optionButtonIconGradientEnd }
                    }
                    SvgIcon {
                        anchors.centerIn: parent
                        width: 16; height: 16
                        path: "assets/desktop_icons/world.svg"
                        color: "white"
                    }
                }
            }
            StyledText {
                objectName: "vipCountryMissing"
                visible: parent.missing
                width: parent.width
                text: L10n.t ? L10n.t.butPrivateVpnTitle : ""
                textStyle: UIThemes.caption12Medium
                color: UIThemes.redDarkColor
                accessibleRole: Accessible.StaticText
            }
        }
    }

    BlurBackgroundWidget {
        objectName: "purchaseOverlay"
        visible: page.store && page.store.isPurchasingPlan
        child: LoadingIndicator { color: "white" }
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }

    Item {
        objectName: "replenishPrompt"
        anchors.fill: parent
        visible: page.store && page.store.fewBalanceAmount !== 0
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.5)
            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        }
        ConfirmationAlertDialog {
            objectName: "replenishPromptDialog"
            anchors.centerIn: parent
            title: L10n.t ? L10n.t.replenishBalanceTitle : ""
            message: L10n.t ? L10n.t.replenishBalanceDescription : ""
            confirmLabel: L10n.t ? L10n.t.refill : ""
            cancelLabel: L10n.t ? L10n.t.cancel : ""
            confirmAction: function() {
                if (!page.store)
                    return
                const amount = page.store.fewBalanceAmount
                if (page.mainStore) {
                    const personal = 3  // the sidebar's personal entry
                    page.mainStore.setNavigationBlock(personal, page.mainStore.sidebarItems.indexOf(personal))
                }
                page.store.openReplenishForAmount(amount)
            }
            cancelAction: function() { if (page.store) page.store.cancelPendingPlanPurchase() }
        }
    }
}
