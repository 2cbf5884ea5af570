import QtQuick
import Tavix

// "/settings" and "/personal_settings": one menu on its own page.
Item {
    id: screen

    property QtObject shell
    property string routePath
    property var parameters: ({})
    readonly property bool personal: parameters && parameters.personal === true
    readonly property var provided: shell && shell.provided ? shell.provided : ({})
    property QtObject mainStore: provided.mainStore || null
    property QtObject userStore: provided.userStore || null
    property QtObject vpnStore: provided.vpnStore || null
    // My subscriptions' text; "" while no such store is provided.
    property string menuInfo: provided.mySubscriptionsStore ? provided.mySubscriptionsStore.menuInfo : ""

    objectName: "settingsScreen"

    SettingsMenuModel {
        id: menu
        objectName: "settingsScreenModel"
        personal: screen.personal
        shellPanel: false
        mainStore: screen.mainStore
        userStore: screen.userStore
        vpnStore: screen.vpnStore
        menuInfo: screen.menuInfo
    }

    SettingsMenuView {
        anchors.fill: parent
        anchors.margins: 17.5
        model: menu
    }
}
