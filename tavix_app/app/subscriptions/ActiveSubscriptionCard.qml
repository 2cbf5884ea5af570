import QtQuick
import Tavix

// One plan in force: icon and title, the days left, status, dates, the auto-renewal switch and
// the renew button.
Rectangle {
    id: card

    property var plan: ({})
    readonly property bool pending: plan.isAutoRenewalUpdating === true
    readonly property bool switchBlocked: pending || plan.isActive !== true

    signal renew()
    signal switchAutoRenewal(var planId, bool enabled)

    objectName: "activeSubscriptionCard_" + plan.id
    height: column.height + 40
    radius: 16
    color: "#FF141624"

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 12

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            width: Math.min(implicitWidth, parent.width)
            Item {
                width: (card.plan.logo || "") === "" ? 34 : 40
                height: width
                anchors.verticalCenter: parent.verticalCenter
                SvgIcon {
                    objectName: "activeSubscriptionPremium"
                    visible: (card.plan.logo || "") === ""
                    anchors.fill: parent
                    path: "assets/desktop_icons/premium.svg"
                    color: UIThemes.colorWhite
                }
                SvgFromBase64 {
                    objectName: "activeSubscriptionLogo"
                    visible: (card.plan.logo || "") !== ""
                    anchors.fill: parent
                    text: card.plan.logo || ""
                    fallback: Component {
                        SvgIcon { path: "assets/desktop_icons/premium.svg"; color: UIThemes.colorWhite }
                    }
                }
            }
            StyledText {
                objectName: "activeSubscriptionTitle"
                width: Math.min(implicitWidth, column.width - 50)
                anchors.verticalCenter: parent.verticalCenter
                text: card.plan.title || ""
                textFormat: Text.PlainText
                textStyle: UIThemes.title22ExtraBold
                color: UIThemes.colorWhite
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: days.implicitWidth + 24
            height: 28
            radius: 14
            color: Qt.rgba(1, 1, 1, 0.08)
            StyledText {
                id: days
                objectName: "activeSubscriptionDays"
                anchors.centerIn: parent
                text: L10n.t.subscriptionDaysRemaining(card.plan.remainingDays || 0)
                textStyle: UIThemes.body12Medium
                color: UIThemes.colorWhite
            }
        }

        Column {
            width: parent.width
            SubscriptionInfoRow {
                width: parent.width
                label: L10n.t.subscriptionStatus
                trailing: Row {
                    spacing: 6
                    readonly property color tone: card.plan.isActive === true ? "#FF60C37F" : "#FFFC605B"
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8; height: 8; radius: 4
                        color: parent.tone
                    }
                    StyledText {
                        objectName: "activeSubscriptionStatus"
                        text: card.plan.isActive === true ? L10n.t.subscriptionActive : L10n.t.subscriptionInactive
                        textStyle: UIThemes.body14Bold
                        color: parent.tone
                    }
                }
            }
            SubscriptionInfoRow {
                width: parent.width
                label: L10n.t.subscriptionPaymentDate
                value: card.plan.startDate || ""
            }
            SubscriptionInfoRow {
                width: parent.width
                label: L10n.t.subscriptionValidUntil
                value: card.plan.expireDate || ""
            }
            SubscriptionInfoRow {
                width: parent.width
                label: L10n.t.subscriptionAutoRenewal
                trailing: AnimatedToggle {
                    id: toggle
                    objectName: "activeSubscriptionAutoRenewal"
                    valueSwitch: card.plan.autoRenewal === true
                    // While a change runs, "on" is drawn in the off colour.
                    activeColor: card.pending ? UIThemes.inactiveSwitchColor : UIThemes.activeSwitchColor
                    // An inactive plan's switch is off for good; a pending one only ignores input,
                    // so that it keeps the keyboard focus while its change runs.
                    enabled: card.plan.isActive === true
                    accessibleName: L10n.t.subscriptionAutoRenewal
                    onChanged: (value) => { if (!card.switchBlocked) card.switchAutoRenewal(card.plan.id, value) }
                }
            }
        }

        AppButton {
            objectName: "renewSubscription"
            width: parent.width
            height: 55
            title: L10n.t.renewSubscription
            type: AppButton.ButtonType.Blue
            hasOnPressed: true
            onPressed: card.renew()
        }
    }
}
