import QtQuick
import Tavix

// One tappable label of an alert dialog's action row; focusable, acting on Enter or Space.
Item {
    id: root

    property string label
    property color color
    property int alignment: Qt.AlignHCenter
    property var padding: ({ left: 0, top: 0, right: 0, bottom: 0 })
    signal tapped()

    implicitWidth: text.implicitWidth + padding.left + padding.right
    implicitHeight: text.implicitHeight + padding.top + padding.bottom
    height: implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: label
    activeFocusOnTab: true
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Keys.onSpacePressed: root.tapped()

    StyledText {
        id: text
        objectName: "alertActionText"
        x: root.padding.left
        y: root.padding.top
        width: root.width - root.padding.left - root.padding.right
        text: root.label
        color: root.color
        textStyle: UIThemes.body13Bold
        underline: root.activeFocus
        horizontalAlignment: root.alignment === Qt.AlignRight ? Text.AlignRight
                           : root.alignment === Qt.AlignLeft ? Text.AlignLeft : Text.AlignHCenter
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
