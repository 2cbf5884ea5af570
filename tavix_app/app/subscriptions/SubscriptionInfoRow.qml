import QtQuick
import Tavix

// A label at the left and, at the right, a value or an element in its place; 44 high.
Item {
    id: row

    property string label
    property string value
    property Item trailing: null

    height: 44
    onTrailingChanged: if (trailing) { trailing.parent = slot }

    StyledText {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textStyle: UIThemes.body14Medium
        color: UIThemes.greyTextColor
    }
    StyledText {
        visible: row.trailing === null
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.value
        textFormat: Text.PlainText
        textStyle: UIThemes.body14Bold
        color: UIThemes.colorWhite
    }
    Item {
        id: slot
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: row.trailing ? row.trailing.width : 0
        height: row.trailing ? row.trailing.height : 0
    }
}
