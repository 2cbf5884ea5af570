import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavix

// "/app_logs": the application's own log records, live, with copy, clear and the client-log export.
Item {
    id: page

    property QtObject shell
    property string routePath
    property var parameters: ({})

    objectName: "appLogsView"

    LogEntriesModel {
        id: entries
        objectName: "appLogsModel"
        engine: false
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 17.5
        anchors.rightMargin: 17.5
        anchors.topMargin: 16
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            spacing: 12

            IconButtonWidget {
                objectName: "appLogsBack"
                iconAsset: "assets/desktop_icons/arrow_left.svg"
                iconColor: UIThemes.colorWhite
                iconSize: 16
                hasOnTap: true
                accessibleName: "Назад"
                onTapped: UiNavigator.pop()
            }
            StyledText {
                text: "Логи приложения"
                accessibleRole: Accessible.Heading
                textStyle: UIThemes.headline18Bold
                color: UIThemes.colorWhite
            }
            Item { Layout.fillWidth: true }
            LogToolButton {
                objectName: "appLogsCopy"
                iconAsset: "assets/icons/copy.svg"
                accessibleName: "Копировать"
                onTapped: entries.copy(" записей скопировано")
            }
            LogToolButton {
                objectName: "appLogsClear"
                iconAsset: "assets/icons/delete_sweep.svg"
                accessibleName: "Очистить"
                onTapped: entries.clearBuffer()
            }
        }

        AppButton {
            objectName: "appLogsExport"
            Layout.fillWidth: true
            title: "Скопировать клиентские логи"
            hasOnPressed: true
            onPressed: entries.exportClientLogs()
        }

        LogListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: entries
            emptyText: "Нет логов"
            rowDelegate: LogEntryRow {
                width: ListView.view ? ListView.view.width : 0
            }
        }
    }
}
