import QtQuick
import Tavix

// One day of a month grid: the range band, the gold box of an end of the range, the number.
Item {
    id: dayCell

    property var cell: ({})
    readonly property bool tappable: !cell.outside && !cell.disabled
    readonly property real cornerRadius: 10

    signal tapped()

    objectName: "calendarDay_" + (cell.key || "")

    // The band: rounded only at its ends (start, end, Mondays and Sundays).
    Item {
        objectName: "calendarDayBand"
        anchors.fill: parent
        visible: dayCell.cell.band === true
        Rectangle {
            anchors.fill: parent
            radius: dayCell.cornerRadius
            color: UIThemes.connectionHistoryPeriodRangeColor
        }
        Rectangle {
            visible: !dayCell.cell.roundLeft
            width: parent.width / 2
            height: parent.height
            color: UIThemes.connectionHistoryPeriodRangeColor
        }
        Rectangle {
            visible: !dayCell.cell.roundRight
            x: parent.width / 2
            width: parent.width / 2
            height: parent.height
            color: UIThemes.connectionHistoryPeriodRangeColor
        }
    }

    Rectangle {
        objectName: "calendarDayEndpoint"
        anchors.fill: parent
        visible: dayCell.cell.endpoint === true
        radius: dayCell.cornerRadius
        color: UIThemes.connectionHistoryPeriodSelectedColor
    }

    StyledText {
        anchors.centerIn: parent
        text: dayCell.cell.day || ""
        textStyle: UIThemes.body14Bold
        color: !dayCell.tappable ? Qt.rgba(0.49, 0.5, 0.56, 0.45)
             : dayCell.cell.endpoint || dayCell.cell.inRange ? UIThemes.connectionHistoryPeriodTextColor
             : Qt.tint(UIThemes.colorWhite, ink.tint)
    }

    CustomInkWell {
        id: ink
        type: CustomInkWell.Type.GestureDetector
        hasOnTap: dayCell.tappable
        hoverEffect: true
        accessibleName: dayCell.cell.label || ""
        selected: dayCell.cell.endpoint === true
        focusRingRadius: dayCell.cornerRadius
        onTapped: dayCell.tapped()
    }
}
