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

    activeFocusOnTab: tappable
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.onPressAction: if (tappable) tapped()
    Keys.onReturnPressed: if (tappable) tapped()
    Keys.onEnterPressed: if (tappable) tapped()
    Keys.onSpacePressed: if (tappable) tapped()

    CustomInkWell {
        type: CustomInkWell.Type.GestureDetector
        hasOnTap: row.tappable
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

    PageFocusRing { cornerRadius: 8 }
}
