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

        StyledText {
            objectName: "startupFailureTitle"
            width: parent.width
            text: L10n.t ? L10n.t.errorUnknownExceptionTitle : ""
            accessibleRole: Accessible.StaticText
            color: UIThemes.colorWhite
            textStyle: UIThemes.title20Bold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        StyledText {
            objectName: "startupFailureMessage"
            width: parent.width
            text: L10n.t ? L10n.t.errorUnknownExceptionMessage : ""
            accessibleRole: Accessible.StaticText
            color: UIThemes.greyTextColor
            textStyle: UIThemes.body14Regular
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
