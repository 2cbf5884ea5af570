import QtQuick
import Tavix

// "/contact": the ways to reach the operator, two cards a row. The web-site card shows only while
// the configuration (or, without one, the built-in address) gives a usable site address.
Item {
    id: page

    property QtObject shell
    property QtObject root
    property string routePath
    property var parameters: ({})
    readonly property QtObject mainStore: shell && shell.provided ? (shell.provided.mainStore ?? null) : null
    readonly property QtObject appConfigStore: root && root.provided ? (root.provided.appConfigStore ?? null) : null
    readonly property bool hasSite: appConfigStore
                                    ? (appConfigStore.revision, appConfigStore.link("site", AboutUsFacts.websiteUrl).toString() !== "")
                                    : AboutUsFacts.websiteUrl !== ""

    // SettingsMenuItems::about (the enumeration's values are lower-case, out of QML's reach).
    readonly property int aboutEntry: 9

    objectName: "contactsScreen"

    Grid {
        objectName: "contactsGrid"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 25
        columns: 2
        spacing: 16

        ContactCardWidget {
            objectName: "contactCompany"
            imagePath: "assets/desktop_images/logo_element.png"
            label: L10n.t.contactCompanyData
            onTapped: if (page.mainStore) page.mainStore.setSettingsNavigationMenu(page.aboutEntry)
        }
        ContactCardWidget {
            objectName: "contactWebsite"
            visible: page.hasSite
            imagePath: "assets/desktop_icons/contacts_browser.svg"
            label: L10n.t.contactWebsite
            onTapped: if (page.mainStore) page.mainStore.visitWebsite()
        }
        ContactCardWidget {
            objectName: "contactTelegramBot"
            imagePath: "assets/desktop_icons/contacts_tlg.svg"
            label: L10n.t.contactTelegramBot
            onTapped: if (page.mainStore) page.mainStore.messageTelegramBot()
        }
        ContactCardWidget {
            objectName: "contactSupport"
            imagePath: "assets/desktop_icons/support.svg"
            label: L10n.t.contactTechnicalSupport
            onTapped: if (page.mainStore) page.mainStore.openSupport()
        }
        ContactCardWidget {
            objectName: "contactEmail"
            imagePath: "assets/desktop_icons/contacts_mail.svg"
            label: L10n.t.contactSendEmail
            onTapped: if (page.mainStore) page.mainStore.writeContactEmail()
        }
    }
}
