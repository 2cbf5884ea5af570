import QtQuick
import Tavix

// The sign-in pages' footer: a question and the support link.
Item {
    id: root

    signal supportTapped()

    implicitHeight: line.height
    implicitWidth: parent ? parent.width : 0

    Row {
        id: line
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 30
        StyledText {
            accessibleRole: Accessible.StaticText
            text: L10n.t.haveQuestionTitle
            textStyle: UIThemes.body14Regular
            color: UIThemes.colorWhiteShade(400)
        }
        StyledText {
            objectName: "chat_support_link"
            text: L10n.t.support
            textStyle: UIThemes.body14Regular
            color: UIThemes.colorWhiteShade(900)
            underline: supportInk.activeFocus
            CustomInkWell {
                id: supportInk
                type: CustomInkWell.Type.GestureDetector
                hasOnTap: true
                accessibleRole: Accessible.Link
                accessibleName: L10n.t.support
                onTapped: root.supportTapped()
            }
        }
    }
    // Side padding of the footer (24 on desktop, 15 otherwise).
    property real sidePadding: AppPlatformConfig.pageSidePadding
    width: parent ? parent.width - 2 * sidePadding : implicitWidth
    x: sidePadding
}
