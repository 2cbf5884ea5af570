import QtQuick
import Tavix

// The payment systems of the refill form: a card per system (check on the selected one, an
// arrow that turns while expanded) and, under the expanded one, its options.
Item {
    id: root

    property QtObject store
    // Room left under the last entry for the floating button.
    property real bottomRoom: 0

    readonly property QtObject assetStore: typeof tavixRootState !== "undefined" && tavixRootState
                                           ? tavixRootState.providers.provided.backendAssetStore || null : null
    readonly property var systems: store ? store.paymentSystemList : null

    EmptyStateWidget {
        objectName: "paymentSystemsEmpty"
        visible: !root.systems || root.systems.count === 0
        anchors.fill: parent
        anchors.bottomMargin: root.bottomRoom
        text: L10n.t ? L10n.t.emptyState : ""
    }

    CustomScrollbarWidget {
        visible: root.systems && root.systems.count > 0
        anchors.fill: parent
        child: list
    }

    ListView {
        id: list
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        spacing: 8
        model: root.systems
        footer: Item { width: 1; height: root.bottomRoom }
        Accessible.role: Accessible.List
        Accessible.name: L10n.t ? L10n.t.paymentSystems : ""

        delegate: Column {
            id: entry
            required property var model
            required property int index
            readonly property bool expanded: root.store && model.name === root.store.expandedPaymentSystemName
            readonly property bool selected: root.store && model.name === root.store.selectedPaymentSystem.name
            width: list.width - 12
            spacing: 4

            MenuRowWidget {
                id: card
                objectName: "paymentSystem_" + entry.model.name
                width: parent.width
                height: 52
                hasLeft: true
                leftPadding: 14
                leftWidget: BillingPaymentIcon { icon: entry.model.icon; assetStore: root.assetStore }
                title: BillingTexts.capitalizeFirstLetter(entry.model.name)
                titleMaxLines: 2
                hasOnCardPressed: true
                checkable: true
                checked: entry.selected
                onCardPressed: if (root.store) root.store.selectPaymentSystemAndToggleAt(entry.index)

                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    SvgIcon {
                        objectName: "paymentSystemCheck"
                        visible: entry.selected
                        width: 18; height: 18
                        path: "assets/desktop_icons/checkbox.svg"
                    }
                    SvgIcon {
                        objectName: "paymentSystemArrow"
                        width: 14; height: 14
                        anchors.verticalCenter: parent.verticalCenter
                        path: "assets/icons/chevron_down.svg"
                        rotation: entry.expanded ? 180 : 0
                        Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.Linear } }
                    }
                }
            }

            Rectangle {
                objectName: "paymentOptions_" + entry.model.name
                visible: entry.expanded
                width: parent.width
                height: visible ? options.height + 16 : 0
                radius: 14
                color: "#FF10121E"

                Column {
                    id: options
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 4
                    Repeater {
                        model: entry.expanded ? entry.model.options : []
                        // The ink fills its row, so the row gives the place.
                        delegate: Item {
                            id: optionRow
                            required property var modelData
                            required property int index
                            readonly property bool chosen: root.store
                                && BillingTexts.sameOption(modelData, root.store.selectedPaymentOption)
                            objectName: "paymentOption_" + modelData.name
                            width: options.width
                            height: 44

                            CustomInkWell {
                                hasOnTap: true
                                hoverEffect: true
                                borderRadius: 10
                                accessibleRole: Accessible.RadioButton
                                accessibleName: optionRow.modelData.name
                                checkable: true
                                checked: optionRow.chosen
                                onTapped: if (root.store) root.store.selectPaymentOptionAt(entry.index, optionRow.index)
                            }

                            Row {
                                anchors.fill: parent
                                anchors.leftMargin: 10
                                anchors.rightMargin: 10
                                spacing: 10
                                BillingPaymentIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon: optionRow.modelData.icon
                                    assetStore: root.assetStore
                                }
                                StyledText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 60
                                    text: optionRow.modelData.name
                                    textFormat: Text.PlainText
                                    textStyle: UIThemes.headline12Medium
                                    color: UIThemes.colorWhite
                                    maximumLineCount: 2
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                    Accessible.ignored: true
                                }
                                SvgIcon {
                                    visible: optionRow.chosen
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 18; height: 18
                                    path: "assets/desktop_icons/checkbox.svg"
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
