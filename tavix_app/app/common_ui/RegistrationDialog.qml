import QtQuick
import Tavix

// Tells the user under which e-mail address they are signed in. The three texts are escaped before
// they go into the rich text; "\n" breaks the line. The button runs the dialog's action and does not
// close the dialog itself (a C++ request without a function gets the answer true).
Rectangle {
    id: root
    objectName: "registrationDialog"

    property QtObject dialog
    property string leadingText
    property string highlightedText
    property string trailingText
    property var action

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                   .replace(/"/g, "&quot;").replace(/\n/g, "<br>")
    }
    readonly property string richText: escaped(leadingText)
        + "<span style=\"color:" + UIThemes.blueText + "\">" + escaped(highlightedText) + "</span>"
        + escaped(trailingText)

    implicitWidth: AppPlatformConfig.isDesktop ? 325 : (Window.window ? Window.window.width : 365) - 40
    implicitHeight: column.implicitHeight + 40
    width: implicitWidth
    height: implicitHeight
    color: "white"
    radius: 10
    Accessible.role: Accessible.Dialog
    Accessible.name: root.leadingText + root.highlightedText + root.trailingText

    Column {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 20

        StyledText {
            objectName: "registrationText"
            accessibleRole: Accessible.StaticText
            width: parent.width
            text: root.richText
            textFormat: Text.RichText
            textStyle: UIThemes.body16Regular
            color: UIThemes.textBlack
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        GradientBox {
            objectName: "registrationButton"
            width: parent.width
            height: AppPlatformConfig.buttonHeight
            radius: AppPlatformConfig.buttonRadius
            color: "white"
            borderWidth: 1
            borderGradient: UIThemes.buttonGradientSecondary
            tint: ink.tint

            StyledText {
                id: buttonLabel
                anchors.fill: parent
                text: L10n.t ? L10n.t.buttonUnderstandTitle : ""
                textStyle: UIThemes.withLineHeight(UIThemes.caption12Semibold, 15)
                color: UIThemes.textBlack
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            CustomInkWell {
                id: ink
                type: CustomInkWell.Type.GestureDetector
                hasOnTap: true
                hoverEffect: true
                accessibleName: buttonLabel.text
                focusRingRadius: AppPlatformConfig.buttonRadius
                onTapped: {
                    if (typeof root.action === "function")
                        root.action()
                    else if (root.dialog)
                        root.dialog.close(true)
                }
            }
        }
    }
}
