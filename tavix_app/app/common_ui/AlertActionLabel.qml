import QtQuick
import Tavix

// One tappable label of an alert dialog's action row: a kit control (Tab, Enter, Space, the
// tree's press action); its text is underlined while it has the focus.
FocusScope {
    id: root

    property string label
    property color color
    property int alignment: Qt.AlignHCenter
    property var padding: ({ left: 0, top: 0, right: 0, bottom: 0 })
    signal tapped()

    implicitWidth: text.implicitWidth + padding.left + padding.right
    implicitHeight: text.implicitHeight + padding.top + padding.bottom
    height: implicitHeight

    StyledText {
        id: text
        objectName: "alertActionText"
        x: root.padding.left
        y: root.padding.top
        width: root.width - root.padding.left - root.padding.right
        text: root.label
        color: root.color
        textStyle: UIThemes.body13Bold
        underline: ink.activeFocus
        horizontalAlignment: root.alignment === Qt.AlignRight ? Text.AlignRight
                           : root.alignment === Qt.AlignLeft ? Text.AlignLeft : Text.AlignHCenter
    }
    CustomInkWell {
        id: ink
        focus: true
        type: CustomInkWell.Type.GestureDetector
        hasOnTap: true
        accessibleName: root.label
        focusRingRadius: 4
        onTapped: root.tapped()
    }
}
