import QtQuick

// The navigator's context: draws the facade's dialogs and snack bar over the pages.
Item {
    id: host

    property QtObject navigation
    // The facade shows a snack bar only once the host is drawn.
    readonly property bool ready: visible && Window.window !== null

    function open(dialog) {
        dialogFrame.createObject(dialogLayer, { dialog: dialog })
    }

    Component.onCompleted: {
        if (!navigation)
            return
        navigation.attachOverlayHost(host)
        for (const dialog of navigation.dialogs)
            open(dialog)
    }
    Component.onDestruction: {
        if (navigation)
            navigation.detachOverlayHost(host)
    }

    Connections {
        target: host.navigation
        function onDialogOpened(dialog) { host.open(dialog) }
    }

    Component {
        id: dialogFrame
        DialogFrame {}
    }

    Item {
        id: dialogLayer
        anchors.fill: parent
    }

    Rectangle {
        objectName: "snackBar"
        visible: host.navigation !== null && host.navigation.snackBarVisible
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, snackRow.implicitWidth + 32)
        height: snackRow.implicitHeight + 24
        radius: 8
        color: host.navigation && host.navigation.snackBarIsError ? "#B3261E" : "#2E7D32"

        Row {
            id: snackRow
            anchors.centerIn: parent
            spacing: 16

            Text {
                objectName: "snackBarText"
                text: host.navigation ? host.navigation.snackBarMessage : ""
                color: "white"
                font.pixelSize: 14
            }
            Text {
                visible: host.navigation !== null && host.navigation.snackBarShowCloseButton
                text: "✕"
                color: "white"
                font.pixelSize: 14
                Accessible.role: Accessible.Button
                Accessible.name: "Close"
                MouseArea {
                    anchors.fill: parent
                    onClicked: host.navigation.hideSnackBar()
                }
            }
        }
    }
}
