import QtQuick
import Tavix

// The servers list: tabs, search, the automatic row and the servers in their sections. Used in
// the shell's panel beside the home page and as the page of "/servers".
Item {
    id: screen
    objectName: "listServersScreen"

    property QtObject shell
    property string routePath
    property var parameters: ({})

    property QtObject vpnStore: shell && shell.provided ? shell.provided.vpnStore || null : null
    property QtObject userStore: shell && shell.provided ? shell.provided.userStore || null : null
    property QtObject localeStore: typeof tavixRootState !== "undefined" && tavixRootState ? tavixRootState.localeStore : null

    readonly property bool isCountryTab: vpnStore ? vpnStore.currentTabVariant === 0 : true
    readonly property bool isAutoConnecting: vpnStore ? vpnStore.isAutoConnecting : false
    readonly property alias rows: rowsModel
    // The list's scroll position; the shell keeps it while its panel is rebuilt.
    property alias contentY: list.contentY

    ServerRowsModel {
        id: rowsModel
        vpnStore: screen.vpnStore
        userStore: screen.userStore
        localeStore: screen.localeStore
    }

    Column {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8

        Rectangle {
            objectName: "serverTabs"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 40
            radius: AppPlatformConfig.tabBarRadius
            color: "#FF141624"
            Row {
                id: tabRow
                anchors.fill: parent
                anchors.margins: 4
                Repeater {
                    model: [{tab: 0, icon: "assets/desktop_icons/world.svg", key: "countyTitle"},
                            {tab: 1, icon: "assets/desktop_icons/heart.svg", key: "favouriteTitle"}]
                    Rectangle {
                        id: tabButton
                        required property var modelData
                        readonly property bool selected: screen.vpnStore ? screen.vpnStore.currentTabVariant === modelData.tab
                                                                         : modelData.tab === 0
                        width: tabRow.width / 2
                        height: 32
                        radius: AppPlatformConfig.tabRadius
                        color: selected ? "#FF3D83FF" : "transparent"
                        function activate() {
                            if (!selected && screen.vpnStore) {
                                screen.vpnStore.setCurrentTabVariant(modelData.tab)
                            }
                        }
                        Row {
                            anchors.centerIn: parent
                            spacing: 6
                            SvgIcon {
                                width: 14; height: 14
                                anchors.verticalCenter: parent.verticalCenter
                                path: tabButton.modelData.icon
                                tint: tabButton.selected ? "white" : "#8A8DA8"
                            }
                            StyledText {
                                text: L10n.t ? L10n.t[tabButton.modelData.key] : ""
                                color: tabButton.selected ? UIThemes.colorWhite : UIThemes.greyLightColor
                                textStyle: UIThemes.body13SemiBold
                            }
                        }
                        CustomInkWell {
                            objectName: "tab" + tabButton.modelData.tab
                            type: CustomInkWell.Type.GestureDetector
                            hasOnTap: true
                            accessibleRole: Accessible.PageTab
                            accessibleName: L10n.t ? L10n.t[tabButton.modelData.key] : ""
                            selected: tabButton.selected
                            focusRingRadius: 10
                            onTapped: tabButton.activate()
                        }
                    }
                }
            }
        }

        CustomTextField {
            id: search
            objectName: "searchCountry"
            valueKey: "searchCountry"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 40
            hintText: L10n.t ? L10n.t.search : ""
            contentPaddingLeft: 36
            backgroundColor: "#FF141624"
            text: screen.vpnStore ? screen.vpnStore.searchQuery : ""
            onTextEdited: text => { if (screen.vpnStore) screen.vpnStore.setSearchText(text) }
            SvgIcon {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 16; height: 16
                path: "assets/desktop_icons/search.svg"
                tint: "#8A8DA8"
            }
        }

        MenuRowWidget {
            id: autoRow
            objectName: "autoConnectRow"
            visible: screen.isCountryTab
            anchors.left: parent.left
            anchors.right: parent.right
            shape: "svgWithIcon"
            leftIconPath: "assets/desktop_icons/global.svg"
            leftIconSize: 28
            // The server rows' padding, so the automatic row is as high as they are.
            contentPaddingLeft: 11.5
            contentPaddingTop: 12
            contentPaddingBottom: 12
            title: L10n.t ? L10n.t.autautomaticConnection : ""
            borderCardColor: screen.vpnStore && screen.vpnStore.isAutoServerSelected ? "#FF3D83FF" : undefined
            isDisabledCard: screen.isAutoConnecting
            hasOnCardPressed: true
            selected: screen.vpnStore ? screen.vpnStore.isAutoServerSelected : false
            onCardPressed: {
                if (!screen.isAutoConnecting && screen.vpnStore) {
                    screen.vpnStore.chooseAutoServer()
                }
            }
        }
    }

    Item {
        id: listArea
        anchors.top: header.bottom
        anchors.topMargin: screen.isCountryTab ? 3 : 8
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right

        // Scrolls and clips inside the scrollbar like the rows it stands for.
        CustomScrollbarWidget {
            objectName: "serversPlaceholder"
            visible: rowsModel.showsPlaceholder
            anchors.fill: parent
            anchors.bottomMargin: 8
            child: placeholder
        }
        Flickable {
            id: placeholder
            objectName: "serversPlaceholderList"
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentHeight: bars.height
            ShimmerWidgetList {
                id: bars
                topPadding: 12
                rightPadding: AppPlatformConfig.listPaddingRight
                itemHeight: 52
                spacing: 4
                borderRadius: 14
            }
        }
        EmptyStateWidget {
            objectName: "serversEmpty"
            visible: rowsModel.showsEmpty
            anchors.centerIn: parent
            text: L10n.t ? L10n.t.emptyState : ""
        }
        CustomScrollbarWidget {
            objectName: "serversList"
            visible: !rowsModel.showsPlaceholder && !rowsModel.showsEmpty
            anchors.fill: parent
            anchors.bottomMargin: 8
            child: list
        }
        ListView {
            id: list
            objectName: "serverRows"
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: rowsModel
            spacing: 4
            // Tab enters the list, the arrows move between rows (the row takes the focus, so
            // assistive technology follows), Enter or Space picks the row.
            keyNavigationEnabled: true
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: L10n.t ? L10n.t.navigationServers : ""
            function focusCurrentRow() {
                const row = currentItem ? currentItem.item : null
                if (row && !currentItem.isTitle)
                    row.takeFocus()
            }
            // A section title is no stop: the arrows and Tab go on to the row past it, in the
            // direction they moved (back when it is the last).
            property int previousIndex: -1
            property bool skipping: false
            onCurrentIndexChanged: {
                const step = currentIndex < previousIndex ? -1 : 1
                previousIndex = currentIndex
                if (skipping || !currentItem || !currentItem.isTitle || count < 2)
                    return
                const next = currentIndex + step
                skipping = true
                currentIndex = next >= 0 && next < count ? next : currentIndex - step
                skipping = false
            }
            onCurrentItemChanged: if (activeFocus) focusCurrentRow()
            function chooseCurrent() {
                const row = currentItem
                if (row && !row.isTitle && row.isEnabled && screen.vpnStore) {
                    screen.vpnStore.chooseServer(row.serverId)
                }
            }
            // Rows that came after the list was made leave it without a current row.
            onActiveFocusChanged: {
                if (!activeFocus)
                    return
                if (currentIndex < 0 && count > 0)
                    currentIndex = 0
                focusCurrentRow()
            }
            Keys.onReturnPressed: chooseCurrent()
            Keys.onEnterPressed: chooseCurrent()
            Keys.onSpacePressed: chooseCurrent()
            highlightMoveDuration: 0
            highlight: Rectangle {
                color: "transparent"
                radius: 14
                border.width: list.activeFocus ? 1 : 0
                border.color: "white"
                z: 2
            }
            footer: Item { width: 1; height: 8 }
            delegate: Loader {
                id: rowLoader
                required property int index
                required property bool isTitle
                required property int sectionKind
                required property var serverId
                required property string countryCode
                required property string name
                required property bool isFavourite
                required property int speedLevel
                required property bool isSelected
                required property bool isEnabled
                // Clear of the scrollbar's thumb.
                width: list.width - AppPlatformConfig.listPaddingRight
                sourceComponent: isTitle ? titleRow : serverRow
                Component {
                    id: titleRow
                    StyledText {
                        objectName: "sectionTitle" + rowLoader.sectionKind
                        topPadding: 10
                        bottomPadding: 10
                        horizontalAlignment: Text.AlignHCenter
                        text: !L10n.t ? "" : rowLoader.sectionKind === 0 ? L10n.t.vipServersTitle
                              : rowLoader.sectionKind === 1 ? L10n.t.freeServersTitle : L10n.t.premiumServersTitle
                        accessibleRole: Accessible.Heading
                        color: UIThemes.colorWhite
                        textStyle: UIThemes.body14SemiBold
                    }
                }
                Component {
                    id: serverRow
                    VpnServerItemWidget {
                        objectName: "serverRow" + rowLoader.serverId
                        flagCode: rowLoader.countryCode.toLowerCase()
                        title: rowLoader.name
                        isVip: rowLoader.sectionKind === 0
                        isFavourite: rowLoader.isFavourite
                        level: rowLoader.speedLevel
                        isDisabled: !rowLoader.isEnabled
                        borderColor: rowLoader.isSelected ? "#FF3D83FF" : "transparent"
                        selected: rowLoader.isSelected
                        onTapped: if (rowLoader.isEnabled) screen.vpnStore.chooseServer(rowLoader.serverId)
                        onFavouriteTapped: screen.vpnStore.tapFavourite(rowLoader.serverId)
                    }
                }
            }
        }
    }
}
