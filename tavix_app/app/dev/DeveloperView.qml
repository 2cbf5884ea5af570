import QtQuick
import QtQuick.Controls.Basic
import Tavix

// "/developer_settings": another API base and port, and the application's log switch.
Rectangle {
    id: page

    property QtObject shell
    property string routePath
    property var parameters: ({})

    objectName: "developerView"
    color: UIThemes.colorBlack

    DeveloperSettingsState {
        id: state
        objectName: "developerState"
    }

    component SectionHeader: StyledText {
        accessibleRole: Accessible.Heading
        textStyle: UIThemes.title18SemiBold
        color: UIThemes.colorWhite
        bottomPadding: 12
    }

    component FieldLabel: StyledText {
        accessibleRole: Accessible.StaticText
        textStyle: UIThemes.caption12Medium
        color: UIThemes.inactiveText
        bottomPadding: 4
    }

    Flickable {
        anchors.fill: parent
        anchors.leftMargin: 17.5
        anchors.rightMargin: 17.5
        contentHeight: content.height + 90
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            y: 45
            width: parent.width

            Row {
                spacing: 20
                Rectangle {
                    width: 36
                    height: 36
                    radius: 12
                    color: "#FF1D1F31"
                    IconButtonWidget {
                        objectName: "developerBack"
                        anchors.fill: parent
                        size: 36
                        borderRadius: 12
                        iconAsset: "assets/desktop_icons/arrow_left.svg"
                        iconSize: 16
                        hasOnTap: true
                        accessibleName: "Назад"
                        onTapped: UiNavigator.pop()
                    }
                }
                SectionHeader { text: "API Сервер"; anchors.verticalCenter: parent.verticalCenter; bottomPadding: 0 }
            }

            Item { width: 1; height: 20 }
            FieldLabel { text: "Base URL" }
            CustomInputField {
                objectName: "developerUrl"
                accessibleName: "Base URL"
                width: parent.width
                height: 48
                text: state.url
                onTextChanged: state.url = text
                hintText: "https://api.example.com"
                errorText: state.urlError
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText
                autocorrect: false
                enableSuggestions: false
                borderRadius: 8
                backgroundColor: "#FF141624"
                border.width: 1
                border.color: UIThemes.trackScrollbar
            }

            Item { width: 1; height: 8 }
            FieldLabel { text: "Порт (оставьте пустым для дефолтного)" }
            CustomInputField {
                objectName: "developerPort"
                accessibleName: "Порт"
                width: parent.width
                height: 48
                text: state.port
                onTextChanged: state.port = text
                hintText: "8080"
                inputMethodHints: Qt.ImhDigitsOnly
                borderRadius: 8
                backgroundColor: "#FF141624"
                border.width: 1
                border.color: UIThemes.trackScrollbar
            }

            Item {
                width: parent.width
                height: 32
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: "#33FFFFFF" }
            }

            SectionHeader { text: "Логи" }
            Item {
                width: parent.width
                height: 48
                StyledText {
                    id: logsSwitchLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Логи приложения включены"
                    textStyle: UIThemes.body14Regular
                    color: UIThemes.colorWhite
                }
                AnimatedToggle {
                    objectName: "developerLogsSwitch"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    valueSwitch: state.logsEnabled
                    accessibleName: logsSwitchLabel.text
                    onChanged: (value) => state.toggleLogs(value)
                }
            }

            Item { width: 1; height: 12 }
            AppButton {
                objectName: "developerSave"
                width: parent.width
                title: "Сохранить настройки сервера"
                hasOnPressed: true
                onPressed: state.saveServerSettings()
            }
        }
    }
}
