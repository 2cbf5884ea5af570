pragma Singleton
import QtQuick

// English texts of the keys the common controls show, read as UiTexts.t.<key> until the
// localization tables are in the module; swap for L10n.t then.
QtObject {
    readonly property var t: ({
        developerAccessTitle: "Developer access",
        password: "Password",
        currentServerProd: "Current server: Production",
        currentServerDev: "Current server: Develop",
        switchToDevButton: "Switch to dev",
        switchToProdButton: "Switch to prod",
        cancel: "Cancel",
        signIn: "Sign in",
        wrongPassword: "Incorrect password",
        switchedToProdMessage: "Switched to prod server",
        switchedToDevMessage: "Switched to dev server",
        haveQuestionTitle: "Have questions?",
        support: "Support",
        errorNoInternetMessage: "Check your internet connection and try again later",
        updateButtonTitle: "Update",
        navigationHome: "Home",
        navigationServers: "Servers",
        settingsTitle: "Settings",
        navigationAccount: "Profile",
        navigationVip: "VIP"
    })

    // Side-bar entries in declaration order, and their display names.
    readonly property var sidebarItems: ({ home: 0, servers: 1, settings: 2, personalSettings: 3, vip: 4 })
    function sidebarItemName(item) {
        return [t.navigationHome, t.navigationServers, t.settingsTitle, t.navigationAccount, t.navigationVip][item] ?? ""
    }

    // Latency classes of a server row and their icons.
    readonly property var levelConnectedVpn: ({ low: 0, medium: 1, high: 2, empty: 3 })
    function levelIcon(level) {
        return ["assets/icons/low_vpn_connection.svg", "assets/icons/medium_vpn_connection.svg",
                "assets/icons/high_vpn_connection.svg", "assets/icons/high_vpn_connection.svg"][level] ?? ""
    }
}
