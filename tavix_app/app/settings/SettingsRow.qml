import QtQuick
import Tavix

// A row of the settings page: the title with its subtitle below, and a control at the right end.
// Only a `tappable` row takes taps (and the keyboard focus) outside its control.
Item {
    id: row

    property string title
    property string subtitle
    property bool tappable: false
    default property alias trailing: trailingSlot.data

    signal tapped()

    width: parent ? parent.width : 0
    height: Math.max(texts.height, trailingSlot.childrenRect.height)

    // A row that only holds its control is a text in the tree; the control is the stop.
    CustomInkWell {
        type: CustomInkWell.Type.GestureDetector
        hasOnTap: row.tappable
        accessibleRole: row.tappable ? Accessible.Button : Accessible.StaticText
        accessibleName: row.title
        accessibleDescription: row.subtitle
        focusRingRadius: 8
        onTapped: row.tapped()
    }

    Column {
        id: texts
        anchors.left: parent.left
        anchors.right: trailingSlot.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        StyledText {
            objectName: "settingsRowTitle"
            width: parent.width
            text: row.title
            textStyle: UIThemes.headline14Medium
            color: UIThemes.colorWhite
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "settingsRowSubtitle"
            visible: row.subtitle !== ""
            width: parent.width
            text: row.subtitle
            textStyle: UIThemes.caption12Medium
            color: UIThemes.inactiveText
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
