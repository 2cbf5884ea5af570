import QtQuick
import Tavix

// The navigator's context: draws the facade's dialogs and snack bar over the pages.
Item {
    id: host

    property QtObject navigation
    // The facade shows a snack bar only once the host is drawn.
    readonly property bool ready: visible && Window.window !== null

    // Dialogs opened so far: each lies above the ones before it.
    property int opened: 0
    // Made when the first snack bar shows, then kept: until then none of its texts is laid out.
    property Item snackBar: null
    // The dialog frame's and the snack bar's types load when first needed: most runs show neither,
    // and their compiled types would otherwise stay in memory from the start on.
    property Component dialogFrame: null

    function open(dialog) {
        opened += 1
        if (!dialogFrame)
            dialogFrame = Qt.createComponent("DialogFrame.qml")
        dialogFrame.createObject(dialogLayer, { dialog: dialog, z: opened })
    }

    // A snack bar lies above the dialogs shown when it was raised (one raised while a dialog is
    // shown comes from that dialog's action) and under the barrier of every dialog opened later,
    // so a stale message never shines through a new dialog. The window's popups (the developer
    // access dialog) lie in a layer above this host: one raised while a popup is shown joins it.
    function placeSnackBar() {
        if (!navigation || !navigation.snackBarVisible) {
            if (snackBar)
                snackBar.parent = dialogLayer
            return
        }
        if (!snackBar) {
            snackBar = Qt.createComponent("OverlaySnackBar.qml").createObject(dialogLayer)
            snackBar.navigation = Qt.binding(() => host.navigation)
        }
        snackBar.z = opened + 0.5
        popupLayer.active = true
        const popups = popupLayer.item ? popupLayer.item.popups() : null
        snackBar.parent = popups && popups.visible ? popups : dialogLayer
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
        function onSnackBarChanged() { host.placeSnackBar() }
    }

    Loader {
        id: popupLayer
        active: false
        source: "PopupLayerLookup.qml"
    }

    Item {
        id: dialogLayer
        anchors.fill: parent
    }
}
