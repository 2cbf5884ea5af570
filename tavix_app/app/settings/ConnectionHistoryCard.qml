import QtQuick
import Tavix

// One connection: status and country, address, period and duration, protocol and device.
Rectangle {
    id: card

    property var entry: ({})

    objectName: "connectionHistoryCard"
    height: column.implicitHeight + 28
    radius: 14
    color: "#FF141624"

    Column {
        id: column
        x: 16
        y: 14
        width: parent.width - 32
        spacing: 10

        Row {
            width: parent.width
            spacing: 12
            Row {
                id: status
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    height: 10
                    radius: 5
                    color: card.entry.statusColor || UIThemes.greyTextColor
                    Rectangle {
                        objectName: "connectionHistoryStatusDot"
                        visible: card.entry.statusDot === true
                        anchors.centerIn: parent
                        width: 4
                        height: 4
                        radius: 2
                        color: UIThemes.colorWhite
                    }
                }
                StyledText {
                    objectName: "connectionHistoryStatus"
                    accessibleRole: Accessible.StaticText
                    text: card.entry.statusText || ""
                    textStyle: UIThemes.body12Medium
                    color: card.entry.statusColor || UIThemes.greyTextColor
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Row {
                width: parent.width - status.width - 12
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                SafeCircleFlag {
                    objectName: "connectionHistoryFlag"
                    visible: (card.entry.countryCode || "") !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    size: 18
                    flagPathIcon: card.entry.countryCode || ""
                }
                SvgIcon {
                    objectName: "connectionHistoryGlobe"
                    visible: (card.entry.countryCode || "") === ""
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    path: "assets/desktop_icons/global.svg"
                    color: UIThemes.colorWhite
                }
                StyledText {
                    objectName: "connectionHistoryCountry"
                    accessibleRole: Accessible.StaticText
                    width: parent.width - 24
                    text: card.entry.countryName || ""
                    textFormat: Text.PlainText
                    textStyle: UIThemes.body12Bold
                    color: UIThemes.colorWhite
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        // The label grey and the address white, with no separator of our own.
        Row {
            width: parent.width
            StyledText {
                id: ipLabel
                objectName: "connectionHistoryIpLabel"
                accessibleRole: Accessible.StaticText
                text: L10n.t.ipAddress
                textStyle: UIThemes.body12Medium
                color: UIThemes.greyTextColor
            }
            StyledText {
                objectName: "connectionHistoryIp"
                accessibleRole: Accessible.StaticText
                width: parent.width - ipLabel.width
                text: card.entry.ip || ""
                textFormat: Text.PlainText
                textStyle: UIThemes.body12Medium
                color: UIThemes.colorWhite
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Row {
            width: parent.width
            HistoryIconText {
                objectName: "connectionHistoryPeriod"
                width: parent.width / 2
                iconPath: "assets/icons/clock.svg"
                text: card.entry.period || ""
            }
            HistoryIconText {
                objectName: "connectionHistoryDuration"
                width: parent.width / 2
                iconPath: "assets/icons/clock.svg"
                text: card.entry.duration || ""
            }
        }

        Row {
            width: parent.width
            HistoryIconText {
                objectName: "connectionHistoryProtocol"
                width: parent.width / 2
                iconPath: "assets/icons/protocol.svg"
                text: card.entry.protocol || ""
            }
            HistoryIconText {
                objectName: "connectionHistoryDevice"
                width: parent.width / 2
                iconPath: "assets/icons/device.svg"
                text: card.entry.deviceName || ""
            }
        }
    }
}
