import QtQuick
import Tavix

// "/balance": the balance, the button that opens the refill form and the searchable history of
// paid invoices. Everything shown belongs to the billing store; the page only calls its actions.
Item {
    id: page
    objectName: "balanceScreen"

    property QtObject shell
    property string routePath
    property var parameters: ({})

    readonly property QtObject store: shell && shell.provided ? shell.provided.billingStore || null : null
    readonly property var balance: store ? store.userBalance : ({})
    readonly property string currency: BillingTexts.currencyCode(balance.currency || "")
    readonly property bool historyEmpty: !store || (store.billingHistoryList.count === 0 && store.searchText === ""
                                                    && !store.isSearchingHistory)

    AfterFirstFrame {
        onTriggered: if (page.store) page.store.startRefreshUserBalance()
    }

    Column {
        id: top
        width: Math.min(page.width - 2 * BillingTexts.billingHorizontalPadding, 560)
        anchors.horizontalCenter: parent.horizontalCenter
        y: 25
        spacing: 16

        AppBarBalanceWidget {
            objectName: "balanceHeader"
            width: parent.width
            amount: BillingTexts.formatPrice(page.balance.amount || 0)
            label: L10n.t ? L10n.t.yourBalance : ""
            currencyCode: page.currency
        }

        AppButton {
            objectName: "balanceRefillButton"
            width: Math.min(parent.width, 260)
            anchors.horizontalCenter: parent.horizontalCenter
            title: L10n.t ? L10n.t.refill : ""
            type: AppButton.ButtonType.Blue
            hasOnPressed: true
            onPressed: if (page.store) page.store.openReplenishForAmount(0)
        }
    }

    EmptyStateWidget {
        objectName: "balanceHistoryEmpty"
        visible: page.historyEmpty
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        text: L10n.t ? L10n.t.emptyState : ""
    }

    // The scroll bar holds the list and gives it its place; the rows keep clear of the bar.
    CustomScrollbarWidget {
        visible: !page.historyEmpty
        anchors.top: top.bottom
        anchors.topMargin: 20
        anchors.bottom: parent.bottom
        // Clear of the panel's rounded corner.
        anchors.bottomMargin: 20
        width: top.width + 16
        anchors.left: top.left
        child: history
    }

    ListView {
        id: history
        objectName: "balanceHistory"
        readonly property real rowWidth: width - 16
        readonly property bool searching: page.store ? page.store.isSearchingHistory : false
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // The rows stay while a search runs (the placeholders stand in for them), so the search
        // field in the header keeps its focus.
        model: page.store ? page.store.billingHistoryList : null
        Accessible.role: Accessible.List
        Accessible.name: L10n.t ? L10n.t.yourBalance : ""

        header: Item {
            width: history.rowWidth
            height: search.height + 12
            CustomTextField {
                id: search
                objectName: "searchPayment"
                valueKey: "searchPayment"
                width: parent.width
                height: 40
                hintText: L10n.t ? L10n.t.search : ""
                contentPaddingLeft: 36
                text: page.store ? page.store.searchText : ""
                onTextEdited: text => {
                    if (page.store) {
                        page.store.searchText = text
                        page.store.startHistorySearch(text)
                    }
                }
                SvgIcon {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16; height: 16
                    path: "assets/desktop_icons/search.svg"
                    color: UIThemes.textFieldHintGrey
                }
            }
        }

        footer: Item {
            width: history.rowWidth
            height: page.store && page.store.isSearchingHistory ? shimmer.height
                    : page.store && page.store.billingHistoryList.count === 0 ? 220 : 0
            ShimmerWidgetList {
                id: shimmer
                objectName: "balanceHistoryShimmer"
                visible: page.store && page.store.isSearchingHistory
                width: parent.width
                count: 10
                itemHeight: 56
                borderRadius: 14
                spacing: 8
            }
            EmptyStateWidget {
                objectName: "balanceSearchEmpty"
                visible: page.store && !page.store.isSearchingHistory && page.store.billingHistoryList.count === 0
                anchors.fill: parent
                text: L10n.t ? L10n.t.emptyState : ""
            }
        }

        // A menu row card: the kit's card fill and radius.
        delegate: Item {
            width: history.rowWidth
            height: history.searching ? 0 : 64
            visible: !history.searching
            Rectangle {
                id: row
                objectName: "invoice_" + model.id
                width: parent.width
                height: 56
                radius: 14
                color: "#FF141624"
                Accessible.role: Accessible.ListItem
                Accessible.name: "ID " + model.id + ", " + (L10n.t ? L10n.t.sum : "") + " "
                                 + BillingTexts.formatPrice(model.price) + " " + BillingTexts.currencyCode(model.currency)
                                 + ", " + BillingTexts.formatDate(model.created)

                Column {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width * 0.4 - 16
                    StyledText {
                        width: parent.width
                        text: "ID " + model.id
                        textStyle: UIThemes.body14Bold
                        color: UIThemes.blueText
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    StyledText {
                        width: parent.width
                        text: L10n.t ? L10n.t.sum : ""
                        textStyle: UIThemes.caption12Medium
                        color: UIThemes.colorWhite
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                }
                Column {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width * 0.6 - 40
                    StyledText {
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        text: BillingTexts.formatDate(model.created)
                        textStyle: UIThemes.caption12Medium
                        color: UIThemes.textFieldHintGrey
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    StyledText {
                        objectName: "invoicePrice"
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        text: BillingTexts.formatPrice(model.price) + " " + BillingTexts.currencyCode(model.currency)
                        textStyle: UIThemes.body14SemiBold
                        color: UIThemes.colorWhite
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
