import QtQuick
import Tavix

// How referral earnings are withdrawn: a box under its anchor with an arrow pointing up at it,
// over the whole window. A tap outside, the close icon, Escape or the account button close it.
// Modal while shown: the focus moves into the box and stays there.
DialogFocusScope {
    id: popover
    objectName: "referralIncomeInfo"

    property real popoverX
    property real popoverY
    property real popoverWidth
    property real arrowOffset
    property real maxHeight
    property QtObject appConfigStore
    property QtObject endpointStore
    property QtObject info
    // The web account, re-read whenever the configuration changes; "" for none.
    readonly property string accountLink: {
        if (!appConfigStore)
            return ""
        appConfigStore.revision
        const origin = endpointStore ? endpointStore.panelOrigin() : ""
        return appConfigStore.link("cabinet", origin).toString()
    }
    property bool closing: false

    signal closed()

    function close() {
        if (closing)
            return
        closing = true
        closed()
    }

    anchors.fill: parent
    focus: true
    Keys.onEscapePressed: close()

    // A tap anywhere outside the box closes it.
    MouseArea {
        objectName: "referralIncomeInfoBarrier"
        anchors.fill: parent
        onClicked: popover.close()
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.3)
    }

    ReferralIncomeArrow {
        objectName: "referralIncomeInfoArrow"
        x: popover.popoverX
        y: popover.popoverY - 10
        width: popover.popoverWidth
        height: 11
        arrowOffset: popover.arrowOffset
        color: "#FF141624"
    }

    Rectangle {
        id: box
        objectName: "referralIncomeInfoBox"
        x: popover.popoverX
        y: popover.popoverY
        width: popover.popoverWidth
        height: Math.min(popover.maxHeight, content.height + 44)
        radius: 16
        color: "#FF141624"
        Accessible.role: Accessible.Dialog
        Accessible.name: titleText.text

        MouseArea { anchors.fill: parent }  // taps inside stay inside

        Flickable {
            anchors.fill: parent
            anchors.margins: 22
            contentHeight: content.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: content
                width: parent.width
                Item {
                    width: parent.width
                    height: Math.max(titleText.height, 24)
                    StyledText {
                        id: titleText
                        anchors.left: parent.left
                        anchors.right: closeIcon.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        accessibleRole: Accessible.Heading
                        text: L10n.t.referralWithdrawalTitle
                        textStyle: UIThemes.title16Bold
                        color: UIThemes.colorWhite
                        wrapMode: Text.Wrap
                    }
                    IconButtonWidget {
                        id: closeIcon
                        objectName: "referralIncomeInfoClose"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        size: 24
                        iconSize: 14
                        iconAsset: "assets/desktop_icons/close.svg"
                        iconColor: "#FF7C7F90"
                        borderRadius: 12
                        hasOnTap: true
                        accessibleName: L10n.t.closeButtonTitle
                        onTapped: popover.close()
                    }
                }
                Item { width: 1; height: 20 }
                StyledText {
                    width: parent.width
                    accessibleRole: Accessible.StaticText
                    text: L10n.t.referralWithdrawalDescription
                    textStyle: UIThemes.withLineHeight(UIThemes.textStyle(400, "caption12Medium"), 18)
                    color: UIThemes.colorWhite
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 18 }
                StyledText {
                    width: parent.width
                    accessibleRole: Accessible.StaticText
                    text: L10n.t.referralWithdrawalUnavailable
                    textStyle: UIThemes.textStyle(400, "caption12Medium")
                    color: "#FF7C7F90"
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 20; visible: popover.accountLink !== "" }
                AppButton {
                    objectName: "referralIncomeInfoAccount"
                    visible: popover.accountLink !== ""
                    width: parent.width
                    height: 48
                    title: L10n.t.referralWithdrawalOpenAccount
                    type: AppButton.ButtonType.Blue
                    hasOnPressed: true
                    onPressed: {
                        const link = popover.accountLink
                        popover.close()
                        if (popover.info)
                            popover.info.openAccount(link)
                    }
                }
            }
        }
    }
}
