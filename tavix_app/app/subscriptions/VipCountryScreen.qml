import QtQuick
import Tavix

// "/select_vip_country": the catalog's VPN countries; a tap makes one the VIP plan's country and
// the page stays, its border on the chosen row.
AppScaffold {
    id: page
    objectName: "vipCountryScreen"

    property QtObject shell
    property string routePath
    property var parameters: ({})

    readonly property QtObject store: shell && shell.provided ? shell.provided.billingStore || null : null
    readonly property QtObject catalogStore: typeof tavixRootState !== "undefined" && tavixRootState
                                             ? tavixRootState.providers.provided.catalogStore || null : null
    readonly property QtObject localeStore: typeof tavixRootState !== "undefined" && tavixRootState
                                            ? tavixRootState.localeStore : null
    readonly property var selectedId: store ? (store.selectedVipCountry.id || 0) : 0
    readonly property string language: localeStore ? localeStore.selectLocalization : ""

    appBarConfig: AppBarConfig { title: L10n.t ? L10n.t.countyTitle : "" }
    bodyPaddingLeft: 0
    bodyPaddingRight: 0

    body: Item {
        EmptyStateWidget {
            objectName: "vipCountriesEmpty"
            visible: !page.catalogStore || page.catalogStore.vpnCountries.count === 0
            y: 20
            width: parent.width
            height: 200
            text: L10n.t ? L10n.t.emptyState : ""
        }

        // The scroll bar holds the list; the rows keep 6.5 clear of it.
        CustomScrollbarWidget {
            visible: list.count > 0
            anchors.fill: parent
            anchors.leftMargin: 17.5
            anchors.rightMargin: 17.5
            child: list
        }

        ListView {
            id: list
            objectName: "vipCountries"
            rightMargin: 6.5
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            spacing: 3
            model: page.catalogStore ? page.catalogStore.vpnCountries : null
            Accessible.role: Accessible.List
            Accessible.name: L10n.t ? L10n.t.countyTitle : ""

            delegate: MenuRowWidget {
                required property var model
                readonly property bool chosen: model.id === page.selectedId
                objectName: "vipCountry_" + model.id
                width: list.width - 6.5
                shape: "flagWithIcon"
                flagCode: (model.flagPathIcon || "").toLowerCase()
                widthLeftWidget: 28
                leftPadding: 10
                contentPaddingLeft: 11.5
                contentPaddingRight: 11.5
                contentPaddingTop: 12
                contentPaddingBottom: 12
                title: BillingTexts.countryName(model.names, model.name, page.language)
                titleStyle: UIThemes.headline12Medium
                titleColor: UIThemes.colorWhite
                backgroundCardColor: UIThemes.buttonPrimaryBackgroundIcon
                borderCardColor: chosen ? UIThemes.optionButtonIconGradientStart : "transparent"
                hasOnCardPressed: true
                Accessible.role: Accessible.ListItem
                Accessible.name: title
                Accessible.selected: chosen
                onCardPressed: if (page.store) page.store.setVipCountryFromMap({
                    id: model.id, names: model.names, name: model.name, created: model.created,
                    updated: model.updated, isoName: model.isoName, isoName3: model.isoName3,
                    withVpn: model.withVpn, flagPathIcon: model.flagPathIcon })
            }
        }
    }
}
