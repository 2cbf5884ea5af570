import QtQuick
import Tavix

// "/language_change": the six interface languages; a tap changes the language (the row in use
// too: the choice is stored again and the remote configuration reloaded). The page stays.
AppScaffold {
    id: page

    property QtObject shell
    property QtObject root
    property string routePath
    property var parameters: ({})
    readonly property QtObject localeStore: root && root.provided ? (root.provided.localeStore ?? null) : null
    readonly property int selected: localeStore ? localeStore.selectedLanguage : -1

    objectName: "languageChangeView"
    appBarConfig: AppBarConfig { title: L10n.t.language }

    body: Column {
        spacing: 4
        Repeater {
            model: LanguageChoices.rows(L10n.t)
            MenuRowWidget {
                id: languageRow
                required property var modelData
                readonly property bool inUse: modelData.language === page.selected
                objectName: "languageRow_" + modelData.code
                width: parent.width
                shape: "flagWithIcon"
                widthLeftWidget: 20
                flagCode: modelData.flagCode
                contentPaddingLeft: 10
                contentPaddingRight: 10
                contentPaddingTop: 12
                contentPaddingBottom: 12
                title: modelData.name
                titleStyle: UIThemes.headline14Medium
                rightIconPath: inUse ? "assets/desktop_icons/checkbox.svg" : ""
                rightIconWidth: 20
                rightIconHeight: 20
                hasOnCardPressed: true
                onCardPressed: choose()

                function choose() {
                    if (page.localeStore)
                        page.localeStore.chooseLanguage(modelData.language)
                }

                accessibleRole: Accessible.RadioButton
                checkable: true
                checked: inUse
            }
        }
    }
}
