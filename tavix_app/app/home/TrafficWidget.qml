import QtQuick
import Tavix

// The day's traffic quota: used and limit in megabytes over a bar.
Rectangle {
    id: card
    objectName: "trafficWidget"

    property real fraction: 0
    property string usedText
    property string limitText

    height: 77
    radius: 14
    color: "#FF141624"

    Row {
        x: 14
        y: 14
        spacing: 8
        SvgIcon { width: 22; height: 22; path: "assets/icons/traffic_graph.svg" }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.t ? L10n.t.trafficUsed : ""
            accessibleRole: Accessible.StaticText
            color: UIThemes.colorWhite
            textStyle: UIThemes.body14Medium
        }
    }
    StyledText {
        objectName: "trafficAmounts"
        anchors.right: parent.right
        anchors.rightMargin: 14
        y: 17
        textFormat: Text.StyledText
        text: card.usedText + " " + (L10n.t ? L10n.t.megabytesShort : "") + "<font color=\"#8A8DA8\"> / "
              + card.limitText + " " + (L10n.t ? L10n.t.megabytesShort : "") + "</font>"
        accessibleRole: Accessible.StaticText
        color: UIThemes.colorWhite
        textStyle: UIThemes.body14Medium
    }
    Rectangle {
        id: track
        anchors.left: parent.left; anchors.right: parent.right; anchors.leftMargin: 14; anchors.rightMargin: 14
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        height: 8
        radius: 4
        color: UIThemes.trafficProgressBackgroundColor
        Rectangle {
            objectName: "trafficFill"
            height: parent.height
            radius: 4
            width: track.width * card.fraction
            color: UIThemes.trafficProgressColor
        }
    }
}
