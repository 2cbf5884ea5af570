import QtQuick
import Tavix

// Asks to disconnect the VPN when the service cannot be reached through it. Each action runs the
// caller's function; a C++ request without functions gets the answer instead (true: disconnect).
AlertDialogBox {
    id: root
    objectName: "noInternetDialog"

    property QtObject dialog
    property var disconnectAction
    property var cancelAction

    actions: [
        { name: "noInternetCancel", label: L10n.t ? L10n.t.cancel : "", color: "#7C7F90" },
        { name: "noInternetDisconnect", label: L10n.t ? L10n.t.disconnectVPNButtonTitle : "", color: UIThemes.redAccentColor }
    ]
    onActionTapped: (index) => {
        const action = index === 0 ? cancelAction : disconnectAction
        if (typeof action === "function")
            action()
        else if (dialog)
            dialog.close(index === 1)
    }
}
