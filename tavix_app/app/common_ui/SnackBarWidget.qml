import QtQuick
import Tavix

// The one floating snack bar at the bottom, 14 px from the sides, on a transparent background.
// A horizontal swipe dismisses it; how long it stays is timed by the navigation facade. The
// toolkit's plain variant is text only.
Item {
    id: root
    objectName: "snackBar"

    property string message
    property int type: SnackBarContentWidget.SnackBarType.Error
    property bool showCloseButton: false
    property bool plain: false
    signal close()

    // How far the swipe has moved it sideways.
    property real offset: drag.active ? drag.translation.x : 0

    implicitHeight: plain ? plainBox.height : content.height

    SnackBarContentWidget {
        id: content
        visible: !root.plain
        x: 14 + root.offset
        width: root.width - 28
        message: root.message
        type: root.type
        showCloseButton: root.showCloseButton
        onClose: root.close()
    }

    Rectangle {
        id: plainBox
        objectName: "plainSnackBar"
        visible: root.plain
        x: root.offset
        width: root.width
        height: plainText.implicitHeight + 28
        color: "#333333"

        StyledText {
            id: plainText
            objectName: "plainSnackBarText"
            x: 16
            y: 14
            width: parent.width - 32
            text: root.message
            color: UIThemes.colorWhite
            textStyle: UIThemes.body14Regular
            wrapMode: Text.Wrap
        }
    }

    // Read out when it appears or its message changes; the focus stays where it is.
    Announcement {
        text: root.message
        active: root.visible
    }

    DragHandler {
        id: drag
        objectName: "snackBarSwipe"
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        property real lastShift: 0
        onTranslationChanged: if (active) lastShift = translation.x
        onActiveChanged: {
            if (active)
                lastShift = 0
            else if (Math.abs(lastShift) > root.width / 4)
                root.close()
        }
    }
}
