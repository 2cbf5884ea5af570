import QtQuick
import Tavix

// The invited users: a placeholder while the first page loads, the error with a retry, the empty
// state or the table; a spinner below while a further page loads.
Column {
    id: users

    property QtObject store
    property QtObject pageModel  // writes the rewards
    property string currencyCode
    property real minimumHeight: 0
    readonly property int count: store ? store.inviteUsers.count : 0
    readonly property bool loading: store !== null && store.isLoadingInviteUsers
    readonly property bool failed: store !== null && store.hasInviteUsersError
    readonly property int shownState: loading && count === 0 ? 0 : failed && count === 0 ? 1 : count === 0 ? 2 : 3

    objectName: "referralUsers"
    spacing: 10

    StyledText {
        id: title
        text: L10n.t.yourReferrals
        accessibleRole: Accessible.Heading
        textStyle: UIThemes.title16Bold
        color: UIThemes.colorWhite
    }

    ShimmerWidgetList {
        objectName: "referralUsersShimmer"
        visible: users.shownState === 0
        count: 3
        itemHeight: 40
        spacing: 10
        borderRadius: 12
    }

    Column {
        objectName: "referralUsersError"
        visible: users.shownState === 1
        width: parent.width
        spacing: 16
        topPadding: 24
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            accessibleRole: Accessible.StaticText
            text: L10n.t.errorNoInternetMessage
            textStyle: UIThemes.caption12Medium
            color: UIThemes.colorWhite
        }
        AppButton {
            objectName: "referralUsersRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 300)
            height: 48
            type: AppButton.ButtonType.Secondary
            title: L10n.t.updateButtonTitle
            hasOnPressed: true
            onPressed: if (users.store) users.store.fetchInviteUsers()
        }
    }

    EmptyStateWidget {
        objectName: "referralUsersEmpty"
        visible: users.shownState === 2
        width: parent.width
        height: Math.max(200, users.minimumHeight - title.height - users.spacing)
        text: L10n.t.noReferrals
    }

    Column {
        objectName: "referralUsersTable"
        visible: users.shownState === 3
        width: parent.width
        spacing: 6

        Row {
            width: parent.width
            StyledText {
                width: parent.width * 3 / 5
                text: L10n.t.referralEmail
                accessibleRole: Accessible.StaticText
                textStyle: UIThemes.caption12Medium
                color: UIThemes.greyTextColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StyledText {
                width: parent.width * 2 / 5
                horizontalAlignment: Text.AlignRight
                text: L10n.t.referralReward
                accessibleRole: Accessible.StaticText
                textStyle: UIThemes.caption12Medium
                color: UIThemes.greyTextColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Repeater {
            model: users.shownState === 3 && users.store ? users.store.inviteUsers : null
            Row {
                required property string invitedUsername
                required property double paidAmount
                objectName: "referralUserRow"
                width: users.width
                height: 32
                StyledText {
                    width: parent.width * 3 / 5
                    anchors.verticalCenter: parent.verticalCenter
                    text: invitedUsername
                    accessibleRole: Accessible.StaticText
                    textFormat: Text.PlainText
                    textStyle: UIThemes.body14Medium
                    color: UIThemes.colorWhite
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Item {
                    width: parent.width * 2 / 5
                    height: parent.height
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        StyledText {
                            id: amount
                            objectName: "referralUserReward"
                            accessibleRole: Accessible.StaticText
                            text: users.pageModel ? users.pageModel.reward(paidAmount) : ""
                            textStyle: UIThemes.body14Bold
                            color: UIThemes.colorWhite
                        }
                        StyledText {
                            visible: users.currencyCode !== ""
                            anchors.baseline: amount.baseline
                            text: users.currencyCode
                            textStyle: UIThemes.caption10Regular
                            color: UIThemes.greyTextColor
                        }
                    }
                }
            }
        }
    }

    Item {
        width: parent.width
        height: 40
        visible: users.store !== null && users.store.isLoadingMoreInviteUsers
        LoadingIndicator {
            objectName: "referralUsersLoadingMore"
            anchors.centerIn: parent
        }
    }
}
