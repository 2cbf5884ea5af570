import QtQuick
import Tavix

// Shown when start-up failed: the error was logged; the window's close button ends the program.
Rectangle {
    objectName: "startupFailurePage"
    color: "#05050B"

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12

        Text {
            objectName: "startupFailureTitle"
            width: parent.width
            text: L10n.t ? L10n.t.errorUnknownExceptionTitle : ""
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: "white"
            font.pixelSize: 20
            font.bold: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        Text {
            objectName: "startupFailureMessage"
            width: parent.width
            text: L10n.t ? L10n.t.errorUnknownExceptionMessage : ""
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: "#C8CCD4"
            font.pixelSize: 14
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
