import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavix

// "/v2ray_logs": the lines the VPN engine reported, live, with copy.
Item {
    id: page

    property QtObject shell
    property string routePath
    property var parameters: ({})

    objectName: "v2rayLogsView"

    LogEntriesModel {
        id: entries
        objectName: "v2rayLogsModel"
        engine: true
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

            StyledText {
                text: "Логи ядра (Sing-box)"
                accessibleRole: Accessible.Heading
                textStyle: UIThemes.headline18Bold
                color: UIThemes.colorWhite
            }
            Item { Layout.fillWidth: true }
            LogToolButton {
                objectName: "v2rayLogsCopy"
                iconAsset: "assets/icons/copy.svg"
                accessibleName: "Копировать"
                onTapped: entries.copy(" строк скопировано")
            }
        }

        LogListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: entries
            emptyText: "Нет логов Sing-box. Подключитесь к VPN."
            rowDelegate: TextEdit {
                required property string message
                width: ListView.view ? ListView.view.width : 0
                topPadding: 2
                bottomPadding: 2
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.family: "monospace"
                font.pixelSize: 12
                color: "#69F0AE"
                text: message
                textFormat: TextEdit.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
