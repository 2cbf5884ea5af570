import QtQuick
import Tavix

// The desktop frame of the signed-in part: sidebar, secondary panel, page area, and the shell's
// overlay dialogs over panel and page (never over the sidebar).
Item {
    id: flow
    objectName: "mainFlow"

    property QtObject shell
    property Item navigator

    readonly property bool isNotBackground: shell ? shell.isNotBackground : false
    readonly property var provided: shell && shell.provided ? shell.provided : ({})
    readonly property QtObject mainStore: provided.mainStore || null
    readonly property QtObject vpnStore: provided.vpnStore || null
    readonly property QtObject userStore: provided.userStore || null
    readonly property alias model: shellModel
    // My subscriptions' text beside its row; "" while no such store is provided.
    readonly property string menuInfo: provided.mySubscriptionsStore ? provided.mySubscriptionsStore.menuInfo : ""
    // The menus of the panel: the shell keeps the plans row, follows the developer log switch at
    // once and toggles the sign-out overlay from exit.
    property Component settingsMenu: shellMenu
    property Component personalMenu: shellMenu

    readonly property size chapter: AppPlatformConfig.fetchSizeChapterDesktop(Qt.size(width, height))

    onNavigatorChanged: {
        if (navigator) {
            navigator.parent = pageArea
            navigator.anchors.fill = pageArea
        }
    }

    // The page keeps its size while the shell goes: its bindings must not run in a dying context.
    Component.onDestruction: {
        if (navigator) {
            navigator.anchors.fill = undefined
        }
    }

    MainShellModel {
        id: shellModel
        mainStore: flow.mainStore
    }

    Rectangle {
        anchors.fill: parent
        color: "#FF0B0C16"
    }

    AdaptiveNavigationBarWidget {
        id: sidebar
        objectName: "sidebar"
        height: parent.height
        items: flow.mainStore ? flow.mainStore.sidebarItems : []
        selectedItem: flow.mainStore ? flow.mainStore.navigationOpenBlock : 0
        // The entry's place in the store's list, not its visible place.
        onItemSelected: item => {
            if (flow.mainStore) {
                flow.mainStore.setNavigationBlock(item, flow.mainStore.sidebarItems.indexOf(item))
            }
        }
    }

    Item {
        id: rest
        anchors.left: sidebar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Row {
            id: content
            x: AppPlatformConfig.shellPadding
            y: AppPlatformConfig.shellPadding
            spacing: AppPlatformConfig.panelGap

            Rectangle {
                id: panel
                objectName: "secondaryPanel"
                visible: shellModel.panel !== 4
                width: flow.chapter.width
                height: Math.min(flow.chapter.height, rest.height - 2 * AppPlatformConfig.shellPadding)
                radius: 20
                color: UIThemes.darkBlue

                Loader {
                    id: panelContent
                    objectName: "panelContent"
                    anchors.fill: parent
                    anchors.margins: 16
                    anchors.bottomMargin: shellModel.panel === 0 ? 0 : 16
                    sourceComponent: shellModel.panel === 0 ? serversPanel
                                   : shellModel.panel === 2 ? flow.settingsMenu
                                   : shellModel.panel === 3 ? flow.personalMenu : null
                }
            }
            Rectangle {
                id: pageFrame
                objectName: "pageArea"
                width: flow.chapter.width
                height: Math.min(flow.chapter.height, rest.height - 2 * AppPlatformConfig.shellPadding)
                radius: 20
                color: flow.isNotBackground ? "transparent" : UIThemes.darkBlue
                Item {
                    id: pageArea
                    anchors.fill: parent
                }
            }
        }

        // Takes the focus while shown (its dialog's first action), keeps it until it closes, so
        // Escape reaches it wherever the focus was.
        DialogFocusScope {
            id: overlay
            objectName: "shellOverlay"
            anchors.fill: parent
            visible: active
            active: flow.mainStore !== null && flow.mainStore.activeDialog !== 0
            readonly property int dialog: flow.mainStore ? flow.mainStore.activeDialog : 0
            Keys.onEscapePressed: {
                if (dialog === 1) {
                    flow.mainStore.setIsShowLogoutDialog()
                }
            }
            Rectangle {
                anchors.fill: parent
                color: UIThemes.barrierColor
                MouseArea { anchors.fill: parent }
            }
            ConfirmationAlertDialog {
                objectName: "logoutOverlay"
                visible: overlay.dialog === 1
                anchors.centerIn: parent
                title: L10n.t ? L10n.t.logoutPCTitle : ""
                message: L10n.t ? L10n.t.logoutQuestionPCTitle : ""
                confirmAction: function() {
                    flow.mainStore.setIsShowLogoutDialog()
                    if (flow.userStore) {
                        flow.userStore.logout()
                    }
                }
                cancelAction: function() { flow.mainStore.setIsShowLogoutDialog() }
            }
            ConfirmationAlertDialog {
                objectName: "deleteAccountOverlay"
                visible: overlay.dialog === 2
                anchors.centerIn: parent
                title: L10n.t ? L10n.t.removeAccPCTitle : ""
                message: L10n.t ? L10n.t.removeAccQuestionPCTitle : ""
                confirmLabel: L10n.t ? L10n.t.deleteAccountTitle : ""
                confirmColor: "#FFE54643"
                confirmAction: function() { shellModel.deleteAccount() }
                cancelAction: function() { flow.mainStore.setIsShowDeleteAccountDialog() }
            }
            NotificationAlertDialog {
                objectName: "deletionMailOverlay"
                visible: overlay.dialog === 3
                anchors.centerIn: parent
                title: L10n.t ? L10n.t.deleteAccountEmailSentTitle : ""
                message: L10n.t ? L10n.t.deleteAccountEmailSentDescription : ""
                confirmLabel: L10n.t ? L10n.t.closeButtonTitle : ""
                confirmAction: function() { shellModel.closeAfterAccountDeletion() }
            }
            NotificationAlertDialog {
                objectName: "ticketSentOverlay"
                visible: overlay.dialog === 4
                anchors.centerIn: parent
                title: L10n.t ? L10n.t.sentTicketTitle : ""
                message: L10n.t ? L10n.t.sentTicketDescription : ""
                confirmAction: function() { flow.mainStore.setIsShowSentFeedbackDialog() }
            }
        }
    }

    Component {
        id: shellMenu
        SettingsMenuView {
            objectName: menu.personal ? "personalMenuPanel" : "settingsMenuPanel"
            model: SettingsMenuModel {
                id: menu
                shellPanel: true
                personal: shellModel.panel === 3
                mainStore: flow.mainStore
                userStore: flow.userStore
                vpnStore: flow.vpnStore
                menuInfo: flow.menuInfo
            }
            Component.onCompleted: flow.keepPosition(this, "menuContentY")
        }
    }

    // The lists of the panel keep their place while the panel's content is rebuilt for another
    // entry: the servers list its own, both menus one between them.
    property real serversContentY: 0
    property real menuContentY: 0

    // Restored after the list's first layout, which would put it back at the top.
    function keepPosition(view, key) {
        Qt.callLater(() => {
            if (!flow || !view)
                return  // the shell went first (a sign-out)
            view.contentY = flow[key]
            view.contentYChanged.connect(() => { flow[key] = view.contentY })
        })
    }

    Component {
        id: serversPanel
        ListServersScreen {
            shell: flow.shell
            Component.onCompleted: flow.keepPosition(this, "serversContentY")
        }
    }
}
