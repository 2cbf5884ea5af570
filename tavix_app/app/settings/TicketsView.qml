import QtQuick
import Tavix

// "/support": the user's support tickets with a search over their subjects, pull to refresh and
// the button that opens a new ticket. The list, the search text and the flags are the store's.
Item {
    id: page

    property QtObject shell
    property string routePath
    property var parameters: ({})
    readonly property var provided: shell && shell.provided ? shell.provided : ({})
    property QtObject userStore: provided.userStore || null
    readonly property bool loading: !userStore || userStore.isLoadingInitUser || userStore.isRefreshTickets
    readonly property bool empty: userStore ? userStore.ticketsList.count === 0 : true

    objectName: "ticketsView"

    TicketsViewState { id: ticketsState }

    CustomTextField {
        id: search
        valueKey: "searchTicket"
        x: 17.5
        y: 25
        width: page.width - 17.5 - 8
        height: 46
        hintText: L10n.t ? L10n.t.search : ""
        contentPaddingLeft: 40
        textStyle: UIThemes.withColor(UIThemes.textStyle(500, "caption12Medium"), UIThemes.colorWhite)
        hintStyle: UIThemes.withColor(UIThemes.textStyle(500, "caption12Medium"), "#FF7C7F90")
        // Shows the store's text; only what the user types reports, so showing the page sends nothing.
        text: page.userStore ? page.userStore.searchTicketText : ""
        onTextEdited: typed => {
            if (page.userStore) {
                page.userStore.handleFieldChange(UserStore.Field.searchTicket, typed)
                page.userStore.handleTaskSearch(typed)
            }
        }
        Component.onCompleted: inputItem.activeFocusOnTab = true
        SvgIcon {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            path: "assets/desktop_icons/search.svg"
            tint: "#8A8DA8"
        }
    }

    Item {
        id: area
        objectName: "ticketsArea"
        anchors.top: search.bottom
        anchors.topMargin: 15
        anchors.left: search.left
        anchors.right: search.right
        anchors.bottom: parent.bottom

        // Loading: the placeholder bars alone.
        CustomScrollbarWidget {
            objectName: "ticketsLoading"
            anchors.fill: parent
            visible: page.loading
            child: page.loading ? shimmer : null
        }
        Flickable {
            id: shimmer
            visible: page.loading
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentHeight: bars.height
            rightMargin: 10
            ShimmerWidgetList {
                id: bars
                width: shimmer.width - 10
                count: 10
                itemHeight: 52
                spacing: 8
                borderRadius: 14
            }
        }

        Item {
            objectName: "ticketsContent"
            anchors.fill: parent
            visible: !page.loading

            PullToRefreshView {
                id: pull
                objectName: "ticketsPull"
                anchors.fill: parent
                child: page.empty ? emptyView : list
                onRefreshRequested: if (page.userStore) page.userStore.refreshTickets()
            }
            Connections {
                target: page.userStore
                function onIsRefreshTicketsChanged() {
                    if (!page.userStore.isRefreshTickets) {
                        pull.endRefresh()
                    }
                }
            }
            CustomScrollbarWidget {
                anchors.fill: parent
                holdsChild: false
                visible: !page.empty
                child: list
            }

            // Always pullable, at least as tall as the area.
            Flickable {
                id: emptyView
                objectName: "ticketsEmpty"
                visible: page.empty
                flickableDirection: Flickable.VerticalFlick
                contentHeight: height
                EmptyStateWidget {
                    width: emptyView.width
                    height: emptyView.height - 48
                    text: L10n.t ? L10n.t.emptyState : ""
                }
            }

            ListView {
                id: list
                objectName: "ticketsList"
                visible: !page.empty
                clip: true
                flickableDirection: Flickable.VerticalFlick
                model: page.userStore ? page.userStore.ticketsList : null
                spacing: 8
                rightMargin: 10
                // The last row scrolls clear of the floating button.
                footer: Item { width: 1; height: 100 }
                delegate: TicketCell {
                    required property int index
                    required property var model
                    width: ListView.view ? ListView.view.width - 10 : 0
                    title: model.name
                    bellColor: ticketsState.getPriorityColor(model.priority)
                    onTapped: if (page.userStore) page.userStore.openDetailsTicket({ "id": model.id })
                }
            }

            AppButton {
                id: openTicket
                objectName: "openTicket"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 25
                width: 220
                type: AppButton.ButtonType.Blue
                title: L10n.t ? L10n.t.openTicket : ""
                hasOnPressed: true
                onPressed: if (page.userStore) page.userStore.openCreateTicket()
            }
        }
    }
}
