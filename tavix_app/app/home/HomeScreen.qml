import QtQuick
import Tavix

// The page of "/home": address and country, connect button, status, quota and server card.
// Everything shown comes from HomeModel; nothing on the page moves between states.
Item {
    id: page
    objectName: "homeScreen"

    property QtObject shell
    property string routePath
    property var parameters: ({})

    property QtObject vpnStore: shell && shell.provided ? shell.provided.vpnStore || null : null
    property QtObject userStore: shell && shell.provided ? shell.provided.userStore || null : null
    property QtObject localeStore: typeof tavixRootState !== "undefined" && tavixRootState ? tavixRootState.localeStore : null
    property QtObject catalogStore: typeof tavixRootState !== "undefined" && tavixRootState
                                    ? tavixRootState.providers.provided.catalogStore || null : null

    readonly property alias model: homeModel

    HomeModel {
        id: homeModel
        vpnStore: page.vpnStore
        userStore: page.userStore
        localeStore: page.localeStore
        catalogStore: page.catalogStore
        autoTitle: L10n.t ? L10n.t.autoServerTitle : ""
    }

    Column {
        id: placeholder
        objectName: "homePlaceholder"
        visible: homeModel.isLoading
        width: Math.min(page ? page.width - 40 : 0, 420)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        ShimmerWidget { width: 220; height: 40; borderRadius: 12; anchors.horizontalCenter: parent.horizontalCenter }
        Item { width: 1; height: 47 }
        ShimmerWidget { width: 250; height: 250; borderRadius: 125; anchors.horizontalCenter: parent.horizontalCenter }
        Item { width: 1; height: 17 }
        ShimmerWidget { width: 180; height: 20; borderRadius: 10; anchors.horizontalCenter: parent.horizontalCenter }
        Item { width: 1; height: 53 }
        ShimmerWidget { anchors.left: parent.left; anchors.right: parent.right; height: 52; borderRadius: 14 }
        Item { width: 1; height: 74 }
    }

    Column {
        id: content
        objectName: "homeContent"
        visible: homeModel.hasContent
        width: Math.min(page ? page.width - 40 : 0, 420)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24

        Item {
            objectName: "locationRow"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 40
            opacity: homeModel.hasLocation ? 1 : 0
            Row {
                anchors.centerIn: parent
                spacing: 10
                SafeCircleFlag {
                    objectName: "locationFlag"
                    size: 40
                    flagPathIcon: homeModel.countryCode.toLowerCase()
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    StyledText {
                        objectName: "yourIpLine"
                        visible: homeModel.isOwnAddress
                        textFormat: Text.StyledText
                        text: (L10n.t ? L10n.t.yourIpLabel : "") + "<b>" + homeModel.ip + "</b>"
                        accessibleRole: Accessible.StaticText
                        color: UIThemes.colorWhite
                        textStyle: UIThemes.body14Medium
                    }
                    StyledText {
                        objectName: "locationName"
                        text: homeModel.countryName
                        accessibleRole: Accessible.StaticText
                        textFormat: Text.PlainText
                        color: homeModel.isOwnAddress ? UIThemes.greyTextColor : UIThemes.colorWhite
                        textStyle: homeModel.isOwnAddress ? UIThemes.caption12Medium : UIThemes.headline18Bold
                    }
                }
            }
        }
        Item { width: 1; height: 18 }
        ConnectButtonWidget {
            anchors.horizontalCenter: parent.horizontalCenter
            arc: homeModel.arc
            isConnected: homeModel.isConnected
            onTapped: homeModel.tapConnect()
        }
        Item { width: 1; height: 17 }
        StyledText {
            id: statusLine
            objectName: "statusLine"
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.StyledText
            text: (L10n.t ? L10n.t.statusTitle : "") + "<font color=\"" + homeModel.statusColor + "\">"
                  + (L10n.t && homeModel.statusKey ? L10n.t[homeModel.statusKey] : "") + "</font>"
            accessibleRole: Accessible.StaticText
            color: UIThemes.colorWhite
            textStyle: UIThemes.headline16Medium
            // The state the user waits for goes into the very next frame.
            onTextChanged: PromptRedraw.request()
            // A changed status is read out; the focus stays where it is.
            Announcement {
                text: statusLine.Accessible.name
                active: content.visible
            }
        }
        Item { width: 1; height: 18 }
        Item {
            anchors.left: parent.left
            anchors.right: parent.right
            height: 77
            TrafficWidget {
                visible: homeModel.showsTraffic
                anchors.left: parent.left
                anchors.right: parent.right
                fraction: homeModel.trafficFraction
                usedText: homeModel.usedMegabytes
                limitText: homeModel.limitMegabytes
            }
        }
        ServerLocationCard {
            anchors.left: parent.left
            anchors.right: parent.right
            model: homeModel
        }
    }
}
