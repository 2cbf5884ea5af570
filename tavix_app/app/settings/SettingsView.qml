import QtQuick
import Tavix

// "/settings_route": the interface language and the four switches of the VPN connection. Every
// value is a store's; every tap goes to a store action, started without waiting.
Item {
    id: page

    property QtObject shell
    property QtObject root
    property string routePath
    property var parameters: ({})
    readonly property QtObject vpnStore: shell && shell.provided ? (shell.provided.vpnStore ?? null) : null
    readonly property QtObject localeStore: root && root.provided ? (root.provided.localeStore ?? null) : null

    objectName: "settingsView"

    Flickable {
        anchors.fill: parent
        anchors.leftMargin: 17.5
        anchors.rightMargin: 17.5
        contentHeight: column.y + column.height + 25
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            y: 25
            width: parent.width
            spacing: 25

            SettingsRow {
                objectName: "settingsLanguageRow"
                title: L10n.t.language
                tappable: true
                onTapped: UiNavigator.push("/language_change")
                Row {
                    spacing: 8
                    StyledText {
                        objectName: "settingsLanguageCode"
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.localeStore ? page.localeStore.selectLocalization : ""
                        textStyle: UIThemes.caption12Bold
                        color: UIThemes.colorWhite
                    }
                    SafeCircleFlag {
                        objectName: "settingsLanguageFlag"
                        size: 20
                        flagPathIcon: page.localeStore ? LanguageChoices.flagCode(page.localeStore.selectedLanguage) : ""
                    }
                }
            }
            SettingsRow {
                title: L10n.t.killSwitch
                subtitle: L10n.t.killSwitchDescription
                SettingsSwitch {
                    objectName: "settingsKillSwitch"
                    accessibleName: L10n.t.killSwitch
                    valueSwitch: page.vpnStore ? page.vpnStore.isKillSwitch : false
                    onChanged: if (page.vpnStore) page.vpnStore.toggleKillSwitch()
                }
            }
            SettingsRow {
                title: L10n.t.autoconnect
                subtitle: L10n.t.autoconnectDescription
                SettingsSwitch {
                    objectName: "settingsAutoConnect"
                    accessibleName: L10n.t.autoconnect
                    valueSwitch: page.vpnStore ? page.vpnStore.isAutoconnect : false
                    onChanged: if (page.vpnStore) page.vpnStore.toggleAutoConnect()
                }
            }
            SettingsRow {
                title: L10n.t.recommended
                subtitle: L10n.t.recommendedDescription
                SettingsSwitch {
                    objectName: "settingsRecommended"
                    accessibleName: L10n.t.recommended
                    valueSwitch: page.vpnStore ? page.vpnStore.isRecommended : false
                    onChanged: (value) => { if (page.vpnStore) page.vpnStore.chooseServerSelectionStrategy(value) }
                }
            }
            SettingsRow {
                title: L10n.t.lastSelected
                subtitle: L10n.t.lastSelectedDescription
                SettingsSwitch {
                    objectName: "settingsLastSelected"
                    accessibleName: L10n.t.lastSelected
                    valueSwitch: page.vpnStore ? page.vpnStore.isLastSelected : false
                    onChanged: (value) => { if (page.vpnStore) page.vpnStore.chooseServerSelectionStrategy(!value) }
                }
            }
        }
    }
}
