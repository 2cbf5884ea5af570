import QtQuick
import Tavix

// One row of the servers page: flag, name, VIP mark, latency icon and the favourite heart.
// It is the menu row's "flagWithWidgetAndIcon" shape, with that shape's values set on the card
// itself: a list holds many of these rows, and the menu row's bindings for every shape would be
// made for each of them only to be replaced.
CustomCardWidget {
    id: row

    property bool isVip: false
    property bool isFavourite: false
    // LevelConnectedVpn: low, medium, high, empty (no measurement: the high icon, tinted).
    property int level: 3
    property bool isDisabled: false
    property color borderColor: "transparent"

    signal tapped()
    signal favouriteTapped()

    hasOnCardPressed: true
    borderRadius: 14
    isDisabledCard: isDisabled
    borderCardColor: borderColor
    backgroundCardColor: "#FF141624"
    contentPaddingLeft: 11.5
    contentPaddingTop: 12
    contentPaddingRight: 0
    contentPaddingBottom: 12
    hasLeft: true
    hasFlag: true
    flagSize: 28
    leftPadding: 10
    rightIconPath: isFavourite ? "assets/desktop_icons/red_heart.svg" : "assets/desktop_icons/heart.svg"
    rightIconWidth: 0
    rightIconHeight: 17
    rightIconTappable: true
    tabStop: false
    rightIconAccessibleName: L10n.t ? (isFavourite ? L10n.t.a11yRemoveFavourite : L10n.t.a11yAddFavourite) : ""
    rightGap: 20
    extraGap: 20
    onCardPressed: row.tapped()
    onRightIconTapped: row.favouriteTapped()

    extra: Row {
        spacing: 16
        Image {
            visible: row.isVip
            width: 20
            height: visible ? 20 * implicitHeight / Math.max(1, implicitWidth) : 0
            sourceSize.width: 20
            anchors.verticalCenter: parent.verticalCenter
            source: visible ? "qrc:/assets/images/private_vpn.png" : ""
        }
        Image {
            objectName: "server_level_icon"
            width: 15
            height: 15
            sourceSize: Qt.size(15, 15)
            anchors.verticalCenter: parent.verticalCenter
            source: AssetWidget.iconSource(row.level === 0 ? "assets/icons/low_vpn_connection.svg"
                                           : row.level === 1 ? "assets/icons/medium_vpn_connection.svg"
                                           : row.level === 2 || row.level === 3 ? "assets/icons/high_vpn_connection.svg" : "",
                                           row.level === 3 ? "#FF363656" : "transparent")
        }
    }
}
