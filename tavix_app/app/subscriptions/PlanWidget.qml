import QtQuick
import Tavix

// One plan group's card: name bar, description badge and features of the chosen period, the VIP
// country control, the period cells, the price and the buy button.
Rectangle {
    id: card

    property var option: ({})
    property string currency
    property var currentPlanId: 0
    property var periods: []
    property Component countryControl
    property QtObject assetStore

    signal periodTapped(var period)
    signal buyTapped()

    readonly property bool isCurrent: currentPlanId !== 0 && currentPlanId === option.id
    readonly property var translation: option.translations && option.translations.length > 0 ? option.translations[0] : null
    readonly property bool hasDescription: translation !== null && (translation.desc || "") !== ""

    height: column.height + 32
    radius: 20
    color: "#FF141624"

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 14

        // Name bar.
        Row {
            width: parent.width
            spacing: 10
            SvgFromBase64 {
                visible: card.translation !== null && (card.translation.logo || "") !== ""
                width: visible ? 28 : 0
                height: 28
                text: card.translation ? card.translation.logo || "" : ""
            }
            StyledText {
                objectName: "planName"
                width: parent.width - 40
                anchors.verticalCenter: parent.verticalCenter
                text: card.translation ? card.translation.priceDesc || "" : ""
                textFormat: Text.PlainText
                textStyle: UIThemes.title22ExtraBold
                color: UIThemes.colorWhite
                elide: Text.ElideRight
                accessibleRole: Accessible.Heading
            }
        }

        // Description badge on an orange bar.
        Rectangle {
            objectName: "planDescription"
            visible: card.hasDescription
            width: parent.width
            height: visible ? descText.implicitHeight + 12 : 0
            radius: 8
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#FFFF8A00" }
                GradientStop { position: 1; color: "#FFFFB547" }
            }
            StyledText {
                id: descText
                anchors.centerIn: parent
                width: parent.width - 16
                horizontalAlignment: Text.AlignHCenter
                text: card.translation ? card.translation.desc || "" : ""
                textFormat: Text.PlainText
                textStyle: UIThemes.body14Bold
                color: UIThemes.colorWhite
                wrapMode: Text.Wrap
                accessibleRole: Accessible.StaticText
            }
        }

        // Features of the chosen period; their area follows its height.
        Item {
            objectName: "planFeatures"
            width: parent.width
            height: features.height
            clip: true
            Behavior on height { NumberAnimation { duration: 380; easing.type: Easing.InOutCubic } }
            Column {
                id: features
                width: parent.width
                spacing: 8
                Repeater {
                    model: card.hasDescription ? card.translation.featuresItems : []
                    delegate: Row {
                        id: feature
                        required property var modelData
                        required property int index
                        // A new period gives new rows, so they rise again.
                        objectName: "feature_" + card.option.id + "_" + index
                        width: features.width
                        spacing: 10
                        opacity: 0
                        transform: Translate { id: rise; y: 8 }
                        Component.onCompleted: appear.start()
                        ParallelAnimation {
                            id: appear
                            NumberAnimation { target: feature; property: "opacity"; to: 1; duration: 260 + 60 * feature.index; easing.type: Easing.OutCubic }
                            NumberAnimation { target: rise; property: "y"; to: 0; duration: 260 + 60 * feature.index; easing.type: Easing.OutCubic }
                        }
                        Item {
                            visible: (feature.modelData.icon || "") !== ""
                            width: visible ? 18 : 0
                            height: 18
                            NetworkSvgWidget {
                                anchors.fill: parent
                                addresses: card.assetStore && feature.modelData.icon
                                           ? [(card.assetStore.revision, card.assetStore.resolve(feature.modelData.icon))] : []
                                placeholder: Component {
                                    SvgIcon { path: "assets/desktop_icons/checkbox.svg"; color: "white" }
                                }
                            }
                        }
                        StyledText {
                            width: parent.width - 28
                            text: feature.modelData.text || ""
                            textFormat: Text.PlainText
                            textStyle: UIThemes.body14Regular
                            color: UIThemes.colorWhite
                            wrapMode: Text.Wrap
                            accessibleRole: Accessible.StaticText
                        }
                    }
                }
            }
        }

        Loader {
            width: parent.width
            active: card.countryControl !== null
            visible: active
            sourceComponent: card.countryControl
        }

        // Period cells of equal width.
        Row {
            id: cells
            objectName: "planPeriods"
            readonly property var shown: card.periods.length === 0 ? [card.option] : card.periods
            width: parent.width
            Repeater {
                model: cells.shown
                // The ink fills its cell, so the cell gives the place in the row.
                delegate: Item {
                    id: cell
                    required property var modelData
                    readonly property bool chosen: modelData.id === card.option.id
                    readonly property bool tappable: card.periods.length > 0
                    objectName: "subscription_duration_" + modelData.id
                    width: cells.width / cells.shown.length
                    height: 40

                    // A single period is only shown: a text in the tree, no stop.
                    CustomInkWell {
                        borderRadius: 10
                        hasOnTap: cell.tappable
                        accessibleRole: cell.tappable ? Accessible.RadioButton : Accessible.StaticText
                        accessibleName: label.text
                        checkable: cell.tappable
                        checked: cell.chosen
                        onTapped: card.periodTapped(cell.modelData)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        visible: cell.chosen
                        gradient: Gradient {
                            GradientStop { position: 0; color: UIThemes.optionButtonIconGradientEnd }
                            GradientStop { position: 1; color: UIThemes.optionButtonIconGradientStart }
                        }
                    }
                    StyledText {
                        id: label
                        anchors.centerIn: parent
                        text: BillingTexts.periodLabel(L10n.t, cell.modelData.duration || 0)
                        textStyle: UIThemes.body14SemiBold
                        color: UIThemes.colorWhite
                        Accessible.ignored: true
                    }
                }
            }
        }

        // Price.
        Column {
            objectName: "planPrice"
            visible: (card.option.price || 0) !== 0
            width: parent.width
            spacing: 4
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: priceText.text + card.currency
                StyledText {
                    id: priceText
                    text: BillingTexts.formatPrice(card.option.price || 0) + " "
                    textStyle: UIThemes.title28Bold
                    color: UIThemes.colorWhite
                    Accessible.ignored: true
                }
                StyledText {
                    anchors.baseline: priceText.baseline
                    text: card.currency
                    textStyle: UIThemes.title16Bold
                    color: UIThemes.colorWhite
                    Accessible.ignored: true
                }
            }
            StyledText {
                objectName: "planPeriodPrice"
                visible: (card.option.fakePrice || 0) !== 0
                anchors.horizontalCenter: parent.horizontalCenter
                text: BillingTexts.periodPriceLine(L10n.t, card.option.price || 0, card.option.duration || 0, card.currency)
                textStyle: UIThemes.body14Regular
                color: UIThemes.textFieldHintGrey
                accessibleRole: Accessible.StaticText
            }
        }

        AppButton {
            objectName: "planBuy_" + card.option.id
            width: Math.min(parent.width, 260)
            anchors.horizontalCenter: parent.horizontalCenter
            title: L10n.t ? L10n.t[BillingTexts.buyButtonKey(card.isCurrent, card.option.type || 0)] : ""
            type: card.isCurrent ? AppButton.ButtonType.Disable : AppButton.ButtonType.Blue
            hasOnPressed: !card.isCurrent
            onPressed: card.buyTapped()
        }
    }
}
