import QtQuick
import Tavix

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

    SnackBarWidget {
        visible: host.navigation !== null && host.navigation.snackBarVisible
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        message: host.navigation ? host.navigation.snackBarMessage : ""
        type: host.navigation && !host.navigation.snackBarIsError ? SnackBarContentWidget.SnackBarType.Success
                                                                  : SnackBarContentWidget.SnackBarType.Error
        showCloseButton: host.navigation !== null && host.navigation.snackBarShowCloseButton
        plain: host.navigation !== null && host.navigation.snackBarPlain
        onClose: host.navigation.hideSnackBar()
    }
}
