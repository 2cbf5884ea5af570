import QtQuick
import Tavix

// One month of the period picker: its title, the weekday header and the day grid.
Column {
    id: root

    property var month: ({})
    property var weekdays: []

    signal dayTapped(string key)

    objectName: "calendarMonth_" + (month.key || "")
    spacing: 8

    StyledText {
        objectName: "calendarMonthTitle"
        accessibleRole: Accessible.Heading
        width: parent.width
        text: root.month.title || ""
        textStyle: UIThemes.title16Bold
        color: UIThemes.colorWhite
    }

    Row {
        width: parent.width
        Repeater {
            model: root.weekdays
            StyledText {
                required property string modelData
                width: root.width / 7
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                textStyle: UIThemes.caption12Medium
                color: UIThemes.greyTextColor
            }
        }
    }

    Grid {
        columns: 7
        rowSpacing: 4
        Repeater {
            model: root.month.cells || []
            CalendarDayCell {
                required property var modelData
                width: root.width / 7
                height: 40
                cell: modelData
                onTapped: root.dayTapped(modelData.key)
            }
        }
    }
}
