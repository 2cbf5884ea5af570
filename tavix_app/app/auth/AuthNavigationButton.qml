import QtQuick
import Tavix

// A text link that switches between the sign-in pages: at least 45 high, a button to
// accessibility, focusable, acting on a tap, Enter or Space.
FocusScope {
    id: root

    property string title
    property var textStyle: UIThemes.body14Regular
    property int alignment: Qt.AlignLeft
    property bool underline: false

    signal tapped()

    implicitWidth: label.implicitWidth
    implicitHeight: Math.max(45, label.implicitHeight)

    StyledText {
        id: label
        objectName: "authNavigationTitle"
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: root.alignment === Qt.AlignLeft ? parent.left : undefined
        anchors.right: root.alignment === Qt.AlignRight ? parent.right : undefined
        text: root.title
        textStyle: root.textStyle
        color: Qt.tint(UIThemes.colorWhite, ink.tint)
        underline: root.underline || ink.activeFocus
    }
    CustomInkWell {
        id: ink
        focus: true
        type: CustomInkWell.Type.GestureDetector
        hasOnTap: true
        hoverEffect: true
        accessibleName: root.title
        onTapped: root.tapped()
    }
}
