import QtQuick
import Tavix

// "/connection_history": the account's connections by day, newest first, with the day of the
// topmost group in the header line, further pages while scrolling and the period picker.
Item {
    id: page
    objectName: "connectionHistoryView"

    property QtObject shell
    property string routePath
    property var parameters: ({})
    readonly property QtObject store: shell && shell.provided ? shell.provided.connectionHistoryStore || null : null
    readonly property bool hasEntries: store !== null && store.items.count > 0
    readonly property int content: !store ? 3
                                 : store.isLoading && !hasEntries ? 0
                                 : store.hasError && !hasEntries ? 1
                                 : groups.count > 0 ? 2 : 3

    ConnectionHistoryGroupsModel {
        id: groups
        store: page.store
        onCountChanged: page.contentRebuilt()
        onDataChanged: page.contentRebuilt()
    }

    // Silent when entries exist: page 1 is refreshed in place.
    AfterFirstFrame { onTriggered: if (page.store) page.store.load(false) }

    function contentRebuilt() {
        if (store)
            store.scheduleVisibleDateUpdate()
    }

    onContentChanged: contentRebuilt()

    // Moves, the settled length and the asked-for geometry go to the store from C++.
    ConnectionHistoryScrollReporter {
        list: list
        store: page.store
        active: page.content === 2
    }

    Connections {
        target: page.store
        function onStateChanged() { page.contentRebuilt() }
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: 17.5
        anchors.rightMargin: 17.5
        anchors.topMargin: 25

        Item {
            id: header
            width: parent.width
            height: 36
            StyledText {
                objectName: "connectionHistoryHeaderDate"
                accessibleRole: Accessible.Heading
                anchors.left: parent.left
                anchors.right: calendar.left
                anchors.verticalCenter: parent.verticalCenter
                text: groups.headerText
                textStyle: UIThemes.title16Bold
                color: UIThemes.greyTextColor
                elide: Text.ElideRight
            }
            IconButtonWidget {
                id: calendar
                objectName: "connectionHistoryCalendar"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                size: 36
                iconSize: 20
                iconAsset: "assets/icons/calendar.svg"
                iconColor: UIThemes.colorWhite
                borderRadius: 10
                hasOnTap: page.store !== null
                accessibleName: L10n.t.selectPeriod
                onTapped: if (page.store) page.store.selectPeriod()
            }
        }

        Item {
            id: area
            anchors.top: header.bottom
            anchors.topMargin: 10
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            Flickable {
                objectName: "connectionHistoryShimmer"
                anchors.fill: parent
                visible: page.content === 0
                contentHeight: shimmer.height
                clip: true
                ShimmerWidgetList {
                    id: shimmer
                    count: 4
                    itemHeight: 120
                    spacing: 10
                    borderRadius: 14
                }
            }

            ErrorScreen {
                objectName: "connectionHistoryError"
                anchors.fill: parent
                visible: page.content === 1
                noInternet: true
                windowHeight: height
                onRetry: if (page.store) page.store.load(false)
            }

            CustomScrollbarWidget {
                anchors.fill: parent
                visible: page.content === 2
                child: ListView {
                    id: list
                    objectName: "connectionHistoryList"
                    model: groups
                    reuseItems: true
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    cacheBuffer: 0
                    delegate: ConnectionHistoryGroup {
                        required property string day
                        required property string title
                        required property bool hideTitle
                        required property int index
                        width: list.width - 12
                        dayKey: day
                        titleText: title
                        titleHidden: hideTitle
                        groups: list.model
                        row: index
                    }
                    footer: Item {
                        width: list.width - 12
                        height: page.store && page.store.isLoadingMore ? 56 : 12
                        LoadingIndicator {
                            objectName: "connectionHistoryLoadingMore"
                            anchors.centerIn: parent
                            visible: page.store !== null && page.store.isLoadingMore
                        }
                    }
                }
            }

            EmptyStateWidget {
                objectName: "connectionHistoryEmpty"
                anchors.fill: parent
                visible: page.content === 3
                text: L10n.t.emptyState
            }
        }
    }
}
