import QtQuick
import Tavix

// A small white icon and one line of text cut with an ellipsis.
Row {
    id: root

    property string iconPath
    property string text

    spacing: 6

    SvgIcon {
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        path: root.iconPath
        color: UIThemes.colorWhite
    }
    StyledText {
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - 20
        text: root.text
        textFormat: Text.PlainText
        accessibleRole: Accessible.StaticText
        textStyle: UIThemes.body12Medium
        color: UIThemes.colorWhite
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
