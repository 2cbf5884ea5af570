import QtQuick
import Tavix

// No plan in force: the invitation to choose one.
Rectangle {
    id: card

    signal renew()

    objectName: "emptySubscriptionCard"
    height: column.height + 40
    radius: 16
    color: "#FF141624"

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 8

        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.noSubscriptionTitle
            textStyle: UIThemes.title22ExtraBold
            color: UIThemes.colorWhite
        }
        Item { width: 1; height: 8 }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.subscriptionNotPurchased
            textStyle: UIThemes.body14Bold
            color: UIThemes.colorWhite
            wrapMode: Text.Wrap
        }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: L10n.t.chooseSubscriptionPlanDescription
            textStyle: UIThemes.body14Regular
            color: UIThemes.greyTextColor
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 8 }
        AppButton {
            objectName: "chooseSubscriptionPlan"
            width: parent.width
            height: 55
            title: L10n.t.chooseSubscriptionPlan
            type: AppButton.ButtonType.Blue
            hasOnPressed: true
            onPressed: card.renew()
        }
    }
}
