import QtQuick
import Tavix

// "/connection_history_period": picks a range of days in the current month and the twelve before
// it; Apply brings it into force and closes, Reset clears every period and stays.
AppScaffold {
    id: page
    objectName: "connectionHistoryPeriodView"

    property QtObject shell
    property string routePath
    property var parameters: ({})
    readonly property QtObject store: shell && shell.provided ? shell.provided.connectionHistoryStore || null : null

    ConnectionHistoryPeriodModel {
        id: period
        store: page.store
    }

    appBarConfig: AppBarConfig {
        title: L10n.t.selectPeriod
        trailing: StyledText {
            id: resetButton
            objectName: "connectionHistoryPeriodReset"
            text: L10n.t.reset
            textStyle: UIThemes.headline14Medium
            color: Qt.tint("#FFAEB1C2", resetInk.tint)
            CustomInkWell {
                id: resetInk
                anchors.margins: -4
                type: CustomInkWell.Type.GestureDetector
                hasOnTap: true
                hoverEffect: true
                accessibleName: resetButton.text
                onTapped: period.reset()
            }
        }
    }

    body: Item {
        Rectangle {
            id: labelBox
            width: parent.width
            height: 44
            radius: 12
            color: "#FF141624"
            StyledText {
                objectName: "connectionHistoryPeriodLabel"
                accessibleRole: Accessible.StaticText
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                verticalAlignment: Text.AlignVCenter
                text: period.label
                textStyle: UIThemes.body14Medium
                color: UIThemes.greyTextColor
                elide: Text.ElideRight
            }
        }

        CustomScrollbarWidget {
            anchors.top: labelBox.bottom
            anchors.topMargin: 12
            anchors.bottom: applyButton.top
            anchors.bottomMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            child: ListView {
                id: months
                objectName: "connectionHistoryPeriodMonths"
                // Item 0 is the current month, at the bottom; the list opens there.
                verticalLayoutDirection: ListView.BottomToTop
                model: period.months.length
                spacing: 16
                boundsBehavior: Flickable.StopAtBounds
                    clip: true
                delegate: CalendarMonth {
                    required property int index
                    width: months.width - 12
                    month: period.months[index] || ({})
                    weekdays: period.weekdays
                    onDayTapped: (key) => period.tapDay(key)
                }
            }
        }

        AppButton {
            id: applyButton
            objectName: "connectionHistoryPeriodApply"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            width: parent.width
            height: 55
            title: L10n.t.apply
            type: period.canApply ? AppButton.ButtonType.Blue : AppButton.ButtonType.Disable
            hasOnPressed: true
            onPressed: if (period.apply()) UiNavigator.pop()
        }
    }
}
